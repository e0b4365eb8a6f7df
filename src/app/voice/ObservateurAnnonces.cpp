#include "voice/ObservateurAnnonces.h"

#include "headless/StatutsExacts.h"
#include "missions/MissionCalcul.h"
#include "missions/MissionStore.h"
#include "platform/StateDirectory.h"
#include "platform/UserDefaults.h"
#include "scenes/LayoutStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/Livreur.h"

#include "terminals/ManifestesDetection.h"
#include "terminals/TerminauxStore.h"
#include <algorithm>

#include <QSet>

#include <limits>

namespace ReglageAnnoncesTaches {

bool actif()
{
    const auto reglages = UserDefaults::ouvrir();
    for (const char *cle : {"annoncesTaches", "calloutsConversation"}) {
        const QVariant v = reglages->value(QLatin1String(cle));
        if (v.typeId() == QMetaType::Bool)
            return v.toBool();
    }
    return true;
}

} // namespace ReglageAnnoncesTaches

ObservateurAnnonces::ObservateurAnnonces(Branchements b) : b_(std::move(b)) {}

void ObservateurAnnonces::passe(const QDateTime &maintenant)
{
    const bool actif = b_.actif && b_.actif();
    const bool veilleuse = b_.veilleuse && b_.veilleuse();
    if (!actif && !veilleuse)
        return;
    const QList<AgentObserve> agents = b_.agents ? b_.agents(maintenant) : QList<AgentObserve>{};
    QSet<QString> presents;
    for (const AgentObserve &a : agents) {
        presents.insert(a.contexte.source.cle());
        suivi_.avancer(a.contexte, a.phase, a.exactitude, a.calme, maintenant);
    }
    // A terminal closed or a mission removed while working would otherwise hold "every agent at
    // rest" false for ever, and the night call with it.
    suivi_.garderSeulement(presents);
    if (montree_ &&
        std::any_of(montree_->besoins.cbegin(), montree_->besoins.cend(), [&](const QString &cle) {
            const auto e = suivi_.etats.constFind(cle);
            return e == suivi_.etats.cend() || e->phase != PhaseAnnonce::besoin;
        })) {
        if (b_.effacer)
            b_.effacer(montree_->texte);
        montree_.reset();
    }

    const bool occupe = b_.occupe && b_.occupe();
    const QList<EvenementAnnonce> liberes = suivi_.porte.flush(occupe, maintenant);
    if (liberes.isEmpty())
        return;
    QList<EvenementAnnonce> finis;
    for (const EvenementAnnonce &e : liberes)
        if (e.genre == EvenementAnnonce::Genre::fini)
            finis.append(e);
    if (!finis.isEmpty() && suivi_.tousAuRepos() && b_.appelerAuTelephone)
        b_.appelerAuTelephone(AnnoncesTaches::ligne(finis));
    if (!actif)
        return;
    const QString ligne = AnnoncesTaches::ligne(liberes);
    if (!ligne.isEmpty() && b_.afficher) {
        b_.afficher(ligne);
        LigneMontree montree{ligne, {}};
        for (const EvenementAnnonce &e : liberes)
            if (e.genre == EvenementAnnonce::Genre::besoin)
                montree.besoins.append(e.source.cle());
        montree_ = std::move(montree);
    }
    if (b_.surAnnonce)
        b_.surAnnonce(liberes);
}

QList<AgentObserve> ObservateurAnnonces::agentsDe(AppState &app, const QDateTime &maintenant)
{
    QList<AgentObserve> agents;
    const bool rapide = LivreurTuning::fastTest();
    const LayoutStore &geo = app.geo();
    const QString base = StateDirectory::url();
    for (const SessionTerminal &s : app.terminaux().sessions()) {
        AgentObserve a;
        a.contexte.source = {SourceAnnonce::Genre::terminal, s.sessionId};
        a.contexte.agent = s.nom;
        // A session in no scene counts as on screen, with no scene to name.
        for (const auto &scene : geo.scenes()) {
            if (scene.terminaux.contains(s.sessionId)) {
                a.contexte.scene = scene.nom;
                a.contexte.aLEcran = scene.id == geo.sceneActive();
                break;
            }
        }
        a.contexte.titre = s.titre;
        a.contexte.resume = s.resume;
        auto statut = app.statutsExacts().statut(base, s.sessionId, maintenant);
        // A question refused with Escape ends without a hook: the screen tells then, as on the card.
        if (statut == StatutExact::besoinDeVous && app.statutsExacts().besoinPerime(s.sessionId))
            statut.reset();
        const FenetreEtat ecran = app.terminaux().etatTerminal(s.sessionId, maintenant);
        // A tool whose screens are known shows its working marks while it works: a screen that
        // only moves is it starting, restarting after an answer or redrawing a menu, however
        // still it was a moment before. That is no work it could be said to have finished.
        const bool bougeSansTravail = ecran == FenetreEtat::travaille && !s.afficheTravail &&
                                      s.etatEcran != EtatEcran::travaille &&
                                      ManifestesDetection::pour(s.cli.id).verifie;
        const bool demarreEncore = CycleTerminal::estVivant(s.vie) &&
                                   ((!s.preteA && s.etatEcran == EtatEcran::inconnu) || bougeSansTravail);
        const auto [phase, exactitude] = DetecteurAnnonces::phase(statut, ecran, demarreEncore);
        a.phase = phase;
        a.exactitude = exactitude;
        a.calme = s.derniereActivite ? std::max(0.0, double(s.derniereActivite->msecsTo(maintenant)) / 1000.0)
                                     : (rapide ? 0.5 : 20.0);
        agents.append(a);
    }
    for (const Mission &m : app.missionStore().missions()) {
        AgentObserve a;
        a.contexte.source = {SourceAnnonce::Genre::mission, m.id};
        a.contexte.agent = L(QStringLiteral("La mission"));
        a.contexte.titre = m.titre;
        switch (MissionCalcul::statut(m)) {
        case EtatMission::Planifiee:
            a.phase = PhaseAnnonce::demarre;
            break;
        case EtatMission::EnCours:
            a.phase = PhaseAnnonce::travaille;
            break;
        case EtatMission::BesoinHumain:
            a.phase = PhaseAnnonce::besoin;
            break;
        default:
            a.phase = PhaseAnnonce::repos;
            break;
        }
        a.exactitude = ExactitudeAnnonce::exacte;
        a.calme = std::numeric_limits<double>::max();
        agents.append(a);
    }
    return agents;
}
