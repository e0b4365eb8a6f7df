#pragma once

#include "terminals/JobLivraison.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// At most three agents starting at once: a start beyond that waits for a slot, freed when
// an agent is ready, its process is gone or the time limit has passed. GUI thread only.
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
    // The session's starts and queued requests are dropped; a dropped request never runs.
    void oublier(const QString &session);

    const QList<DemarrageEnCours> &actifs() const { return m_actifs; }
    QStringList enFile() const;

private:
    struct Demande {
        QString session;
        Lancer lancer;
    };
    QList<DemarrageEnCours> m_actifs;
    QList<Demande> m_file;
};
