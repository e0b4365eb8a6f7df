#pragma once

#include "headless/EtatHeadless.h"
#include "headless/PolitiquePermission.h"
#include "missions/ExecuteurTache.h"
#include "shell/Crochet.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class AppState;
class ExecuteurHeadless;

// The executor of the application's runner: a task that writes code runs as a headless claude
// turn in the mission's shared work site, its permission requests held for the user; any other
// goes to the crew agents. Keeps the headless turns in flight, one per task.
class ExecuteurMixte final : public QObject, public ExecuteurTache {
    Q_OBJECT
public:
    explicit ExecuteurMixte(AppState &app, std::unique_ptr<ExecuteurTache> forge = {});
    ~ExecuteurMixte() override;

    QCoro::Task<ResultatTache> executer(TacheCrew tache, Mission mission) override;
    void interrompre(const QString &tacheId) override;

    QCoro::Task<ResultatTache> headless(TacheCrew tache, Mission mission);
    void ingerer(const EvenementHeadless &evenement, const QString &tache, const QString &mission);
    QCoro::Task<bool> feuVert(DemandePermission demande, QString tache, QString mission);
    void etat(EtatHeadless etat, const QString &tache, const QString &mission);

    ExecuteurTache &forge() const { return *m_forge; }
    // Makes one runner per turn; tests put a stand-in here.
    Crochet<ExecuteurHeadless *()> fabrique{"ExecuteurMixte::fabrique"};
    Crochet<bool()> claudeDispo{"ExecuteurMixte::claudeDispo"};
    // The headless turns in flight, by task id.
    const QHash<QString, QPointer<ExecuteurHeadless>> &enVol() const { return m_enVol; }

    // The outcome of a finished turn, from its final state, answer and standard error.
    static ResultatTache issue(const SuiviHeadless &suivi, const QString &stderr_);
    // "Bash git push" shortened the way a task row shows it.
    static QString texteOutil(const QString &nom, const QString &resume);

private:
    AppState &app;
    std::unique_ptr<ExecuteurTache> m_forge;
    QHash<QString, QPointer<ExecuteurHeadless>> m_enVol;
    // The green light each task's turn waits on; an expired one no longer moves the task.
    struct FeuVertTenu {
        QString actionId;
        bool expire = false;
    };
    QHash<QString, std::shared_ptr<FeuVertTenu>> m_feuxVerts;
};
