#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A scripted stand-in realtime voice provider (tests/support/fournisseur_realtime.py, run with
// Debian's python3 and its websockets library) on 127.0.0.1 at a free port. It plays a
// scenario of the provider's own events on each connection and records the handshake and
// every message it receives.
namespace wxtest {

class FournisseurRealtimeFactice {
public:
    // Starts the server with its scenario (see the script for the steps); false when it
    // could not start.
    bool demarrer(const QJsonArray &scenario);
    ~FournisseurRealtimeFactice();

    quint16 port() const { return port_; }
    // ws://127.0.0.1:<port><chemin>
    QString url(const QString &chemin = QStringLiteral("/v1/realtime")) const;

    // More steps for the connection being played.
    void ajouter(const QJsonObject &etape);

    // Everything recorded so far, one object per line of the script's output.
    QList<QJsonObject> faits();
    // The handshake of the first connection; empty while there is none.
    QJsonObject poignee();
    // Text messages received, parsed; and their "type" alone.
    QList<QJsonObject> recus();
    QStringList typesRecus();
    QList<QJsonObject> recusDeType(const QString &type);
    // The outputs sent back for one function call, in order.
    QStringList sortiesVers(const QString &callID);
    // Raw texts received (binary messages excluded).
    QStringList textesRecus();
    // Steps played so far, and whether a connection has ended.
    int etapesJouees();
    std::optional<QJsonObject> fin();

private:
    void lire();

    std::unique_ptr<QProcess> processus;
    QTemporaryDir dossier;
    QList<QJsonObject> lignes;
    QByteArray reste;
    quint16 port_ = 0;
};

} // namespace wxtest
