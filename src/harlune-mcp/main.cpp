// harlune-mcp: the control door's verbs as MCP tools, on stdin/stdout (one JSON-RPC
// message per line). Keeps no state: every tool call is one POST to the door.

#include "kit/companions/EchangePorte.h"
#include "kit/door/PorteControle.h"
#include "kit/door/PorteMCP.h"
#include "kit/guide/GuideAgent.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QUrl>

#include <cerrno>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

QString programme;

struct Porte {
    QUrl url;
    QString jeton;
};

void ecrireLigne(const QJsonObject &message)
{
    QByteArray ligne = PorteMCP::ligne(message);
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

std::optional<Porte> resoudrePorte()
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
    if (const std::optional<EndpointPorte> endpoint = PorteControle::lireEndpointVivant()) {
        const QUrl u(EchangePorte::adresse(*endpoint) + QStringLiteral("/action"),
                     QUrl::StrictMode);
        if (u.isValid())
            return Porte{u, endpoint->token};
    }
    return std::nullopt;
}

EchangePorte::Coffre posterPorte(const QJsonObject &corps, const Porte &porte)
{
    // The same bounds as harlunectl: `attendre` may hold its answer for up to 300 s.
    const bool attendre = corps.value(QStringLiteral("action")).toString() == u"attendre";
    return EchangePorte::poster(porte.url, porte.jeton, QJsonDocument(corps).toJson(QJsonDocument::Compact),
                                attendre ? EchangePorte::delaiAttendre : EchangePorte::delaiOrdinaire);
}

QJsonObject texteErreur(const QString &message)
{
    return PorteMCP::contenuAppel(QString::fromUtf8(PorteMCP::ligne(QJsonObject{
                                      {QStringLiteral("error"), message}, {QStringLiteral("ok"), false}})),
                                  false);
}

QJsonObject appelOutil(const QString &nom, const QJsonObject &arguments)
{
    if (PorteMCP::estLocal(nom)) {
        const GuideAgent::Contexte contexte = GuideAgent::Contexte::depuisEnvironnement(
            QProcessEnvironment::systemEnvironment(), QString(), programme);
        return PorteMCP::contenuAppel(GuideAgent::markdown(contexte), true);
    }
    const std::optional<Porte> porte = resoudrePorte();
    if (!porte)
        return texteErreur(QStringLiteral(
            "Porte introuvable : l'app Harlune tourne-t-elle, la porte de commande est-elle ouverte ?"));
    const QJsonObject corps = PorteMCP::corpsAppel(nom, arguments, qEnvironmentVariable("HARLUNE_NODE_ID"));
    const EchangePorte::Coffre coffre = posterPorte(corps, *porte);
    if (coffre.reponse) {
        if (const std::optional<QString> texte = EchangePorte::texte(*coffre.reponse)) {
            const QJsonDocument doc = QJsonDocument::fromJson(*coffre.reponse);
            const QJsonValue ok = doc.isObject() ? doc.object().value(QStringLiteral("ok")) : QJsonValue();
            return PorteMCP::contenuAppel(*texte, ok.isBool() && ok.toBool());
        }
    }
    return texteErreur(QStringLiteral("La porte n'a pas répondu (HTTP %1).").arg(coffre.statut));
}

std::optional<QJsonObject> traiter(const QJsonObject &message)
{
    if (message.isEmpty())
        return std::nullopt;
    const bool aId = message.contains(QStringLiteral("id"));
    const QJsonValue id = aId ? message.value(QStringLiteral("id")) : QJsonValue(QJsonValue::Null);
    const QJsonValue methodeValeur = message.value(QStringLiteral("method"));
    if (!methodeValeur.isString())
        return std::nullopt;
    const QString methode = methodeValeur.toString();

    if (methode == u"initialize")
        return PorteMCP::reponseInitialize(id);
    if (methode == u"notifications/initialized" || methode == u"notifications/cancelled")
        return std::nullopt;
    if (methode == u"ping")
        return PorteMCP::resultat(id, QJsonObject());
    if (methode == u"tools/list")
        return PorteMCP::reponseListe(id);
    if (methode == u"tools/call") {
        if (!aId)
            return std::nullopt;
        const QJsonObject params = message.value(QStringLiteral("params")).toObject();
        const QJsonValue nomValeur = params.value(QStringLiteral("name"));
        const QString nom = nomValeur.isString() ? nomValeur.toString() : QString();
        if (nom.isEmpty())
            return PorteMCP::erreur(id, -32602, QStringLiteral("tools/call sans nom d'outil"));
        return PorteMCP::resultat(id, appelOutil(nom, params.value(QStringLiteral("arguments")).toObject()));
    }
    if (aId)
        return PorteMCP::erreur(id, -32601, QStringLiteral("Méthode inconnue : ") + methode);
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    programme = argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString();
    // Qt's host-name lookup expects an application object and otherwise warns on stderr,
    // which this server keeps silent.
    QCoreApplication application(argc, argv);
    std::ios::sync_with_stdio(false);
    std::string ligne;
    while (std::getline(std::cin, ligne)) {
        const QByteArray octets = QByteArray::fromStdString(ligne).trimmed();
        if (octets.isEmpty())
            continue;
        QJsonParseError probleme{};
        const QJsonDocument doc = QJsonDocument::fromJson(octets, &probleme);
        if (probleme.error != QJsonParseError::NoError || !doc.isObject()) {
            ecrireLigne(
                PorteMCP::erreur(QJsonValue(QJsonValue::Null), -32700, QStringLiteral("JSON illisible")));
            continue;
        }
        if (const std::optional<QJsonObject> reponse = traiter(doc.object()))
            ecrireLigne(*reponse);
    }
    return 0;
}
