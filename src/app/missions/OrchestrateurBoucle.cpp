#include "missions/OrchestrateurBoucle.h"

#include "brains/BrainRouter.h"
#include "brains/JSONExtract.h"
#include "missions/MissionCalcul.h"
#include "missions/MissionRunner.h"
#include "missions/MissionStore.h"
#include "missions/OrchestrateurPrompt.h"
#include "missions/RafraichirMission.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

void poserStatut(AppState &app, const QString &id, EtatMission statut)
{
    app.missionStore().maj(id, [statut](Mission &m) { m.statut = statut; });
    rafraichirMission(app, id, true);
}

} // namespace

QCoro::Task<bool> OrchestrateurBoucle::passeSiNecessaire(QString missionId)
{
    const std::optional<Mission> m = app.missionStore().mission(missionId);
    if (!m)
        co_return true;
    if (!m->dodApprouve || m->definitionOfDone.isEmpty() || MissionCalcul::statut(*m) == EtatMission::Annulee)
        co_return false;
    const bool reste = std::any_of(m->definitionOfDone.begin(), m->definitionOfDone.end(),
                                   [](const CritereFin &c) { return !c.satisfait; });
    if (reste)
        co_return co_await eclairer(missionId);
    poserStatut(app, missionId, EtatMission::Terminee);
    co_return true;
}

QCoro::Task<bool> OrchestrateurBoucle::eclairer(QString missionId)
{
    QPointer<OrchestrateurBoucle> moi(this);
    MissionStore &store = app.missionStore();
    QStringList journaux;
    const std::optional<Mission> avant = store.mission(missionId);
    if (avant)
        for (const TacheCrew &t : avant->taches)
            if (t.etat == EtatTache::Terminee)
                journaux << OrchestrateurJournaux::pour(t);
    PasseOrchestrateur passe = OrchestrateurPrompt::repli(avant.value_or(Mission{}));

    const auto &cerveaux = app.brain().brains();
    const bool unDispo =
        std::any_of(cerveaux.begin(), cerveaux.end(), [](const BrainPtr &b) { return b->isAvailable(); });
    if (unDispo) {
        const std::optional<Mission> lue = store.mission(missionId);
        if (!lue)
            co_return true;
        const BrainRouter::ResultatServi reponse = co_await app.brain().completeServed(
            OrchestrateurPrompt::prompt(*lue, journaux), delaiModele, BrainTask::routing);
        if (!moi)
            co_return true;
        if (reponse) {
            passe = OrchestrateurPrompt::parse(reponse->text, *lue);
            // An answer that cannot be read proves nothing: the criteria stay unconfirmed and
            // the user is told, rather than the mission passing for done.
            if (!JSONExtract::firstObject(reponse->text)) {
                const QString phrase = L(QStringLiteral(
                    "Le juge n'a pas pu répondre : critères de fin non confirmés. À vous de décider."));
                app.log(AgentKind::Chef, QStringLiteral("✕"), phrase);
                app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("%@ — %@"), lue->titre, phrase));
            }
        } else
            app.log(AgentKind::Chef, QStringLiteral("•"),
                    L(QStringLiteral("Orchestrateur indisponible — repli déterministe.")));
    }

    const std::optional<Mission> m = store.mission(missionId);
    if (!m)
        co_return true;
    if (m->rails.dureeMax && *m->rails.dureeMax <= double(m->creeeA.secsTo(app.horloge().maintenant()))) {
        poserStatut(app, missionId, EtatMission::ArretTemps);
        co_return true;
    }
    const int seuil = std::max(m->rails.seuilBlocage, 1);
    if (m->passesSansProgres >= seuil) {
        poserStatut(app, missionId, EtatMission::ArretBlocage);
        co_return true;
    }
    const std::optional<Mission> appliquee = store.remplacer(PasseOrchestrateur::appliquer(*m, passe));
    if (!appliquee)
        co_return true;
    const bool toutFait = std::all_of(appliquee->definitionOfDone.begin(), appliquee->definitionOfDone.end(),
                                      [](const CritereFin &c) { return c.satisfait; });
    if (toutFait) {
        poserStatut(app, missionId, EtatMission::Terminee);
        co_return true;
    }
    if (!passe.taches.isEmpty()) {
        app.log(AgentKind::Chef, QStringLiteral("✓"),
                Lf(QStringLiteral("Vague suivante : %lld tâche(s) vers le reste du DoD."), qint64(passe.taches.size())));
        // Started after the calling run has returned and let go of the mission.
        QTimer::singleShot(0, this, [moi, missionId] {
            if (moi)
                moi->app.missionRunner().lancer(missionId);
        });
        co_return true;
    }
    if (appliquee->passesSansProgres >= std::max(appliquee->rails.seuilBlocage, 1)) {
        poserStatut(app, missionId, EtatMission::ArretBlocage);
        co_return true;
    }
    co_return false;
}
