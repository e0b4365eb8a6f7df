// harlune-mcp: the control door's verbs as MCP tools, on stdin/stdout (one JSON-RPC
// message per line). Keeps no state beyond the calls under way: every tool call is one
// POST to the door, made on a worker thread so that a slow door holds no other message
// back, and a call the client cancels gets no answer.

#include "kit/companions/EchangePorte.h"
#include "kit/door/AideAnglaise.h"
#include "kit/door/PorteControle.h"
#include "kit/door/PorteMCP.h"
#include "kit/guide/GuideAgent.h"
#include "kit/json/EcrivainJSON.h"
#include "kit/json/MembreBrut.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QThreadPool>
#include <QUrl>

#include <atomic>
#include <cerrno>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

// A line longer than this is no message of the protocol; it is dropped as it comes.
constexpr qsizetype ligneMax = 4 * 1024 * 1024;

QString programme;

struct Porte {
    QUrl url;
    QString jeton;
};

void ecrireLigne(QByteArray ligne)
{
    ligne += '\n';
    // Unbuffered and whole: the client reads each reply as soon as it is written.
    const char *p = ligne.constData();
    qsizetype reste = ligne.size();
    while (reste > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, size_t(reste));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        p += n;
        reste -= n;
    }
}

// The door the agent's own cockpit gave it, when it gave one.
std::optional<Porte> porteDeLEnvironnement()
{
    const QString url = qEnvironmentVariable("HARLUNE_CONTROL_URL");
    if (!url.isEmpty()) {
        QString adresse = url;
        if (!adresse.endsWith(QLatin1String("/action"))) {
            while (adresse.startsWith(u'/'))
                adresse.remove(0, 1);
            while (adresse.endsWith(u'/'))
                adresse.chop(1);
            adresse += QStringLiteral("/action");
        }
        const QUrl u(adresse, QUrl::StrictMode);
        if (u.isValid() && !u.scheme().isEmpty())
            return Porte{u, qEnvironmentVariable("HARLUNE_CONTROL_TOKEN")};
    }
    return std::nullopt;
}

// A sentence of this server's own, in the language the cockpit shows now.
QString dire(const QString &francais)
{
    return AideAnglaise::cockpitEnAnglais() ? AideAnglaise::anglais(francais).value_or(francais) : francais;
}

QJsonObject texteErreur(const QString &message)
{
    return PorteMCP::contenuAppel(QString::fromUtf8(PorteMCP::ligne(QJsonObject{
                                      {QStringLiteral("error"), message}, {QStringLiteral("ok"), false}})),
                                  false);
}

// A door call, on a worker thread.
QJsonObject appelPorte(const QString &nom, const QJsonObject &arguments,
                       const EchangePorte::Annulation &annulation)
{
    const std::optional<Porte> porte = porteDeLEnvironnement();
    const QList<EndpointPorte> portes = porte ? QList<EndpointPorte>() : PorteControle::portesVivantes();
    if (!porte && portes.isEmpty())
        return texteErreur(dire(QStringLiteral(
            "Porte introuvable : l'app Harlune tourne-t-elle, la porte de commande est-elle ouverte ?")));
    const QJsonObject corps = PorteMCP::corpsAppel(nom, arguments, qEnvironmentVariable("HARLUNE_NODE_ID"));
    const QByteArray octets = QJsonDocument(corps).toJson(QJsonDocument::Compact);
    // The same bounds as harlunectl: `attendre` may hold its answer for up to 300 s.
    const bool attendre = corps.value(QStringLiteral("action")).toString() == u"attendre";
    const auto delai = attendre ? EchangePorte::delaiAttendre : EchangePorte::delaiOrdinaire;
    const EchangePorte::Coffre coffre =
        porte ? EchangePorte::poster(porte->url, porte->jeton, octets, delai, &annulation)
              : EchangePorte::posterAuxPortes(portes, octets, delai, &annulation);
    if (coffre.tropGrande)
        return texteErreur(dire(EchangePorte::messageTropGrande()));
    if (coffre.reponse) {
        if (const std::optional<QString> texte = EchangePorte::texte(*coffre.reponse)) {
            const QJsonDocument doc = QJsonDocument::fromJson(*coffre.reponse);
            const QJsonValue ok = doc.isObject() ? doc.object().value(QStringLiteral("ok")) : QJsonValue();
            return PorteMCP::contenuAppel(*texte, ok.isBool() && ok.toBool());
        }
    }
    return texteErreur(dire(QStringLiteral("La porte n'a pas répondu (HTTP %1).")).arg(coffre.statut));
}

// One message of the client: its decoded object, and the id as it was written.
struct Message {
    QJsonObject objet;
    std::optional<QByteArray> idBrut;
};

class Serveur : public QObject {
public:
    Serveur() { m_travailleurs.setMaxThreadCount(64); }
    ~Serveur() override { m_travailleurs.waitForDone(); }

    // From the reading thread, in order.
    void ligne(const QByteArray &octets)
    {
        const QByteArray texte = octets.trimmed();
        if (texte.isEmpty())
            return;
        QJsonParseError probleme{};
        const QJsonDocument doc = QJsonDocument::fromJson(texte, &probleme);
        if (probleme.error != QJsonParseError::NoError || !doc.isObject()) {
            illisible(QStringLiteral("JSON illisible"));
            return;
        }
        Message message{doc.object(), std::nullopt};
        if (message.objet.contains(QStringLiteral("id"))) {
            const auto brut = MembreBrut::valeur(texte, "id");
            message.idBrut = brut ? brut->toByteArray()
                                  : EcrivainJSON::ecrire(message.objet.value(QStringLiteral("id")))
                                        .value_or(QByteArrayLiteral("null"));
        }
        traiter(message, texte);
    }

    void ligneTropLongue()
    {
        illisible(QStringLiteral("Ligne trop longue (plus de 4 Mio) : elle est ignorée."));
    }

    void finEntree()
    {
        m_finEntree = true;
        terminerSiFini();
    }

private:
    struct Appel {
        QByteArray idBrut;
        QJsonValue id;
        EchangePorte::Annulation annulation;
        std::atomic<bool> annule{false};
    };

    void illisible(const QString &message)
    {
        ecrireLigne(PorteMCP::ligne(PorteMCP::erreur(QJsonValue(QJsonValue::Null), -32700, message)));
    }

    void repondre(const Message &message, const QJsonObject &reponse)
    {
        ecrireLigne(message.idBrut ? PorteMCP::ligne(reponse, *message.idBrut) : PorteMCP::ligne(reponse));
    }

    void traiter(const Message &message, const QByteArray &texte)
    {
        const QJsonObject &objet = message.objet;
        const bool aId = message.idBrut.has_value();
        // A notification is never answered, whatever it names.
        if (objet.isEmpty() || !aId) {
            if (objet.value(QStringLiteral("method")).toString() == u"notifications/cancelled")
                annuler(texte);
            return;
        }
        const QJsonValue id = objet.value(QStringLiteral("id"));
        const QJsonValue methodeValeur = objet.value(QStringLiteral("method"));
        if (!methodeValeur.isString()) {
            repondre(message, PorteMCP::erreur(id, -32600, QStringLiteral("Requête invalide")));
            return;
        }
        const QString methode = methodeValeur.toString();
        if (methode == u"initialize")
            repondre(message, PorteMCP::reponseInitialize(id));
        else if (methode == u"ping")
            repondre(message, PorteMCP::resultat(id, QJsonObject()));
        else if (methode == u"tools/list")
            // Read at each listing: the descriptions follow a language changed in the cockpit.
            repondre(message, PorteMCP::reponseListe(id, AideAnglaise::cockpitEnAnglais()));
        else if (methode == u"tools/call")
            appelOutil(message);
        else if (methode != u"notifications/initialized" && methode != u"notifications/cancelled")
            repondre(message, PorteMCP::erreur(id, -32601, QStringLiteral("Méthode inconnue : ") + methode));
    }

    void appelOutil(const Message &message)
    {
        const QJsonValue id = message.objet.value(QStringLiteral("id"));
        const QJsonObject params = message.objet.value(QStringLiteral("params")).toObject();
        const QJsonValue nomValeur = params.value(QStringLiteral("name"));
        const QString nom = nomValeur.isString() ? nomValeur.toString() : QString();
        if (nom.isEmpty()) {
            repondre(message, PorteMCP::erreur(id, -32602, QStringLiteral("tools/call sans nom d'outil")));
            return;
        }
        if (PorteMCP::estLocal(nom)) {
            const GuideAgent::Contexte contexte = GuideAgent::Contexte::depuisEnvironnement(
                QProcessEnvironment::systemEnvironment(), QString(), programme);
            const QString guide = GuideAgent::markdown(contexte);
            repondre(message, PorteMCP::resultat(id, PorteMCP::contenuAppel(guide, true)));
            return;
        }
        auto appel = std::make_shared<Appel>();
        appel->idBrut = *message.idBrut;
        appel->id = id;
        m_enCours.insert(appel->idBrut, appel);
        const QJsonObject arguments = params.value(QStringLiteral("arguments")).toObject();
        m_travailleurs.start([this, appel, nom, arguments] {
            const QJsonObject resultat = appelPorte(nom, arguments, appel->annulation);
            QMetaObject::invokeMethod(
                this, [this, appel, resultat] { terminer(appel, resultat); }, Qt::QueuedConnection);
        });
    }

    void terminer(const std::shared_ptr<Appel> &appel, const QJsonObject &resultat)
    {
        m_enCours.remove(appel->idBrut, appel);
        // A cancelled request gets no answer.
        if (!appel->annule)
            ecrireLigne(PorteMCP::ligne(PorteMCP::resultat(appel->id, resultat), appel->idBrut));
        terminerSiFini();
    }

    // "notifications/cancelled" names the request by its id, in its params' requestId.
    void annuler(const QByteArray &texte)
    {
        const auto params = MembreBrut::valeur(texte, "params");
        const auto requete = params ? MembreBrut::valeur(*params, "requestId") : std::nullopt;
        if (!requete)
            return;
        const QJsonValue id = QJsonDocument::fromJson("[" + requete->toByteArray() + "]").array().at(0);
        for (auto it = m_enCours.begin(); it != m_enCours.end(); ++it) {
            const auto &appel = it.value();
            if (it.key() == *requete || appel->id == id) {
                appel->annule = true;
                appel->annulation.annuler();
            }
        }
    }

    void terminerSiFini()
    {
        if (m_finEntree && m_enCours.isEmpty())
            QCoreApplication::quit();
    }

    QMultiHash<QByteArray, std::shared_ptr<Appel>> m_enCours; // by the id's bytes
    QThreadPool m_travailleurs;
    bool m_finEntree = false;
};

// Reads standard input on a thread of its own, one line at a time, and hands each to the
// server. A line past the bound is dropped as it arrives, never kept whole.
void lireEntree(Serveur *serveur)
{
    QByteArray courante;
    bool tropLongue = false;
    char tampon[65536];
    const auto transmettre = [serveur](auto travail) {
        QMetaObject::invokeMethod(serveur, std::move(travail), Qt::QueuedConnection);
    };
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, tampon, sizeof tampon);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        QByteArrayView reste(tampon, n);
        while (!reste.isEmpty()) {
            const qsizetype fin = reste.indexOf('\n');
            const QByteArrayView morceau = fin < 0 ? reste : reste.first(fin);
            if (!tropLongue) {
                courante.append(morceau);
                if (courante.size() > ligneMax) {
                    tropLongue = true;
                    courante = QByteArray();
                }
            }
            if (fin < 0)
                break;
            reste = reste.sliced(fin + 1);
            if (tropLongue)
                transmettre([serveur] { serveur->ligneTropLongue(); });
            else
                transmettre([serveur, ligne = std::move(courante)] { serveur->ligne(ligne); });
            courante = QByteArray();
            tropLongue = false;
        }
    }
    if (tropLongue)
        transmettre([serveur] { serveur->ligneTropLongue(); });
    else if (!courante.isEmpty())
        transmettre([serveur, ligne = std::move(courante)] { serveur->ligne(ligne); });
    transmettre([serveur] { serveur->finEntree(); });
}

} // namespace

int main(int argc, char **argv)
{
    programme = argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString();
    // Qt's host-name lookup expects an application object and otherwise warns on stderr,
    // which this server keeps silent.
    QCoreApplication application(argc, argv);
    Serveur serveur;
    std::thread lecteur(lireEntree, &serveur);
    lecteur.detach();
    return QCoreApplication::exec();
}
