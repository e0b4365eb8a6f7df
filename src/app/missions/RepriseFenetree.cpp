#include "missions/RepriseFenetree.h"

#include "kit/agents/AgentCLI.h"
#include "kit/texte/Graphemes.h"
#include "missions/ExecuteurMixte.h"
#include "missions/MissionCalcul.h"
#include "missions/MissionRunner.h"
#include "missions/MissionStore.h"
#include "settings/FlagsCLI.h"
#include "shell/BadgeDock.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "windows/OperationsFenetres.h"

namespace RepriseFenetree {

Verdict verdict(const std::optional<TacheCrew> &tache, bool enVol)
{
    if (!tache)
        return Verdicts::Refus{L(QStringLiteral("Cette tâche n'existe plus."))};
    if (tache->sessionHeadless && !tache->sessionHeadless->isEmpty()) {
        if (enVol)
            return Verdicts::ReprendreEnVol{*tache->sessionHeadless};
        return Verdicts::Reprendre{*tache->sessionHeadless};
    }
    return Verdicts::Refus{Lf(QStringLiteral("« %@ » n'a pas encore de session à montrer."),
                              Graphemes::debut(tache->titre, 60))};
}

bool fenetreVivante(const AppState &app, const QString &sessionId)
{
    const auto it = app.fenetresMontrer.find(sessionId);
    if (it == app.fenetresMontrer.end())
        return false;
    const std::optional<SessionTerminal> s = app.terminaux().session(*it);
    return s && (std::holds_alternative<EtatsTerminal::Demarrage>(s->vie) ||
                 std::holds_alternative<EtatsTerminal::Vivant>(s->vie));
}

} // namespace RepriseFenetree

std::optional<TacheCrew> tacheAMontrer(const AppState &app, const std::optional<QString> &mission)
{
    QList<Mission> missions;
    if (mission)
        if (const std::optional<Mission> m = app.missionStore().mission(*mission))
            missions << *m;
    if (missions.isEmpty())
        for (const Mission &m : app.missionStore().missions())
            if (MissionCalcul::statut(m) != EtatMission::Annulee)
                missions << m;
    QList<TacheCrew> candidates;
    for (const Mission &m : std::as_const(missions))
        for (const TacheCrew &t : m.taches)
            if (t.sessionHeadless)
                candidates << t;
    for (EtatTache etat : {EtatTache::Active, EtatTache::BesoinHumain})
        for (const TacheCrew &t : std::as_const(candidates))
            if (t.etat == etat)
                return t;
    if (candidates.isEmpty())
        return std::nullopt;
    return candidates.last();
}

std::optional<QString> montrerTacheEnFenetre(AppState &app, const QString &tacheId)
{
    MissionStore &store = app.missionStore();
    const std::optional<TacheCrew> tache = store.tache(tacheId);
    const std::optional<Mission> mission = store.missionDe(tacheId);
    ExecuteurMixte *mixte = executeurMixte(app);
    const bool enVol = mixte && mixte->enVol().contains(tacheId);
    const RepriseFenetree::Verdict v = RepriseFenetree::verdict(tache, enVol);
    if (const auto *refus = std::get_if<RepriseFenetree::Verdicts::Refus>(&v)) {
        app.showToast(refus->message);
        app.say(refus->message);
        return std::nullopt;
    }
    const QString session = std::holds_alternative<RepriseFenetree::Verdicts::ReprendreEnVol>(v)
                                ? std::get<RepriseFenetree::Verdicts::ReprendreEnVol>(v).sessionId
                                : std::get<RepriseFenetree::Verdicts::Reprendre>(v).sessionId;
    if (RepriseFenetree::fenetreVivante(app, session)) {
        const QString nom = app.fenetresMontrer.value(session);
        OperationsFenetres::ouvrirDepuisVoliere(app, nom);
        return nom;
    }
    // The state directory holds other accounts' credentials: no agent ever works there. A task
    // without a work site has nothing to resume in, and its run is left alone.
    if (!tache->chantierChemin || tache->chantierChemin->isEmpty()) {
        const QString refus = Lf(QStringLiteral("« %@ » n'a pas de chantier : rien ne s'ouvre."),
                                 Graphemes::debut(tache->titre, 60));
        app.showToast(refus);
        app.say(refus);
        return std::nullopt;
    }
    if (enVol) {
        mixte->interrompre(tacheId);
        app.addHistory(QStringLiteral("•"),
                       L(QStringLiteral("Session headless interrompue — elle continue en fenêtre.")));
    }
    const QString dossier = *tache->chantierChemin;
    if (!FlagsCLI::armer(AgentCLI::claude()).binaire()) {
        app.showToast(L(QStringLiteral("claude n'est pas installé.")));
        return std::nullopt;
    }
    // The terminals' own launch of claude: the user's flags, the account's environment, the
    // interface's arguments and "--resume <session>", in a tmux session of the work site (a
    // complete launch configuration would bypass tmux).
    PosteTerminaux::Ouverture o;
    o.dossier = dossier;
    o.reprendreFil = session;
    o.forcerLocal = true;
    o.reason = QStringLiteral("mission-montrer");
    const std::optional<QString> nom = app.posteTerminaux().ouvrirTerminal(AgentCLI::claude(), o);
    if (nom) {
        app.fenetresMontrer.insert(session, *nom);
        if (mission)
            store.maj(mission->id, [&](Mission &m) {
                for (TacheCrew &t : m.taches)
                    if (t.id == tacheId) {
                        t.reprenable = true;
                        break;
                    }
            });
        app.choreograph(QStringLiteral("mission-maj"), true, false);
        rafraichirBadgeDock(app);
        app.scheduleSave();
    }
    app.addHistory(QStringLiteral("•"),
                   Lf(QStringLiteral("Fenêtre ouverte sur : %@"), Graphemes::debut(tache->titre, 70)));
    return nom;
}
