#pragma once

#include "terminals/JobLivraison.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// At most three agents starting at once: a start beyond that waits for a slot, freed when
// an agent is ready, its process is gone or the time limit has passed. An agent whose tool
// says it is ready frees its slot at that moment; the others are found ready by the tick.
// GUI thread only.
class GouverneurDemarrages {
public:
    using Lancer = std::function<void()>;
    using Predicat = std::function<bool(const QString &session)>;

    int cap = 3;
    // A start counted longer than this is released (the delivery time limit).
    double delaiMax;

    GouverneurDemarrages();

    // Runs `lancer` now when a slot is free, else queues it. Every request counts.
    void demander(const QString &session, const QDateTime &maintenant, Lancer lancer);
    // Releases the finished starts, then launches the oldest queued ones into the free slots.
    void passe(const QDateTime &maintenant, const Predicat &prete, const Predicat &vivante);
    // The session's tool said it is ready: its starts are released now and the oldest queued
    // requests take the freed slots at once. A session only queued is left as it is.
    void pret(const QString &session, const QDateTime &maintenant);
    // The session's starts and queued requests are dropped; a dropped request never runs.
    void oublier(const QString &session);

    // Whether a start of the session is counted (launched, not yet released).
    bool compte(const QString &session) const;

    const QList<DemarrageEnCours> &actifs() const { return m_actifs; }
    QStringList enFile() const;

private:
    void lancerEnFile(const QDateTime &maintenant);

    struct Demande {
        QString session;
        Lancer lancer;
    };
    QList<DemarrageEnCours> m_actifs;
    QList<Demande> m_file;
};
