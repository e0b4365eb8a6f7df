#include "kit/companions/EchangePorte.h"

#include <QDeadlineTimer>
#include <QStringDecoder>
#include <QTcpSocket>

namespace EchangePorte {

namespace {

struct EnTete {
    int statut = -1;
    qsizetype finEnTete = -1;          // offset of the body
    std::optional<qsizetype> longueur; // Content-Length, when given
};

// The status line and headers, once they are complete in `tampon`.
std::optional<EnTete> lireEnTete(const QByteArray &tampon)
{
    const qsizetype fin = tampon.indexOf("\r\n\r\n");
    if (fin < 0)
        return std::nullopt;
    EnTete entete;
    entete.finEnTete = fin + 4;
    const QList<QByteArray> lignes = tampon.left(fin).split('\n');
    const QList<QByteArray> statut = lignes.front().trimmed().split(' ');
    if (statut.size() >= 2 && statut[0].startsWith("HTTP/")) {
        bool ok = false;
        const int code = statut[1].toInt(&ok);
        if (ok && code >= 100 && code <= 999)
            entete.statut = code;
    }
    for (qsizetype i = 1; i < lignes.size(); ++i) {
        const QByteArray ligne = lignes[i].trimmed();
        const qsizetype deuxPoints = ligne.indexOf(':');
        if (deuxPoints <= 0 || ligne.left(deuxPoints).trimmed().toLower() != "content-length")
            continue;
        bool ok = false;
        const qlonglong n = ligne.mid(deuxPoints + 1).trimmed().toLongLong(&ok);
        if (ok && n >= 0)
            entete.longueur = n;
    }
    return entete;
}

int resteMs(const QDeadlineTimer &echeance)
{
    return int(std::max<qint64>(0, echeance.remainingTime()));
}

} // namespace

QString adresse(const EndpointPorte &endpoint)
{
    return QStringLiteral("http://%1:%2").arg(endpoint.host).arg(endpoint.port);
}

std::optional<QString> texte(const QByteArray &corps)
{
    QStringDecoder decodeur(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString lu = decodeur.decode(corps);
    if (decodeur.hasError())
        return std::nullopt;
    return lu;
}

Coffre poster(const QUrl &url, const QString &jeton, const QByteArray &corps, std::chrono::milliseconds delai)
{
    if (!url.isValid() || url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty())
        return {};
    const QDeadlineTimer echeance(delai);

    QTcpSocket socket;
    socket.connectToHost(url.host(), quint16(url.port(80)));
    if (!socket.waitForConnected(resteMs(echeance)))
        return {};

    QByteArray chemin = url.path(QUrl::FullyEncoded).toUtf8();
    if (chemin.isEmpty())
        chemin = "/";
    if (url.hasQuery())
        chemin += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    QByteArray hote = url.host(QUrl::FullyEncoded).toUtf8();
    if (url.port() >= 0)
        hote += ':' + QByteArray::number(url.port());

    QByteArray requete;
    requete.reserve(256 + corps.size());
    requete += "POST " + chemin + " HTTP/1.1\r\n";
    requete += "Host: " + hote + "\r\n";
    requete += "Authorization: Bearer " + jeton.toUtf8() + "\r\n";
    requete += "Content-Type: application/json\r\n";
    requete += "Content-Length: " + QByteArray::number(corps.size()) + "\r\n";
    requete += "Connection: close\r\n\r\n";
    requete += corps;
    socket.write(requete);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(resteMs(echeance)))
            return {};
    }

    // The door sends Content-Length; a server that does not is read to the close.
    QByteArray tampon;
    std::optional<EnTete> entete;
    for (;;) {
        tampon += socket.readAll();
        if (!entete)
            entete = lireEnTete(tampon);
        if (entete && entete->longueur && tampon.size() - entete->finEnTete >= *entete->longueur)
            break;
        if (socket.state() != QAbstractSocket::ConnectedState)
            break;
        if (echeance.hasExpired())
            return {};
        if (!socket.waitForReadyRead(resteMs(echeance))) {
            if (socket.state() == QAbstractSocket::ConnectedState)
                return {}; // time-out: no answer
            tampon += socket.readAll();
            if (!entete)
                entete = lireEnTete(tampon);
            break;
        }
    }
    if (!entete || entete->statut < 0)
        return {};
    if (entete->longueur && tampon.size() - entete->finEnTete < *entete->longueur)
        return {}; // cut short: not a complete answer
    QByteArray reponse = tampon.mid(entete->finEnTete);
    if (entete->longueur)
        reponse.truncate(*entete->longueur);
    return Coffre{std::move(reponse), entete->statut};
}

} // namespace EchangePorte
