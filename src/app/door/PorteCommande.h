#pragma once

#include "app/door/ExecuteurPorte.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

class QTcpServer;

// How long a client may take: to send its whole request, and to take the reply.
struct LimitesPorte {
    std::chrono::milliseconds lecture{10'000};
    std::chrono::milliseconds envoi{5'000};
    qsizetype tailleMax = 1'048'576;

    bool operator==(const LimitesPorte &) const = default;
};

// The control door: a loopback HTTP endpoint that takes exactly one POST /action per
// connection, checks its bearer token, and hands the decoded verb to the executor. It is
// not a general HTTP server: it reads Content-Length only and answers a fixed set of
// replies. Everything runs on the owning thread's event loop.
class PorteCommande : public QObject {
    Q_OBJECT
public:
    // The executor is held weakly when it is a QObject: once it is destroyed, requests are
    // answered "aucun exécuteur branché".
    explicit PorteCommande(ExecuteurPorte *executeur, LimitesPorte limites = {}, QObject *parent = nullptr);
    ~PorteCommande() override;

    // Opens the listener on 127.0.0.1 (a free port) and publishes the endpoint file.
    // Does nothing when already listening.
    void demarrer();
    // Closes the listener and withdraws the endpoint file when it is still this door's.
    // Connections already accepted finish on their own.
    void arreter();

    bool ecoute() const;
    quint16 port() const; // 0 when not listening
    bool endpointPublie() const { return m_endpointPublie; }
    // Handed to the agents this door equips; never logged.
    const QString &token() const { return m_token; }

    // A fresh token: 32 bytes from the system's secure generator, in Base64.
    static QString nouveauToken();
    // Same length and same bytes, in a time that does not depend on where they differ.
    static bool memeJeton(const QString &a, const QString &b);

    // The request reader, exposed for its tests.
    struct Requete {
        QString methode;
        QString chemin;
        std::optional<QString> token;
        QByteArray corps;
        bool operator==(const Requete &) const = default;
    };
    // Index just past the first CR LF CR LF.
    static std::optional<qsizetype> finEntete(QByteArrayView donnees);
    // The first header line whose name, trimmed and lower-cased, is `nom` (lower case).
    static std::optional<QString> valeurEntete(const QString &entete, const QString &nom);
    // The header has ended and at least Content-Length bytes follow it.
    static bool estComplete(QByteArrayView donnees);
    static std::optional<Requete> analyser(QByteArrayView donnees);
    // The exact bytes of a reply: status line, three headers, the body.
    static QByteArray reponseHTTP(QByteArrayView statut, QByteArrayView corps);

signals:
    void endpointEcrit();
    void arretee();

private:
    void publierEndpoint();
    void accepter(int fd);

    QPointer<QObject> m_gardien; // set when the executor is a QObject
    bool m_faible = false;       // the executor's life is watched through m_gardien
    ExecuteurPorte *m_executeur = nullptr;
    LimitesPorte m_limites;
    QString m_token;
    QTcpServer *m_listener = nullptr;
    qint64 m_port = 0; // the port written in the endpoint file
    bool m_endpointPublie = false;
};
