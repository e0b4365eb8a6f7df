#pragma once

#include "app/door/BouclePorte.h"
#include "app/door/ExecuteurPorte.h"
#include "app/door/LimitesPorte.h"
#include "kit/door/EndpointPorte.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

// The control door: a loopback HTTP endpoint that takes exactly one POST /action per
// connection, checks its bearer token, and hands the decoded verb to the executor. It is
// not a general HTTP server: it reads Content-Length only and answers a fixed set of
// replies. Sockets are served by the process's door thread (BouclePorte); this object,
// its endpoint file and the executor live on the thread that made it, which receives only
// complete, authenticated, decoded requests.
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
    // Why the endpoint files could not be written, empty once they were.
    QString erreurPublication() const { return m_erreurPublication; }
    // Writes the endpoint files again when they could not be; whether they are written now.
    bool republier();
    // Handed to the agents this door equips; never logged.
    const QString &token() const { return m_token; }

    // A fresh token: 32 bytes from the system's secure generator, in Base64.
    static QString nouveauToken();
    // The same text, in a time that does not depend on where they differ.
    static bool memeJeton(const QString &a, const QString &b);

    // The request reader, exposed for its tests.
    struct Entete {
        QString methode;
        QString chemin;
        std::optional<QString> token;
        qint64 longueur = 0; // Content-Length as the door reads it: 0 when absent or unreadable
        // The door reads a body's end one way only: by one Content-Length of decimal digits
        // (or several, all equal), or none. A length not of digits, two that differ, or a
        // Transfer-Encoding leave it unknown.
        bool longueurLisible = true;
        bool operator==(const Entete &) const = default;
    };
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
    // The header alone, up to and including its blank line: nothing when it is not UTF-8 or
    // its request line has fewer than two words.
    static std::optional<Entete> analyserEntete(QByteArrayView entete);
    // The exact bytes of a reply: status line, three headers, the body.
    static QByteArray reponseHTTP(QByteArrayView statut, QByteArrayView corps);

    // What the door's connections hold right now.
    int connexionsOuvertes() const;
    qint64 octetsRetenus() const;

signals:
    void endpointEcrit();
    void arretee();

private:
    struct Route;

    void publierEndpoint();
    EndpointPorte endpoint() const;

    std::shared_ptr<Route> m_route;
    LimitesPorte m_limites;
    QString m_token;
    quint64 m_guichet = 0; // the listener on the door thread, 0 when not listening
    BouclePorte::Guichet m_compteurs;
    quint16 m_port = 0;
    bool m_endpointPublie = false;
    QString m_erreurPublication;
};
