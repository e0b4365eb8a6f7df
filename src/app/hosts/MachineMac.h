#pragma once

#include "kit/companions/AdressesMac.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <expected>
#include <optional>

// What the phone's pairing needs of this computer: whether it takes ssh logins, its IPv4
// addresses, the companion's own key pair and its line in authorized_keys, the host keys, and
// the QR image. No state; failures are French sentences.
namespace MachineMac {

inline const QString sshKeygen = QStringLiteral("/usr/bin/ssh-keygen");

// The port the remote-login probe knocks on: 22, unless WX_PORT_SESSION_DISTANTE names another.
quint16 portSessionDistante();
// Where the host public keys are read: /etc/ssh, unless WX_DOSSIER_CLES_HOTE names another.
QString dossierClesHote();

// Something accepts a TCP connection on 127.0.0.1:`port` within 2 s. Nothing is sent.
QCoro::Task<bool> remoteLoginOuvert(quint16 port);
// Every IPv4 address of every interface, in the system's order.
QList<AdressesMac::Interface> interfacesIPv4();

struct PaireCle {
    QString privee;   // the whole OpenSSH private key file
    QString publique; // its public line, trimmed
};
// ~/.config/harlune/ravinel_ed25519 and its .pub under `home`, made by `keygen` when the
// private key is missing, and the public half made again from it when only that is missing.
QCoro::Task<std::expected<PaireCle, QString>> cleHarlune(QString home, QString keygen = sshKeygen);
// Adds the key to `home`/.ssh/authorized_keys once; true when the file was written. A file that
// is not UTF-8 stops here, untouched: rewriting it would lose the user's other keys.
std::expected<bool, QString> autoriser(const QString &home, const QString &publique);

struct ClesHote {
    std::optional<QString> ed25519, ecdsa, rsa;
};
ClesHote clesHote(const QString &dossier);

// The text as a QR code (level L, 8-bit) with its 4-module quiet zone, whole pixels per module,
// `cote` pixels square. Absent when the text is too long for any QR code.
std::optional<QImage> imageQR(const QByteArray &texte, int cote = 1200);

// The desktop's sharing settings, where remote login is switched on, when installed.
bool partageDisponible();
void ouvrirPartage();

} // namespace MachineMac
