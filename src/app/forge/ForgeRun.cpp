#include "orchestrator/Agents.h"

#include "forge/ForgeChantier.h"
#include "forge/ForgeMissions.h"
#include "memory/MemoireCrew.h"
#include "orchestrator/Orchestrator.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QDir>
#include <QPointer>
#include <QUuid>

namespace {

constexpr int joursDeGarde = 14;

// The coder's question, waiting for the next request: asked aloud, toasted and in the history.
void demander(AppState &app, const QString &question, const QString &demande, bool ouverte, bool humainSeulement,
              std::function<QCoro::Task<void>(QString)> resume)
{
    PendingClarification q;
    q.prompt = question;
    q.sourcePhrase = demande;
    q.agent = AgentKind::Codeur;
    q.openEnded = ouverte;
    q.askedAt = app.horloge().maintenant();
    q.humainSeulement = humainSeulement;
    q.resume = std::move(resume);
    app.orchestrator().setPendingClarification(std::move(q));
    app.setStatus(AgentKind::Codeur, AgentStatus::Listening);
    app.log(AgentKind::Codeur, QStringLiteral("✻"), question);
    app.say(question);
    app.showToast(question);
    app.addHistory(QStringLiteral("✻"), question + L(QStringLiteral(" — réponds au micro ou dans la barre.")));
}

// The green light, once given or refused: journalled as the user's, then run or dropped.
void feuVert(QPointer<AppState> garde, const ForgeChantier &chantier, const QString &mission, bool accorde)
{
    if (!garde)
        return;
    AppState &app = *garde;
    ForgeJournalEntry e{ForgeJournalEntry::horodatage(app.horloge().maintenant()), QStringLiteral("feu_vert"),
                        accorde ? QStringLiteral("accordé") : QStringLiteral("refusé")};
    e.parQui = QStringLiteral("humain");
    ForgeJournal::append(e, chantier.journal());
    if (accorde) {
        app.forge().changerEtat(ForgeEtats::Execution{});
        Agents::executerForge(app, mission, chantier);
        return;
    }
    app.log(AgentKind::Codeur, QStringLiteral("✕"), L(QStringLiteral("Forge annulée par l'humain")));
    app.say(L(QStringLiteral("Forge annulée.")));
    app.forge().closeForgeMission();
}

} // namespace

QString Agents::missionPrecisee(const QString &requete, const QString &precision)
{
    const QString r = requete.trimmed();
    return r.isEmpty() ? precision : r + QStringLiteral(" — ") + precision;
}

QCoro::Task<void> Agents::runForge(QString query, RouteDecision decision)
{
    AppState *etat = &app;
    QPointer<AppState> garde(etat);
    etat->setStatus(AgentKind::Codeur, AgentStatus::Working);
    etat->log(AgentKind::Codeur, QStringLiteral("✻"), L(QStringLiteral("Cogitating… quel artefact produire, et à partir de quoi ?")));
    const QString mission = query.trimmed();
    if (mission.isEmpty()) {
        etat->log(AgentKind::Codeur, QStringLiteral("•"), L(QStringLiteral("Mission absente : à préciser")));
        etat->setStatus(AgentKind::Codeur, AgentStatus::Idle);
        demander(*etat, L(QStringLiteral("Sur quoi je forge ? Décris l'artefact à produire.")), query, true, false,
                 [garde, query, decision](QString reponse) -> QCoro::Task<void> {
                     if (!garde)
                         co_return;
                     Agents agents(*garde);
                     auto forge = agents.runForge(missionPrecisee(query, reponse), decision);
                     co_await forge;
                 });
        co_return;
    }

    const QString sansContexte;
    auto souvenirs = etat->memoireCrew().slotsPrompt(mission, AgentKind::Codeur, sansContexte);
    const QString contexte = co_await souvenirs;
    if (!garde)
        co_return;
    ForgeMissions &forge = etat->forge();
    const QString base = etat->dossierEtat();
    ForgeChantier::purger(base, joursDeGarde, etat->horloge().maintenant());
    const auto chantier = ForgeChantier::creer(base, QUuid::createUuid(), mission);
    if (!chantier) {
        etat->log(AgentKind::Codeur, QStringLiteral("✕"), Lf(QStringLiteral("Chantier impossible : %@"), chantier.error()));
        etat->setStatus(AgentKind::Codeur, AgentStatus::Error);
        co_return;
    }
    // A routed request brings its brief only; an input that cannot be copied is left out.
    QList<ForgeEntrantAffiche> entrants;
    for (const ForgeEntrant &e : {ForgeBriefEntrant::entrant(mission, contexte)})
        if (chantier->copierEntrant(e.nom, e.data))
            entrants.append({ForgeGarde::nomPropre(e.nom), e.data.size()});
    if (entrants.isEmpty()) {
        etat->log(AgentKind::Codeur, QStringLiteral("✕"), L(QStringLiteral("Aucun entrant n'a pu être embarqué")));
        etat->setStatus(AgentKind::Codeur, AgentStatus::Idle);
        co_return;
    }

    ForgeMissionCard carte;
    carte.mission = query;
    carte.sourceEtiquette = QStringLiteral("brief de mission");
    carte.entrants = entrants;
    carte.journalPath = chantier->journal();
    etat->setStatus(AgentKind::Codeur, AgentStatus::Idle);
    forge.showForgeMission(carte);
    forge.poserFeuVert([garde, c = *chantier, mission](bool accorde) { feuVert(garde, c, mission, accorde); });

    QStringList noms;
    for (const ForgeEntrantAffiche &e : entrants)
        noms.append(e.nom);
    const QString question =
        Lf(QStringLiteral("Forge va travailler sur : %@. Dites « vas-y » pour lancer, « annule » pour renoncer."),
           noms.join(QStringLiteral(", ")));
    // Only the user's plain yes starts the work; a no, or anything unclear, gives it up.
    demander(*etat, question, query, false, true, [garde](QString reponse) -> QCoro::Task<void> {
        if (!garde)
            co_return;
        if (Orchestrator::greenLightVerdict(reponse).value_or(false))
            garde->forge().confirmForgeMission();
        else
            garde->forge().cancelForgeMission();
    });
}
