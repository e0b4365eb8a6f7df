#include "hosts/MachineMac.h"

#include "brains/CLIRunner.h"
#include "kit/companions/ComposeurAppairage.h"
#include "kit/fichiers/FichierAtomique.h"
#include "shell/Traduction.h"
#include "terminals/EnvTerminal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QDeadlineTimer>
#include <QHostAddress>

#include <QCoroSignal>

#include <ifaddrs.h>
#include <netdb.h>
#include <qrencode.h>
#include <sys/socket.h>

namespace MachineMac {

namespace {

constexpr int delaiSondeMs = 2000;
constexpr double delaiKeygen = 30;

QString dossierHarlune(const QString &home) { return QDir(home).filePath(QStringLiteral(".config/harlune")); }

std::optional<QString> lireUtf8(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray octets = f.readAll();
    QStringDecoder decodeur(QStringDecoder::Utf8);
    QString texte = decodeur(octets);
    if (decodeur.hasError())
        return std::nullopt;
    return texte;
}

bool creerDossierPrive(const QString &dossier)
{
    if (QFileInfo(dossier).isDir())
        return true;
    if (!QDir().mkpath(dossier))
        return false;
    return QFile::setPermissions(dossier, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString sortieErreur(const CLIProcessResult &r)
{
    QStringDecoder decodeur(QStringDecoder::Utf8);
    const QString texte = decodeur(r.stderrData);
    return decodeur.hasError() ? QString() : texte.trimmed();
}

QString echecKeygen(const std::expected<CLIProcessResult, BrainError> &r)
{
    if (!r)
        return L(QStringLiteral("ssh-keygen est introuvable : installez le paquet openssh-client."));
    return L(QStringLiteral("ssh-keygen a échoué : ")) + sortieErreur(*r);
}

} // namespace

quint16 portSessionDistante()
{
    bool ok = false;
    const uint port = qEnvironmentVariable("WX_PORT_SESSION_DISTANTE").toUInt(&ok);
    return ok && port > 0 && port < 65536 ? quint16(port) : quint16(22);
}

QString dossierClesHote()
{
    const QString d = qEnvironmentVariable("WX_DOSSIER_CLES_HOTE");
    return d.isEmpty() ? QStringLiteral("/etc/ssh") : d;
}

QCoro::Task<bool> remoteLoginOuvert(quint16 port)
{
    QTcpSocket socket;
    QDeadlineTimer limite(delaiSondeMs);
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    // Refused ends at once; a port that swallows the handshake ends at the deadline.
    while (socket.state() != QAbstractSocket::ConnectedState && socket.state() != QAbstractSocket::UnconnectedState) {
        const auto etat = co_await qCoro(&socket, &QAbstractSocket::stateChanged,
                                         std::chrono::milliseconds(std::max<qint64>(1, limite.remainingTime())));
        if (!etat || limite.hasExpired())
            break;
    }
    const bool ouvert = socket.state() == QAbstractSocket::ConnectedState;
    socket.abort();
    co_return ouvert;
}

QList<AdressesMac::Interface> interfacesIPv4()
{
    QList<AdressesMac::Interface> liste;
    ifaddrs *tete = nullptr;
    if (getifaddrs(&tete) != 0)
        return liste;
    for (const ifaddrs *i = tete; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
            continue;
        char hote[NI_MAXHOST + 1] = {};
        if (getnameinfo(i->ifa_addr, sizeof(sockaddr_in), hote, sizeof hote, nullptr, 0, NI_NUMERICHOST) != 0)
            continue;
        liste.append({QString::fromUtf8(i->ifa_name), QString::fromLatin1(hote)});
    }
    freeifaddrs(tete);
    return liste;
}

QCoro::Task<std::expected<PaireCle, QString>> cleHarlune(QString home, QString keygen)
{
    const QString dossier = dossierHarlune(home);
    const QString privee = QDir(dossier).filePath(QStringLiteral("ravinel_ed25519"));
    const QString publique = privee + QStringLiteral(".pub");
    const auto env = EnvTerminal::environnementProcessus();
    if (!QFileInfo::exists(privee)) {
        if (!creerDossierPrive(dossier))
            co_return std::unexpected(Lf(QStringLiteral("Impossible de créer le dossier %@."), dossier));
        // Named before its co_await: g++ 12 mishandles braced temporaries inside one.
        QStringList arguments{QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
                              QString(),           QStringLiteral("-C"), AuthorizedKeys::commentaire,
                              QStringLiteral("-f"), privee};
        auto lancement = CLIRunner::run(keygen, arguments, env, delaiKeygen);
        const auto r = co_await lancement;
        if (!r || r->timedOut || r->exitCode != 0)
            co_return std::unexpected(echecKeygen(r));
    } else if (!QFileInfo::exists(publique)) {
        // A lost public half is made again from the private key, never the pair.
        QStringList arguments{QStringLiteral("-y"), QStringLiteral("-f"), privee};
        auto lancement = CLIRunner::run(keygen, arguments, env, delaiKeygen);
        const auto r = co_await lancement;
        if (!r || r->timedOut || r->exitCode != 0) {
            if (!r)
                co_return std::unexpected(echecKeygen(r));
            co_return std::unexpected(L(QStringLiteral("La clé générée est illisible.")));
        }
        QSaveFile f(publique);
        const QByteArray ligne = r->stdoutData.trimmed() + ' ' + AuthorizedKeys::commentaire.toUtf8() + '\n';
        if (!FichierAtomique::ouvrir(f, QIODevice::WriteOnly) || f.write(ligne) != ligne.size() ||
            !f.commit())
            co_return std::unexpected(Lf(QStringLiteral("Impossible d'écrire %@."), publique));
    }
    const auto textePrive = lireUtf8(privee);
    const auto textePublic = lireUtf8(publique);
    if (!textePrive || !textePublic || !textePrive->contains(QLatin1String("BEGIN OPENSSH PRIVATE KEY")))
        co_return std::unexpected(L(QStringLiteral("La clé générée est illisible.")));
    co_return PaireCle{*textePrive, textePublic->trimmed()};
}

std::expected<bool, QString> autoriser(const QString &home, const QString &publique)
{
    const QString dossier = QDir(home).filePath(QStringLiteral(".ssh"));
    if (!creerDossierPrive(dossier))
        return std::unexpected(Lf(QStringLiteral("Impossible de créer le dossier %@."), dossier));
    const QString chemin = QDir(dossier).filePath(QStringLiteral("authorized_keys"));
    QString texte;
    if (QFileInfo::exists(chemin)) {
        const auto lu = lireUtf8(chemin);
        if (!lu)
            return std::unexpected(
                L(QStringLiteral("~/.ssh/authorized_keys n'est pas lisible en UTF-8 : il reste tel quel, ajoutez-y la clé du "
                                 "téléphone à la main.")));
        texte = *lu;
    }
    const auto nouveau = AuthorizedKeys::ajouter(publique, texte);
    if (!nouveau)
        return false;
    QSaveFile f(chemin);
    const QByteArray octets = nouveau->toUtf8();
    if (!FichierAtomique::ouvrir(f, QIODevice::WriteOnly) || f.write(octets) != octets.size() ||
        !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || !f.commit())
        return std::unexpected(Lf(QStringLiteral("Impossible d'écrire %@."), chemin));
    return true;
}

ClesHote clesHote(const QString &dossier)
{
    const auto lire = [&](const char *nom) -> std::optional<QString> {
        const auto t = lireUtf8(QDir(dossier).filePath(QString::fromLatin1(nom)));
        return t ? std::optional(t->trimmed()) : std::nullopt;
    };
    return ClesHote{lire("ssh_host_ed25519_key.pub"), lire("ssh_host_ecdsa_key.pub"), lire("ssh_host_rsa_key.pub")};
}

std::optional<QImage> imageQR(const QByteArray &texte, int cote)
{
    QRcode *code = QRcode_encodeData(int(texte.size()), reinterpret_cast<const unsigned char *>(texte.constData()), 0,
                                     QR_ECLEVEL_L);
    if (!code)
        return std::nullopt;
    constexpr int marge = 4;
    const int modules = code->width + 2 * marge;
    const int pixels = cote / modules;
    if (pixels < 1) {
        QRcode_free(code);
        return std::nullopt;
    }
    QImage image(cote, cote, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    // What the whole modules leave over is shared between the edges.
    const int debut = (cote - pixels * code->width) / 2;
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                for (int dy = 0; dy < pixels; ++dy) {
                    uchar *ligne = image.scanLine(debut + y * pixels + dy);
                    std::fill_n(ligne + debut + x * pixels, pixels, uchar(0));
                }
    QRcode_free(code);
    return image;
}

bool partageDisponible() { return !QStandardPaths::findExecutable(QStringLiteral("gnome-control-center")).isEmpty(); }

void ouvrirPartage()
{
    const QString programme = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"));
    if (!programme.isEmpty())
        QProcess::startDetached(programme, {QStringLiteral("sharing")});
}

} // namespace MachineMac
