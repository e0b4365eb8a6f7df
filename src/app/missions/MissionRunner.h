#pragma once

#include "memory/MatiereTache.h"
#include "missions/ExecuteurTache.h"
#include "shell/Crochet.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <vector>

class AppState;
class Echeance;

// Plays crew missions: in passes, the ready tasks in batches of the mission's parallel cap, each
// on its role's queue (one role at a time, roles side by side); then the goal loop decides.
// One per application state, GUI thread.
class MissionRunner : public QObject {
    Q_OBJECT
public:
    static constexpr int passesMax = 64;

    // Without an executor, the mixed one (headless claude, the crew agents otherwise).
    explicit MissionRunner(AppState &app, std::unique_ptr<ExecuteurTache> executeur = {});
    ~MissionRunner() override;

    ExecuteurTache &executeur() const { return *m_executeur; }
    const QSet<QString> &enVol() const { return m_enVol; }
    // The tasks whose play has not returned yet.
    const QSet<QString> &enJeu() const { return m_enJeu; }

    // After a task ends done; the default distils it into memory.
    Crochet<QCoro::Task<void>(MatiereTache)> surCloture{"MissionRunner::surCloture"};

    QCoro::Task<void> lancer(QString missionId);
    bool suspendre(const QString &tacheId, const QString &missionId, const QStringList &journal);
    QCoro::Task<void> jouer(QString tacheId, QString missionId);
    void armerReprise(const QString &tacheId, const QString &missionId, const QDateTime &a);
    static QStringList journalDuChantier(const TacheCrew &tache);

private:
    void rafraichir();

    AppState &app;
    std::unique_ptr<ExecuteurTache> m_executeur;
    QSet<QString> m_enVol;
    QSet<QString> m_enJeu;
    std::vector<std::unique_ptr<Echeance>> m_reveils;
};

class ExecuteurMixte;
// The runner's executor when it is the mixed one; makes the runner at first use.
ExecuteurMixte *executeurMixte(AppState &app);
