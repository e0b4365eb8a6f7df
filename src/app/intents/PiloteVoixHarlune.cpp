#include "intents/PiloteVoixHarlune.h"

#include "browser/BrancherNavigateur.h"
#include "canvas/Choregraphe.h"
#include "canvas/SourcesCanvas.h"
#include "door/PorteApplication.h"
#include "hermes/CarteChatHermes.h"
#include "hermes/PosteChatHermes.h"
#include "intents/VoixADE.h"
#include "kit/agents/SaisieTerminal.h"
#include "kit/voice/ComptesRendusHarlune.h"
#include "kit/voice/LectureDepuisPrompt.h"
#include "kit/voice/MondeVoix.h"
#include "kit/voice/RedressementDictee.h"
#include "kit/voice/TamponVoix.h"
#include "scenes/LayoutStore.h"
#include "scenes/OperationsScenes.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/SurfaceTerminal.h"
#include "terminals/TerminauxStore.h"
#include "voice/FXVocalBus.h"
#include "windows/FenetresStore.h"

#include <QSet>
#include <QUuid>

namespace {

template <class... F> struct Cas : F... {
    using F::operator()...;
};

using I = IntentionHarlune;

bool estFinie(const SessionTerminal &s)
{
    return std::holds_alternative<EtatsTerminal::Termine>(s.vie) || std::holds_alternative<EtatsTerminal::Echec>(s.vie);
}

} // namespace

PiloteVoixHarlune::PiloteVoixHarlune(AppState &app, PorteApplication &porte, VoixADE &voix, bool origineVoix)
    : app(app), porte(porte), voix(voix), origineVoix(origineVoix)
{
}

std::optional<QString> PiloteVoixHarlune::executer(const IntentionHarlune &intention)
{
    dicteeTapee = false;
    // Only an opening looks for the session it made.
    QSet<QString> avantSessions;
    if (std::holds_alternative<I::OuvrirAgent>(intention.cas))
        for (const SessionTerminal &s : app.terminaux().sessions())
            avantSessions.insert(s.sessionId);
    const auto avantVedette = app.fenetres().vedetteId();
    const auto avantAgrandie = app.fenetres().agrandieId();

    const std::optional<QString> reponse = appliquer(intention);
    if (reponse)
        voix.noterActionVocale(*reponse);

    // The window the gesture reached.
    std::optional<QString> cible;
    std::visit(Cas{
                   [&](const I::Dicter &c) {
                       if (const auto s = viser(c.agent))
                           cible = s->sessionId;
                   },
                   [&](const I::Lire &c) {
                       if (const auto s = viser(c.agent))
                           cible = s->sessionId;
                   },
                   [&](const I::Resumer &c) {
                       if (const auto s = viser(c.agent))
                           cible = s->sessionId;
                   },
                   [&](const I::OuvrirAgent &) {
                       for (const SessionTerminal &s : app.terminaux().sessions())
                           if (!avantSessions.contains(s.sessionId)) {
                               cible = s.sessionId;
                               break;
                           }
                   },
                   [&](const I::Focus &) {
                       const auto &f = app.fenetres();
                       if (f.vedetteId() && f.vedetteId() != avantVedette)
                           cible = f.vedetteId();
                       else if (f.agrandieId() && f.agrandieId() != avantAgrandie)
                           cible = f.agrandieId();
                   },
                   [](const auto &) {},
               },
               intention.cas);
    if (reponse && cible && !cible->isEmpty()) {
        FXVocalBus &bus = app.fxVocal();
        const double delai = double(bus.rangSequence * 8) / 100.0;
        bus.rangSequence = std::min(bus.rangSequence + 1, 3);
        bus.emettre({FXVocalBus::Trait{QUuid::createUuid(), FXVocalBus::SourceTrait::orbeMicro, *cible, false, delai,
                                       std::nullopt}});
    }

    // What the tutorial learns of a spoken gesture.
    const auto &observer = app.choregraphe().sources.observerBrevet;
    if (origineVoix && observer) {
        std::optional<GesteBrevet> geste;
        std::visit(Cas{
                       [&](const I::Dicter &) {
                           if (dicteeTapee)
                               geste = GesteBrevet::consigneDonnee;
                       },
                       [&](const I::Focus &) {
                           const auto &f = app.fenetres();
                           if (f.vedetteId() != avantVedette || f.agrandieId() != avantAgrandie)
                               geste = GesteBrevet::regardPorte;
                       },
                       [&](const I::OuvrirWeb &c) {
                           // Not when no page could open.
                           if (!c.externe && reponse && !c.cible.trimmed().isEmpty()
                               && !BrancherNavigateur::refusOuvrirWeb(c.cible))
                               geste = GesteBrevet::webOuvert;
                       },
                       [&](const I::Lire &) { geste = GesteBrevet::ecranLu; },
                       [&](const I::Etat &) { geste = GesteBrevet::etatDemande; },
                       [](const auto &) {},
                   },
                   intention.cas);
        if (geste)
            observer(*geste);
    }
    return reponse;
}

std::optional<QString> PiloteVoixHarlune::appliquer(const IntentionHarlune &intention)
{
    return std::visit(
        Cas{
            [&](const I::Dicter &c) -> std::optional<QString> { return dicter(c.agent, c.texte, c.valider); },
            [&](const I::Focus &c) -> std::optional<QString> {
                // Without the window manager's operation the door answers that it is not plugged in.
                const QString cible = c.cible.trimmed();
                if (!cible.isEmpty())
                    return voix.fenetres.appliquerPlan
                               ? std::optional(voix.mettreEnVedetteALaVoix(cible, PlanFenetres::PreviewAgents, false))
                               : std::nullopt;
                return voix.fenetres.basculerAgrandirFenetre ? std::optional(voix.agrandirALaVoix(std::nullopt, false))
                                                             : std::nullopt;
            },
            [&](const I::AllerScene &c) -> std::optional<QString> {
                const QString nom = c.nom.trimmed();
                if (!nom.isEmpty() && OperationsScenes::allerALaScene(app, nom))
                    return ComptesRendusHarlune::scene(app.geo().sceneCourante().libelle());
                return ComptesRendusHarlune::sceneIntrouvable(nom, app.libellesScenes());
            },
            [&](const I::OuvrirWeb &c) -> std::optional<QString> {
                return BrancherNavigateur::ouvrirWeb(app, c.cible, c.externe);
            },
            [&](const I::OuvrirAgent &c) -> std::optional<QString> {
                const auto cli = PorteApplication::cliNomme(c.cli);
                // With a host, the folder is one on that host.
                if (!c.hote.trimmed().isEmpty()) {
                    const QString dossier = c.dossier.trimmed();
                    return porte.ouvrirTerminalSurHoteALaVoix(cli, c.hote.trimmed(), false,
                                                              dossier.isEmpty() ? std::nullopt
                                                                                : std::optional(dossier));
                }
                if (!c.dossier.trimmed().isEmpty())
                    return porte.ouvrirTerminalDansDossierALaVoix(cli, c.dossier.trimmed(), false);
                return porte.ouvrirTerminalALaVoix(cli, false);
            },
            [&](const I::Lire &c) -> std::optional<QString> { return lire(c.agent, c.depuisPrompt); },
            [&](const I::Resumer &c) -> std::optional<QString> {
                const QString nom = c.agent.trimmed();
                return app.posteTerminaux().resumerTerminalALaVoix(nom.isEmpty() ? std::nullopt : std::optional(nom),
                                                                   false);
            },
            [&](const I::Repli &) -> std::optional<QString> { return std::nullopt; },
            [&](const I::Verdict &) -> std::optional<QString> { return std::nullopt; },
            [&](const I::Inconnue &c) -> std::optional<QString> { return ComptesRendusHarlune::inconnue(c.nom); },
            [&](const I::Etat &) -> std::optional<QString> {
                return ComptesRendusHarlune::etat(monde ? *monde : app.mondeVoix());
            },
        },
        intention.cas);
}

QStringList PiloteVoixHarlune::nomsConnus() const
{
    return voix.sessionsConnues();
}

std::optional<SessionTerminal> PiloteVoixHarlune::viser(const QString &nom) const
{
    const QString dit = nom.trimmed();
    if (!dit.isEmpty())
        return app.terminaux().terminalNomme(dit);
    QStringList ids;
    for (const SessionTerminal &s : app.terminaux().sessions())
        ids << s.sessionId;
    if (ids.isEmpty())
        return std::nullopt;
    QString choisi = ids.last();
    if (const auto focus = app.fenetres().focusId(); focus && ids.contains(*focus))
        choisi = *focus;
    else if (const auto regard = app.terminaux().dernierRegarde(); regard && ids.contains(*regard))
        choisi = *regard;
    return app.terminaux().session(choisi);
}

QString PiloteVoixHarlune::introuvable(const QString &nom) const
{
    const QString dit = nom.trimmed();
    if (dit.isEmpty())
        return ComptesRendusHarlune::aucunAgentRegarde();
    return ComptesRendusHarlune::agentIntrouvable(dit, nomsConnus());
}

QString PiloteVoixHarlune::dicter(const QString &dit, const QString &brut, bool valider)
{
    QString texte = SaisieTerminal::nettoyer(brut);
    if (texte.isEmpty())
        return ComptesRendusHarlune::rienADicter();
    QString agent = dit;
    const RedressementDictee r = RedressementDictee::redresser(texte, nomsConnus());
    if (const auto *vers = std::get_if<RedressementDictee::Vers>(&r.cas)) {
        agent = vers->agent;
        texte = vers->texte;
    } else if (const auto *clarifier = std::get_if<RedressementDictee::Clarifier>(&r.cas)) {
        return ComptesRendusHarlune::agentIntrouvable(clarifier->entendu, nomsConnus());
    }
    // A chat card of that name takes the text before any terminal is aimed.
    if (const QString nom = agent.trimmed(); !nom.isEmpty())
        if (CarteChatHermes *carte = PosteChatHermes::carteChatNommee(app, nom))
            return dicterAUneConversation(carte, texte);
    const auto session = viser(agent);
    if (!session)
        return introuvable(agent);
    if (estFinie(*session))
        return Lf(QStringLiteral("La session %@ est terminée."), session->nom);
    // A question on its screen holds the text (shown on its card) until it has been answered.
    const ResultatEnvoi r2 = app.posteTerminaux().livrerAuTerminal(
        session->sessionId, texte, NaturesLivraison::Collage{valider}, false, app.horloge().maintenant());
    // The reason goes with it: without it the user cannot tell what to change.
    if (const auto *refus = std::get_if<ResultatsEnvoi::Refuse>(&r2))
        return Lf(QStringLiteral("Rien n'est parti chez %@ — %@."), session->nom, refus->raison);
    // Queued, not typed: it is not "sent" yet.
    if (const auto *file = std::get_if<ResultatsEnvoi::EnFile>(&r2))
        return app.posteTerminaux().phraseEnAttente(file->id, app.horloge().maintenant());
    dicteeTapee = true;
    return ComptesRendusHarlune::dicte(session->nom, valider);
}

QString PiloteVoixHarlune::dicterAUneConversation(CarteChatHermes *carte, const QString &texte)
{
    const auto envoi = PosteChatHermes::de(app).poserEtEnvoyer(carte, texte);
    switch (envoi) {
    case PosteChatHermes::EnvoiChat::vide:
        return ComptesRendusHarlune::rienADicter();
    case PosteChatHermes::EnvoiChat::envoye:
        dicteeTapee = true;
        return Lf(QStringLiteral("C'est parti chez %@, sur %@. La réponse s'affichera sur sa carte."), carte->nom(),
                  carte->hote()->nom);
    case PosteChatHermes::EnvoiChat::sansHote:
    case PosteChatHermes::EnvoiChat::occupe:
        break;
    }
    return PosteChatHermes::refusEnvoiNomme(envoi, *carte);
}

QString PiloteVoixHarlune::lire(const QString &agent, bool depuisPrompt)
{
    const auto session = viser(agent);
    if (!session)
        return introuvable(agent);
    const auto surface = app.terminaux().surface(session->sessionId);
    if (!surface)
        return Lf(QStringLiteral("Je n'ai pas d'écran pour %@."), session->nom);
    app.terminaux().setDernierRegarde(session->sessionId);
    const QString tout = surface->tampon();
    auto aLire = [](const QString &t) { return TamponVoix::aLire(t, TamponVoix::lignesMax, TamponVoix::caracteresMax); };
    if (!depuisPrompt)
        return ComptesRendusHarlune::lecture(session->nom, aLire(tout));
    if (const auto depuis = LectureDepuisPrompt::depuis(tout, session->ancrePrompt))
        return ComptesRendusHarlune::lectureDepuisPrompt(session->nom, aLire(*depuis));
    return ComptesRendusHarlune::lectureSansRepere(session->nom, aLire(tout));
}
