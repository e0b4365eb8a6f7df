#include "app/door/PorteCommande.h"

#include "app/door/BouclePorte.h"
#include "app/door/EndpointsPorte.h"

#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPorte, "wx.porte")

namespace {

std::optional<QString> utf8Strict(QByteArrayView octets)
{
    QStringDecoder decodeur(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texte = decodeur(octets);
    if (decodeur.hasError())
        return std::nullopt;
    return texte;
}

// An optional sign then decimal digits; anything else, or an overflow, is 0. Read on the
// header's bytes as well as on its text: a byte outside ASCII is no digit either way.
// std::string_view's search finds the first byte with memchr, where QByteArrayView's goes
// byte by byte: the door searches every header it reads.
qsizetype chercher(QByteArrayView dans, std::string_view quoi, qsizetype depuis = 0)
{
    const auto i = std::string_view(dans.data(), size_t(dans.size())).find(quoi, size_t(depuis));
    return i == std::string_view::npos ? -1 : qsizetype(i);
}

int unite(QChar c)
{
    return c.unicode();
}

int unite(char c)
{
    return static_cast<unsigned char>(c);
}

template <class Vue> qint64 longueurDeclaree(Vue v)
{
    bool negatif = false;
    if (!v.isEmpty() && (unite(v.front()) == '+' || unite(v.front()) == '-')) {
        negatif = unite(v.front()) == '-';
        v = v.sliced(1);
    }
    if (v.isEmpty())
        return 0;
    qint64 n = 0;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const int c = unite(v[i]);
        if (c < '0' || c > '9')
            return 0;
        const int chiffre = c - '0';
        if (n > (std::numeric_limits<qint64>::max() - chiffre) / 10)
            return 0;
        n = n * 10 + chiffre;
    }
    return negatif ? -n : n;
}

// A listening socket on 127.0.0.1, any free port, with the system's longest backlog: a
// burst of clients waits in the kernel rather than being turned away.
int ouvrirEcoute(quint16 *port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int oui = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t taille = sizeof adresse;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&adresse), &taille) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(adresse.sin_port);
    return fd;
}

} // namespace

// Who carries the verbs out, read on this door's thread only.
struct PorteCommande::Route {
    QPointer<QObject> gardien; // set when the executor is a QObject
    bool faible = false;       // the executor's life is watched through gardien
    ExecuteurPorte *executeur = nullptr;

    void executer(const BouclePorte::Demande &demande) const
    {
        const quint64 connexion = demande.connexion;
        if (!executeur || (faible && gardien.isNull())) {
            BouclePorte::repondre(
                connexion, "200 OK",
                ReponsePorte::echec(L(QStringLiteral("aucun exécuteur branché"))).versJSON());
            return;
        }
        executeur->executer(demande.commande, [connexion](ReponsePorte reponse) {
            BouclePorte::repondre(connexion, "200 OK", reponse.versJSON());
        });
    }
};

PorteCommande::PorteCommande(ExecuteurPorte *executeur, LimitesPorte limites, QObject *parent)
    : QObject(parent), m_route(std::make_shared<Route>()), m_limites(limites), m_token(nouveauToken())
{
    m_route->gardien = dynamic_cast<QObject *>(executeur);
    m_route->faible = !m_route->gardien.isNull();
    m_route->executeur = executeur;
}

PorteCommande::~PorteCommande()
{
    arreter();
}

void PorteCommande::demarrer()
{
    if (m_guichet)
        return;
    quint16 port = 0;
    const int ecoute = ouvrirEcoute(&port);
    const std::shared_ptr<Route> route = m_route;
    QPointer<PorteCommande> moi(this);
    const BouclePorte::Guichet guichet =
        ecoute < 0 ? BouclePorte::Guichet{}
                   : BouclePorte::ouvrir(
                         ecoute, m_limites, m_token,
                         [route](const QList<BouclePorte::Demande> &lot) {
                             for (const BouclePorte::Demande &demande : lot)
                                 route->executer(demande);
                         },
                         // A listener that fails for good takes the door down with its endpoint file.
                         [moi] {
                             if (moi)
                                 moi->arreter();
                         });
    if (guichet.id == 0) {
        qCWarning(lcPorte, "Porte de commande : écoute impossible.");
        return;
    }
    m_guichet = guichet.id;
    m_compteurs = guichet;
    m_port = port;
    publierEndpoint();
}

void PorteCommande::arreter()
{
    const bool ecoutait = m_guichet != 0;
    if (m_guichet) {
        BouclePorte::fermer(m_guichet);
        m_guichet = 0;
    }
    if (m_endpointPublie) {
        // A door started since may already have replaced the files: only ours are withdrawn.
        EndpointsPorte::retirer(endpoint());
        m_endpointPublie = false;
    }
    if (ecoutait)
        emit arretee();
}

bool PorteCommande::ecoute() const
{
    return m_guichet != 0;
}

quint16 PorteCommande::port() const
{
    return ecoute() ? m_port : 0;
}

EndpointPorte PorteCommande::endpoint() const
{
    return {.host = QStringLiteral("127.0.0.1"),
            .pid = QCoreApplication::applicationPid(),
            .port = m_port,
            .token = m_token};
}

int PorteCommande::connexionsOuvertes() const
{
    return BouclePorte::connexionsOuvertes(m_compteurs);
}

qint64 PorteCommande::octetsRetenus() const
{
    return BouclePorte::octetsRetenus(m_compteurs);
}

void PorteCommande::publierEndpoint()
{
    if (!ecoute() || m_port == 0)
        return;
    const auto ecrit = EndpointsPorte::publier(endpoint());
    if (!ecrit) {
        qCWarning(lcPorte).noquote()
            << QStringLiteral("Porte de commande : endpoint non publié (%1).").arg(ecrit.error());
        m_erreurPublication = ecrit.error();
        return;
    }
    m_erreurPublication.clear();
    m_endpointPublie = true;
    emit endpointEcrit();
}

bool PorteCommande::republier()
{
    if (!m_endpointPublie)
        publierEndpoint();
    return m_endpointPublie;
}

QString PorteCommande::nouveauToken()
{
    std::array<quint32, 8> mots{};
    QRandomGenerator::system()->fillRange(mots.data(), mots.size());
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(mots.data()), qsizetype(sizeof(mots))).toBase64());
}

bool PorteCommande::memeJeton(const QString &a, const QString &b)
{
    // On the UTF-16 units, without a copy: the door thread compares every request's token.
    if (a.size() != b.size())
        return false;
    const QChar *x = a.constData();
    const QChar *y = b.constData();
    char16_t difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= char16_t(x[i].unicode() ^ y[i].unicode());
    return difference == 0;
}

std::optional<qsizetype> PorteCommande::finEntete(QByteArrayView donnees)
{
    const qsizetype i = donnees.indexOf(QByteArrayView("\r\n\r\n"));
    if (i < 0)
        return std::nullopt;
    return i + 4;
}

std::optional<QString> PorteCommande::valeurEntete(const QString &entete, const QString &nom)
{
    const QStringList lignes = entete.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString &ligne : lignes) {
        const qsizetype deuxPoints = ligne.indexOf(u':');
        if (deuxPoints < 0)
            continue;
        if (Pliage::rognerEspacesTabs(ligne.left(deuxPoints)).toLower() == nom)
            return Pliage::rognerEspacesTabs(ligne.mid(deuxPoints + 1));
    }
    return std::nullopt;
}

bool PorteCommande::estComplete(QByteArrayView donnees)
{
    const auto fin = finEntete(donnees);
    if (!fin)
        return false;
    const QString entete = utf8Strict(donnees.first(*fin)).value_or(QString());
    const qint64 longueur =
        longueurDeclaree(QStringView(valeurEntete(entete, QStringLiteral("content-length")).value_or(QString())));
    return donnees.size() - *fin >= longueur;
}

std::optional<PorteCommande::Entete> PorteCommande::analyserEntete(QByteArrayView octets)
{
    // Read on the bytes, once, without a QString per line: the door thread reads every
    // header. The names looked for are ASCII, so comparing them without regard to ASCII case
    // is what lower-casing the text would do.
    if (!octets.isValidUtf8())
        return std::nullopt;
    if (octets.startsWith("\xEF\xBB\xBF"))
        octets = octets.sliced(3);
    const auto rogner = [](QByteArrayView v) {
        while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
            v = v.sliced(1);
        while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t'))
            v.chop(1);
        return v;
    };
    const auto memeNom = [](QByteArrayView a, QByteArrayView b) { return a.compare(b, Qt::CaseInsensitive) == 0; };

    const qsizetype finPremiere = chercher(octets, "\r\n");
    const QByteArrayView ligneRequete = finPremiere < 0 ? octets : octets.first(finPremiere);
    QByteArrayView mots[2];
    int nombre = 0;
    for (qsizetype i = 0; i < ligneRequete.size() && nombre < 2;) {
        const qsizetype espace = ligneRequete.indexOf(' ', i);
        const qsizetype fin = espace < 0 ? ligneRequete.size() : espace;
        if (fin > i)
            mots[nombre++] = ligneRequete.sliced(i, fin - i);
        i = fin + 1;
    }
    if (nombre < 2)
        return std::nullopt;

    Entete lu{.methode = QString::fromUtf8(mots[0]),
              .chemin = QString::fromUtf8(mots[1]),
              .token = std::nullopt,
              .longueur = 0};
    std::optional<QByteArrayView> autorisation;
    std::optional<QByteArrayView> longueur;
    std::optional<QByteArrayView> transfert;
    bool longueursDiscordantes = false;
    // Every line takes part, the request line included, as valeurEntete reads them. All of
    // them are read: a second Content-Length that differs, or a Transfer-Encoding, changes
    // where the body ends.
    for (qsizetype i = 0; i < octets.size();) {
        const qsizetype finLigne = chercher(octets, "\r\n", i);
        const qsizetype fin = finLigne < 0 ? octets.size() : finLigne;
        const QByteArrayView ligne = octets.sliced(i, fin - i);
        i = fin + 2;
        const qsizetype deuxPoints = ligne.indexOf(':');
        if (deuxPoints < 0)
            continue;
        const QByteArrayView nom = rogner(ligne.first(deuxPoints));
        const QByteArrayView valeur = rogner(ligne.sliced(deuxPoints + 1));
        if (memeNom(nom, "authorization")) {
            if (!autorisation)
                autorisation = valeur;
        } else if (memeNom(nom, "content-length")) {
            if (!longueur)
                longueur = valeur;
            else
                longueursDiscordantes |= *longueur != valeur;
        } else if (memeNom(nom, "transfer-encoding")) {
            transfert = valeur;
        }
    }
    if (autorisation && autorisation->size() >= 7 && memeNom(autorisation->first(7), "bearer "))
        lu.token = QString::fromUtf8(rogner(autorisation->sliced(7)));
    if (longueur) {
        // Digits only: a sign, a space or a list is not a length, whatever a lenient reader makes of it.
        const bool chiffres =
            !longueur->isEmpty() &&
            std::all_of(longueur->begin(), longueur->end(), [](char c) { return c >= '0' && c <= '9'; });
        lu.longueur = chiffres ? longueurDeclaree(*longueur) : 0;
        if (!chiffres || lu.longueur < 0 || (lu.longueur == 0 && longueur->count('0') != longueur->size()) ||
            longueursDiscordantes)
            lu.longueurLisible = false;
    }
    // The door decodes no transfer coding: such a body's end is not known.
    if (transfert)
        lu.longueurLisible = false;
    return lu;
}

std::optional<PorteCommande::Requete> PorteCommande::analyser(QByteArrayView donnees)
{
    const auto fin = finEntete(donnees);
    if (!fin)
        return std::nullopt;
    const auto entete = analyserEntete(donnees.first(*fin));
    if (!entete)
        return std::nullopt;
    return Requete{.methode = entete->methode,
                   .chemin = entete->chemin,
                   .token = entete->token,
                   .corps = donnees.sliced(*fin).toByteArray()};
}

QByteArray PorteCommande::reponseHTTP(QByteArrayView statut, QByteArrayView corps)
{
    QByteArray octets;
    octets.reserve(statut.size() + corps.size() + 128);
    octets += "HTTP/1.1 ";
    octets += statut;
    octets += "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: ";
    octets += QByteArray::number(corps.size());
    octets += "\r\nConnection: close\r\n\r\n";
    octets += corps;
    return octets;
}
