#include "intents/VoixADE.h"

#include "aviary/DocumentMD.h"
#include "aviary/OperationsDocuments.h"
#include "background/JobsRunner.h"
#include "background/JobsStore.h"
#include "background/RelaisRunner.h"
#include "background/VeilleWatch.h"
#include "background/Veilleuse.h"
#include "brains/Brain.h"
#include "browser/BrancherNavigateur.h"
#include "browser/BrowserStore.h"
#include "canvas/Choregraphe.h"
#include "door/PorteApplication.h"
#include "files/voix/VoixFichiers.h"
#include "focus/OperationsAmbiance.h"
#include "hermes/CarteChatHermes.h"
#include "hermes/PosteChatHermes.h"
#include "hosts/HotesStore.h"
#include "integrations/SuiviLinear.h"
#include "intents/CapacitesCatalogue.h"
#include "intents/CerveauxVoix.h"
#include "intents/CrewName.h"
#include "intents/Intents.h"
#include "intents/MissionsVoix.h"
#include "intents/PlanPropose.h"
#include "intents/RapportsParles.h"
#include "intents/SkillsVoix.h"
#include "intents/SourcesMonde.h"
#include "intents/TireurIntentions.h"
#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"
#include "kit/voice/CorrectionVecue.h"
#include "memory/MemoireCrew.h"
#include "memory/SkillsStore.h"
#include "missions/ApprobationsEtat.h"
#include "missions/MissionActions.h"
#include "missions/MissionCalcul.h"
#include "missions/MissionRunner.h"
#include "missions/MissionStore.h"
#include "missions/RepriseFenetree.h"
#include "missions/TemplateTravail.h"
#include "orchestrator/Agents.h"
#include "orchestrator/Orchestrator.h"
#include "orchestrator/ResumesCrew.h"
#include "platform/UserDefaults.h"
#include "scenes/CommandesFocus.h"
#include "scenes/LayoutStore.h"
#include "scenes/OperationsRecettes.h"
#include "scenes/OperationsScenes.h"
#include "scenes/ScenesDistantes.h"
#include "scenes/TuilesStore.h"
#include "scenes/TuilesUtilitaires.h"
#include "settings/ThemeApplique.h"
#include "shell/AgentFeedStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/EntreeDemandes.h"
#include "state/HudStore.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "voice/FXVocalBus.h"
#include "voice/MainsLibres.h"
#include "voice/ParoleReelle.h"
#include "voice/VoiceEngine.h"
#include "windows/FenetresStore.h"
#include "windows/OperationsFenetres.h"
#include "windows/StageFenetres.h"

#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <concepts>
#include <utility>

namespace {

// A document whose file has not taken its latest text.
bool enAttenteDuDisque(const FenetreDoc &d)
{
    return d.modifie && !d.url.isEmpty();
}

using I = IntentADE;

QString idFenetre(AgentKind kind)
{
    return QStringLiteral("fen.") + toRaw(kind);
}

template <class T, class... U>
concept UnDe = (std::same_as<T, U> || ...);

bool estMotAnnuler(const QString &texte)
{
    static const QStringList mots{QStringLiteral("annule"), QStringLiteral("annuler"),
                                  QStringLiteral("annule ca"), QStringLiteral("reviens")};
    return mots.contains(Intents::plier(texte));
}

} // namespace

VoixADE::VoixADE(AppState &app, PorteApplication &porte) : app(app), porte(porte)
{
    // The window manager's operations.
    fenetres.ouvrirFenetre = [&app](AgentKind k, const QString &raison) {
        OperationsFenetres::ouvrirFenetre(app, k, raison);
    };
    fenetres.fermerFenetre = [&app](AgentKind k) { OperationsFenetres::fermerFenetre(app, k); };
    fenetres.fermerToutesLesFenetres = [&app] { OperationsFenetres::fermerToutesLesFenetres(app); };
    fenetres.retournerFenetre = [&app](AgentKind k) { OperationsFenetres::retournerFenetre(app, k); };
    fenetres.retournerToutesLesFenetres = [&app] { OperationsFenetres::retournerToutesLesFenetres(app); };
    fenetres.retournerTousLesTerminaux = [&app] { app.terminaux().retournerTousLesTerminaux(); };
    fenetres.appliquerPlan = [&app](PlanFenetres plan, const std::optional<QString> &vedette) {
        OperationsFenetres::appliquerPlan(app, plan, vedette);
    };
    fenetres.activerPlanAuto = [&app] { OperationsFenetres::activerPlanAuto(app); };
    fenetres.basculerSelecteurPlan = [&app](std::optional<bool> v) {
        OperationsFenetres::basculerSelecteurPlan(app, v);
    };
    fenetres.basculerVoliere = [&app](std::optional<bool> v) { OperationsFenetres::basculerVoliere(app, v); };
    fenetres.entrerSurLeStage = [&app](const std::optional<QString> &id) {
        return StageFenetres::entrerSurLeStage(app, id);
    };
    fenetres.sortirDuStage = [&app] { return StageFenetres::sortirDuStage(app); };
    fenetres.basculerAgrandirFenetre = [&app](const QString &id) {
        StageFenetres::basculerAgrandirFenetre(app, id);
    };
    fenetres.restaurerLesFenetres = [&app] { StageFenetres::restaurerLesFenetres(app); };
}

QString VoixADE::phrasePasEncore()
{
    return L(QStringLiteral("Ça, je ne sais pas encore le faire ici."));
}

void VoixADE::dire(const QString &phrase)
{
    if (!phrase.isEmpty())
        app.say(phrase);
}

QStringList VoixADE::sessionsConnues() const
{
    return app.terminaux().noms() + app.posteTerminaux().crochets.nomsCartesChat();
}

QStringList VoixADE::scenesConnues() const
{
    QStringList noms;
    for (const SceneWorkspace &s : app.geo().scenes())
        noms << s.nom;
    return noms;
}

// ---------------------------------------------------------------- the request

void VoixADE::traiter(const QString &texte, std::function<void()> fin)
{
    dansUnePhrase = false;
    repliEnVol = false;
    finDuTour = std::move(fin);
    gerer(texte);
    if (!repliEnVol && finDuTour)
        std::exchange(finDuTour, nullptr)();
}

void VoixADE::gerer(const QString &brut)
{
    const QString texte = ParoleReelle::homophonesCuits(ParoleReelle::sansDisfluences(brut)).trimmed();
    if (!dansUnePhrase)
        app.fxVocal().rangSequence = 0;
    if (texte == brut.trimmed())
        app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Demande : « %@ »"), texte));
    else
        app.addHistory(QStringLiteral("•"),
                       Lf(QStringLiteral("Demande : « %@ » (entendu : « %@ »)"), texte, brut));

    // An undo word while a confirmation can still be undone.
    if (app.hud().toastUndoLabel() && estMotAnnuler(texte)) {
        app.performToastUndo();
        return;
    }

    // Wake-word listening is switched on and off by voice, and the request ends there.
    if (MainsLibres::traiterCommande(app, texte))
        return;

    const QStringList sessions = sessionsConnues();
    const QStringList scenes = scenesConnues();
    const QStringList consignes = Intents::decouperConsignes(texte, sessions, scenes);
    if (!consignes.isEmpty()) {
        if (consignes.size() > 1)
            app.addHistory(QStringLiteral("•"),
                           Lf(QStringLiteral("%lld consignes, dans l'ordre."), qint64(consignes.size())));
        const bool avant = dansUnePhrase;
        dansUnePhrase = true;
        for (const QString &consigne : consignes)
            gerer(consigne);
        dansUnePhrase = avant;
        return;
    }

    if (const auto intent = Intents::ade(texte, sessions, scenes, app.hotes().noms(),
                                         VoixFichiers::fichiersAuRegardNoms(app))) {
        const InstantaneVocal avant = instantaneVocal();
        executerIntentADEBrut(*intent);
        signalerCausalite(*intent, avant);
        return;
    }

    // Nothing took the request: a small model may, when one is set up.
    if (!dansUnePhrase && ReglageMoteurIntentions::actif() && TireurIntentions::cerveau()) {
        auto annule = std::make_shared<bool>(false);
        app.entree().annulation = [annule] { *annule = true; };
        repliEnVol = true;
        repli(texte, annule, finDuTour.prendre());
        return;
    }
    incompris(texte);
}

void VoixADE::incompris(const QString &texte)
{
    app.addHistory(QStringLiteral("✕"),
                   Lf(QStringLiteral("Pas compris : « %@ »"), Graphemes::debut(texte, 60)));
    dire(CapacitesCatalogue::enonceIncompris(CapacitesCatalogue::sections(app.capacitesEtat())));
    app.setCapacitesVisible(true);
}

QCoro::Task<void> VoixADE::repli(QString texte, std::shared_ptr<bool> annule, std::function<void()> fin)
{
    QPointer<AppState> garde(&app);
    // In the long conversation the microphone stays open: the phrase may not be meant for us.
    const auto *voixEngine = dynamic_cast<const VoiceEngine *>(&app.parole());
    const AdresseVoix adresse =
        voixEngine && voixEngine->enConversation() ? AdresseVoix::microOuvert : AdresseVoix::pressionTouche;
    const auto verdict = co_await TireurIntentions::traduire(app, texte, adresse);
    // A newer request cancelled this one: its answer is dropped.
    if (!garde || *annule)
        co_return;
    if (!(verdict && TireurIntentions::executer(app, porte, *this, *verdict, adresse)))
        incompris(texte);
    if (fin)
        fin();
}

// ---------------------------------------------------------------- the snapshot

InstantaneVocal VoixADE::instantaneVocal() const
{
    InstantaneVocal s;
    const FenetresStore &f = app.fenetres();
    for (const QString &id : f.idsOrdonnes())
        s.tuiles.insert(id);
    for (const SessionTerminal &t : app.terminaux().sessions())
        s.sessions.insert(t.sessionId);
    s.agrandieId = f.agrandieId();
    s.stageId = f.stageId();
    s.vedetteId = f.vedetteId();
    s.voliereVisible = f.voliereVisible();
    const QVariant cerveau = UserDefaults::valeur(QStringLiteral("brainChoice"));
    if (cerveau.isValid() && !cerveau.isNull())
        s.cerveau = cerveau.toString();
    s.centres = app.geo().positions();
    for (const Skill &k : app.memoireCrew().skillsStore().skills())
        s.skills.insert(k.id, k.active);
    for (const JobRecurrent &j : app.jobs().jobs())
        s.jobs.insert(j.id, j.actif);
    return s;
}

// ---------------------------------------------------------------- the executor

struct VoixADE::Executeur {
    VoixADE &v;
    AppState &app;
    FenetresVoix &f;
    bool pasEncore = false;

    void dire(const QString &phrase) { v.dire(phrase); }
    void observerBrevet(GesteBrevet geste)
    {
        if (const auto &observer = app.choregraphe().sources.observerBrevet)
            observer(geste);
    }
    template <class F> bool branche(const F &operation)
    {
        if (operation)
            return true;
        pasEncore = true;
        dire(phrasePasEncore());
        return false;
    }

    // ---- Music, themes and ambiances: each operation answers itself.
    void operator()(const I::Musique &c) { CommandesFocus::commandeMusique(app, c.commande); }
    void operator()(const I::ChoisirTheme &c) { ThemeApplique::appliquerThemeNomme(app, c.nom); }
    void operator()(const I::ChoisirAmbiance &c)
    {
        if (const auto a = Ambiance::parId(c.id))
            OperationsAmbiance::appliquerAmbiance(app, *a);
    }
    void operator()(const I::QuitterAmbiance &) { OperationsAmbiance::quitterAmbiance(app); }
    void operator()(const I::EpinglerMusiqueAmbiance &)
    {
        OperationsAmbiance::epinglerMusiqueALAmbiance(app);
    }

    // ---- The remote agent.
    void operator()(const I::ParlerAHermes &c) { PosteChatHermes::de(app).parlerAHermesALaVoix(c.texte); }

    // ---- An agent's files.
    void operator()(const I::OuvrirFichiers &c) { VoixFichiers::ouvrirFichiersALaVoix(app, c.nom); }
    void operator()(const I::DireFichiers &c) { VoixFichiers::direFichiersALaVoix(app, c.nom); }
    void operator()(const I::OuvrirFichierNomme &c) { VoixFichiers::ouvrirFichierNommeALaVoix(app, c.nom); }
    void operator()(const I::EpinglerFichier &) { VoixFichiers::epinglerApercuFichier(app); }

    // ---- Documents.
    void operator()(const I::CreerDocument &c) { OperationsDocuments::creerDocumentNomme(app, c.nom); }
    void operator()(const I::EcrireDocument &c) { OperationsDocuments::ecrireDansDocument(app, c.texte); }
    void operator()(const I::AjouterTaches &c) { OperationsDocuments::ajouterTachesDocument(app, c.taches); }
    void operator()(const I::LireDocument &) { OperationsDocuments::lireDocumentAVoixHaute(app); }
    void operator()(const I::OuvrirDocument &)
    {
        // Without a view there is no panel to pick the file in.
        if (!OperationsDocuments::ouvrirDocumentParPanneau(app)) {
            pasEncore = true;
            dire(phrasePasEncore());
        }
    }
    void operator()(const I::EnvoyerReferences &c)
    {
        OperationsDocuments::envoyerReferencesDocument(app, c.envois, c.cocher);
    }
    void operator()(const I::FermerDocument &)
    {
        const auto d = OperationsDocuments::docFocus(app);
        if (!d) {
            dire(L(QStringLiteral("Aucun document n'est ouvert.")));
            return;
        }
        if (OperationsDocuments::fermerDocument(app, d->docId))
            dire(Lf(QStringLiteral("Document %@ refermé."), d->titre));
    }

    // ---- Windows, plans and stage.
    void operator()(const I::OuvrirFenetre &c)
    {
        if (!branche(f.ouvrirFenetre))
            return;
        f.ouvrirFenetre(c.kind, QStringLiteral("voix-fenetre"));
        dire(Lf(QStringLiteral("Fenêtre de %@ ouverte."), crewName(c.kind)));
    }
    void operator()(const I::FermerFenetre &c)
    {
        if (!c.kind) {
            if (app.fenetres().fenetres().isEmpty())
                return dire(L(QStringLiteral("Aucune fenêtre ouverte.")));
            if (!branche(f.fermerToutesLesFenetres))
                return;
            f.fermerToutesLesFenetres();
            return dire(L(QStringLiteral("Fenêtres refermées.")));
        }
        if (!app.fenetres().estOuverte(*c.kind))
            return dire(Lf(QStringLiteral("La fenêtre de %@ n'est pas ouverte."), crewName(*c.kind)));
        if (!branche(f.fermerFenetre))
            return;
        f.fermerFenetre(*c.kind);
        dire(Lf(QStringLiteral("Fenêtre de %@ réduite."), crewName(*c.kind)));
    }
    void operator()(const I::FermerTout &c)
    {
        if (const auto phrase = v.porte.fermerToutALaPorte(c.sauf, false))
            dire(*phrase);
    }
    void operator()(const I::RetournerFenetres &c)
    {
        if (app.fenetres().fenetres().isEmpty() && app.terminaux().sessions().isEmpty())
            return dire(L(QStringLiteral("Aucune fenêtre à retourner.")));
        if (!c.kind) {
            if (!branche(f.retournerToutesLesFenetres) || !branche(f.retournerTousLesTerminaux))
                return;
            f.retournerToutesLesFenetres();
            f.retournerTousLesTerminaux();
            return;
        }
        if (branche(f.retournerFenetre))
            f.retournerFenetre(*c.kind);
    }
    void operator()(const I::AgrandirFenetre &c)
    {
        if (branche(f.basculerAgrandirFenetre))
            v.agrandirALaVoix(c.nom, true);
    }
    void operator()(const I::RestaurerFenetres &)
    {
        if (!app.fenetres().agrandieId())
            return dire(L(QStringLiteral("Aucune fenêtre n'est agrandie.")));
        if (!branche(f.restaurerLesFenetres))
            return;
        f.restaurerLesFenetres();
        dire(L(QStringLiteral("Je remets les fenêtres en place.")));
    }
    void operator()(const I::ChoisirPlan &c)
    {
        if (!branche(f.appliquerPlan))
            return;
        f.appliquerPlan(c.plan, std::nullopt);
        app.showToast(PlansFenetres::libelle(c.plan));
        dire(Lf(QStringLiteral("%@ — %@."), PlansFenetres::libelle(c.plan), PlansFenetres::detail(c.plan)));
    }
    void operator()(const I::Organiser &)
    {
        if (app.fenetres().idsOrdonnes().isEmpty())
            return dire(L(QStringLiteral("Aucune fenêtre à organiser.")));
        if (!branche(f.activerPlanAuto) || !branche(f.basculerSelecteurPlan))
            return;
        f.activerPlanAuto();
        f.basculerSelecteurPlan(true);
        dire(L(QStringLiteral("C'est rangé — grille, colonnes, scène ou aperçu, au choix.")));
    }
    void operator()(const I::PlanAuto &)
    {
        if (!branche(f.activerPlanAuto))
            return;
        f.activerPlanAuto();
        app.showToast(L(QStringLiteral("Auto")));
        dire(L(QStringLiteral("Auto — je choisis le meilleur layout pour le nombre de fenêtres.")));
    }
    void operator()(const I::MettreEnVedette &c)
    {
        if (branche(f.appliquerPlan))
            v.mettreEnVedetteALaVoix(c.nom, PlanFenetres::Scene, true);
    }
    void operator()(const I::StageLentille &c)
    {
        if (branche(f.entrerSurLeStage))
            v.mettreSurLeStageALaVoix(c.nom, true);
    }
    void operator()(const I::SortirDuStage &)
    {
        if (!app.fenetres().stageId())
            return dire(L(QStringLiteral("On n'est pas sur le stage.")));
        if (!branche(f.sortirDuStage))
            return;
        f.sortirDuStage();
        dire(L(QStringLiteral("Je retire le stage — le canvas n'a pas bougé.")));
    }
    void operator()(const I::Voliere &)
    {
        if (!branche(f.basculerVoliere))
            return;
        f.basculerVoliere(true);
        dire(v.ligneVoliere());
    }
    void operator()(const I::MontrerAgent &c)
    {
        app.setScene(Scenes::AgentWork{c.kind}, QStringLiteral("voix-agent"));
        dire(v.ligneAgent(c.kind));
    }
    // The scribe gets the order's own payload: a compound request's other orders are not facts.
    void operator()(const I::Retenir &c) { memoire(QStringLiteral("retiens que ") + c.texte); }
    void operator()(const I::ChercherMemoire &c) { memoire(c.sujet); }
    void memoire(const QString &demande)
    {
        AppState &etat = app;
        app.orchestrator().enqueue(AgentKind::Scribe, QStringLiteral("→ Mémoire"),
                                   [&etat, demande]() -> QCoro::Task<void> {
                                       Agents agents(etat);
                                       co_await agents.runScribe(demande);
                                   });
    }
    // ---- Skills, lessons and brains.
    void operator()(const I::CreerSkill &c)
    {
        QString nom = c.nom;
        if (nom.isEmpty())
            if (const std::optional<Mission> m = MissionsVoix::missionARegarder(app))
                nom = m->titre;
        if (nom.isEmpty())
            nom = L(QStringLiteral("procédure"));
        creerSkill(app, nom);
    }
    static QCoro::Task<void> creerSkill(AppState &app, QString nom)
    {
        QPointer<AppState> garde(&app);
        const std::optional<Skill> skill = co_await app.memoireCrew().creerSkillDepuisProcedure(nom);
        if (!garde)
            co_return;
        garde->say(
            skill ? Lf(QStringLiteral("Skill « %@ » créée, désactivée. Dites « active la skill %@ » pour la "
                                      "mettre en service."),
                       skill->nom, skill->nom)
                  : L(QStringLiteral("Je n'ai pas de procédure assez claire à ranger en skill.")));
    }
    void operator()(const I::BasculerSkill &c) { SkillsVoix::basculerSkillNommee(app, c.nom, c.actif); }
    void operator()(const I::ApprisCetteNuit &)
    {
        MemoireCrew &memoire = app.memoireCrew();
        memoire.relireLecons();
        const std::optional<QString> ligne = AnnonceADE::revueLecons(int(memoire.leconsAffichees().size()));
        if (!ligne)
            return dire(L(QStringLiteral("Je n'ai retenu aucune leçon pour l'instant.")));
        memoire.showMemoireCard(L(QStringLiteral("leçons")));
        app.addHistory(QStringLiteral("•"), *ligne);
        dire(*ligne);
        app.revueSujet = QStringLiteral("lecons");
        app.revueProposeeA = app.horloge().maintenant();
    }
    void operator()(const I::BasculerCerveau &c)
    {
        UserDefaults::ouvrir()->setValue(QStringLiteral("brainChoice"), c.nom);
        app.refreshBrainStatuses();
        app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Cerveau : %@"), c.nom));
        dire(Lf(QStringLiteral("Je passe par %@."), c.nom));
    }
    void operator()(const I::CerveauCourant &) { direEtNoter(CerveauxVoix::ligneCerveauCourant(app)); }
    void operator()(const I::QuotasRestants &) { direEtNoter(CerveauxVoix::ligneQuotas(app)); }
    void direEtNoter(const QString &ligne)
    {
        app.addHistory(QStringLiteral("•"), ligne);
        dire(ligne);
    }
    void operator()(const I::QueFaitAgent &c)
    {
        const QString activite = app.orchestrator().resumes().ligneVivante(c.kind);
        app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("%@ — %@"), crewName(c.kind), activite));
        dire(Lf(QStringLiteral("%@ : %@"), crewName(c.kind), activite));
    }
    void operator()(const I::EnvoyerAAgent &c)
    {
        if (Pliage::rognerEspacesTabs(c.texte).isEmpty())
            return dire(L(QStringLiteral("Vous ne m'avez pas dit quoi lui envoyer.")));
        if (f.ouvrirFenetre)
            f.ouvrirFenetre(c.kind, QStringLiteral("voix-dispatch"));
        app.addHistory(QStringLiteral("⟳"),
                       Lf(QStringLiteral("→ %@ : %@"), crewName(c.kind), Graphemes::debut(c.texte, 80)));
        RouteDecision decision;
        decision.agent = c.kind;
        decision.intent = QStringLiteral("dispatch");
        AppState &etat = app;
        app.orchestrator().enqueue(c.kind, QStringLiteral("→ ") + crewName(c.kind),
                                   [&etat, decision, texte = c.texte]() -> QCoro::Task<void> {
                                       Agents agents(etat);
                                       co_await agents.run(decision.agent, texte, decision);
                                   });
        observerBrevet(GesteBrevet::consigneDonnee);
        dire(Lf(QStringLiteral("C'est parti pour %@."), crewName(c.kind)));
    }

    // ---- Terminals and agents.
    void operator()(const I::OuvrirTerminal &c) { v.porte.ouvrirTerminalALaVoix(c.cli, true); }
    void operator()(const I::OuvrirTerminalSurHote &c)
    {
        v.porte.ouvrirTerminalSurHoteALaVoix(c.cli, c.hote, true);
    }
    void operator()(const I::OuvrirTerminalDansDossier &c)
    {
        v.porte.ouvrirTerminalDansDossierALaVoix(c.cli, c.dossier, true);
    }

    // ---- Scenes.
    void operator()(const I::AllerScene &c)
    {
        if (OperationsScenes::allerALaScene(app, c.nom))
            dire(Lf(QStringLiteral("Scène %@."), app.geo().sceneCourante().libelle()));
        else
            dire(Lf(QStringLiteral("Je ne trouve aucune scène nommée %@."), c.nom));
    }
    void operator()(const I::NouvelleSceneLocale &c)
    {
        OperationsScenes::nouvelleSceneLocaleALaVoix(app, c.nom);
    }
    void operator()(const I::FermerTerminal &c) { v.fermerTerminalALaVoix(c.nom); }
    // Scenes on a host. An unknown host is answered by the scene operation itself.
    void operator()(const I::NouvelleSceneDistante &c)
    {
        if (!ScenesDistantes::de(app).nouvelleSceneDistante(c.hote, c.dossier))
            return;
        dire(c.dossier ? Lf(QStringLiteral("Scène sur %@, dans %@."), c.hote, *c.dossier)
                       : Lf(QStringLiteral("Scène sur %@."), c.hote));
    }
    void operator()(const I::ResumerTerminal &c) { app.posteTerminaux().resumerTerminalALaVoix(c.nom, true); }
    void operator()(const I::ReglerIndicatifs &c)
    {
        const ReponsePorte r = v.porte.nommagePorte(c.noms);
        if (r.spoken_text)
            dire(*r.spoken_text);
        else if (r.error)
            dire(*r.error);
        else
            dire(L(QStringLiteral("Les indicatifs n'ont pas changé.")));
    }
    void operator()(const I::EnvoyerANomme &c)
    {
        // A chat card of that name takes the text before any terminal of the same name.
        if (CarteChatHermes *carte = PosteChatHermes::carteChatNommee(app, c.nom)) {
            const auto envoi = PosteChatHermes::de(app).poserEtEnvoyer(carte, c.texte);
            if (envoi == PosteChatHermes::EnvoiChat::envoye)
                return dire(
                    Lf(QStringLiteral("C'est parti chez %@, sur %@."), carte->nom(), carte->hote()->nom));
            return dire(PosteChatHermes::refusEnvoiNomme(envoi, *carte));
        }
        const auto s = app.terminaux().terminalNomme(c.nom);
        if (!s)
            return dire(Lf(QStringLiteral("Je ne trouve aucune session nommée %@."), c.nom));
        // An order is a prompt: pasted as it is, then submitted. Only file paths are inserted.
        // Its first step says nothing aloud: the answer below is the one sentence heard.
        const ResultatEnvoi r = app.posteTerminaux().livrerAuTerminal(
            s->sessionId, c.texte, NaturesLivraison::Collage{.avecRetour = true}, false,
            app.horloge().maintenant());
        if (const auto *refus = std::get_if<ResultatsEnvoi::Refuse>(&r)) {
            v.confirmationEnvoi = QString();
            return dire(Lf(QStringLiteral("Rien n'est parti chez %@ — %@."), s->nom, refus->raison));
        }
        if (const auto *file = std::get_if<ResultatsEnvoi::EnFile>(&r)) {
            // Held behind a question, a start or another text: it waits, it was not sent.
            v.confirmationEnvoi = Lf(QStringLiteral("En attente chez %@"), s->nom);
            return dire(app.posteTerminaux().phraseEnAttente(file->id, app.horloge().maintenant()));
        }
        v.confirmationEnvoi = Lf(QStringLiteral("Envoyé à %@"), s->nom);
        if (!Pliage::rognerEspacesTabs(c.texte).isEmpty())
            observerBrevet(GesteBrevet::consigneDonnee);
        dire(Lf(QStringLiteral("C'est parti chez %@."), s->nom));
    }

    // ---- Missions, tasks and approvals.
    void operator()(const I::LancerMission &c)
    {
        QPointer<AppState> etat(&app);
        const QString texte = c.texte;
        app.orchestrator().enqueue(AgentKind::Chef, QStringLiteral("→ Chef"),
                                   [etat, texte]() -> QCoro::Task<void> {
                                       if (!etat)
                                           co_return;
                                       Agents agents(*etat);
                                       RouteDecision decision;
                                       decision.agent = AgentKind::Chef;
                                       decision.intent = QStringLiteral("mission");
                                       co_await agents.runMission(texte, decision, true);
                                   });
    }
    void operator()(const I::LancerTemplate &c)
    {
        const Intents::NomTemplate nom = Intents::extraireNomTemplate(c.texte);
        const std::optional<TemplateTravail> modele = TemplateTravail::trouver(nom.nom);
        if (!modele)
            return dire(Lf(QStringLiteral("Template inconnu : %@."), nom.nom));
        QPointer<AppState> etat(&app);
        VoixADE *voix = &v;
        app.orchestrator().enqueue(
            AgentKind::Chef, QStringLiteral("→ Chef"),
            [etat, voix, modele = *modele, demande = nom.demande]() -> QCoro::Task<void> {
                if (!etat)
                    co_return;
                const Mission m = modele.instantier(demande);
                proposerPlan(*etat, m);
                voix->dire(Lf(QStringLiteral("Template %@ : %lld étapes en chaîne. Je pars ?"), modele.nom,
                              qint64(m.taches.size())));
            });
    }
    void operator()(const I::AnnulerTache &c) { MissionsVoix::annulerTacheNommee(app, c.nom); }
    void operator()(const I::RefuserAvecRaison &c)
    {
        MissionsVoix::refuserAvecRaison(app, c.motif, c.raison);
    }
    // ---- Recurring jobs and relays.
    void operator()(const I::CreerJob &c) { OperationsJobs::creerJob(app, c.titre, c.planning); }
    void operator()(const I::BasculerJob &c) { OperationsJobs::basculerJobNomme(app, c.nom, c.actif); }
    void operator()(const I::TirerJob &c) { OperationsJobs::tirerJobNomme(app, c.nom); }
    void operator()(const I::CreerRelais &c) { OperationsRelais::poserRelais(app, c.relais); }
    void operator()(const I::AnnulerRelais &c) { OperationsRelais::annulerRelais(app, c.nom); }
    void operator()(const I::MontrerRelais &) { OperationsRelais::montrerRelais(app); }
    // ---- The night.
    void operator()(const I::RaconterVeille &) { Veilleuse::raconteLaNuit(app); }
    void operator()(const I::AllerDormir &) { app.veilleWatch().commandeVeille(); }
    void operator()(const I::ApprobationLot &c)
    {
        if (app.approbations().attentes().isEmpty())
            return dire(L(QStringLiteral("Rien n'attend votre feu vert.")));
        trancherLotApprobations(app, c.regle);
    }
    void operator()(const I::ApprobationsEnAttente &)
    {
        const std::optional<QString> revue = AnnonceADE::revueApprobations(app.approbations().attentes());
        if (!revue)
            return dire(L(QStringLiteral("Rien n'attend votre feu vert.")));
        if (f.basculerVoliere)
            f.basculerVoliere(true);
        app.addHistory(QStringLiteral("✻"), *revue);
        dire(*revue);
        app.revueSujet = QStringLiteral("approbations");
        app.revueProposeeA = app.horloge().maintenant();
    }
    void operator()(const I::MontrerTacheEnFenetre &c)
    {
        const std::optional<TacheCrew> t = tacheAMontrer(app, c.nom);
        if (!t)
            return dire(L(QStringLiteral("Aucune étape n'a de session à montrer pour l'instant.")));
        montrerTacheEnFenetre(app, t->id);
    }
    void operator()(const I::ContinuerMission &) { reprendre(); }
    void operator()(const I::ReprendreMission &) { reprendre(); }
    void reprendre()
    {
        const std::optional<Mission> m = MissionsVoix::missionARegarder(app);
        if (!m) {
            app.addHistory(QStringLiteral("•"), L(QStringLiteral("Aucune mission en cours.")));
            return dire(L(QStringLiteral("Aucune mission en cours.")));
        }
        if (m->attenteValidation)
            return validerPlanPropose(app, m->id);
        app.addHistory(QStringLiteral("⟳"), Lf(QStringLiteral("Reprise de la mission : %@"), m->titre));
        reprendreMission(app, m->id);
    }
    void operator()(const I::SuspendreMission &)
    {
        const std::optional<Mission> m = MissionsVoix::missionARegarder(app);
        if (!m) {
            app.addHistory(QStringLiteral("•"), L(QStringLiteral("Aucune mission en cours.")));
            return dire(L(QStringLiteral("Aucune mission en cours.")));
        }
        QStringList actives;
        for (const TacheCrew &t : m->taches)
            if (t.etat == EtatTache::Active)
                actives << t.id;
        if (actives.isEmpty())
            return dire(L(QStringLiteral("Rien n'est en train de tourner.")));
        for (const QString &id : std::as_const(actives))
            app.missionRunner().suspendre(id, m->id, {});
        dire(Lf(QStringLiteral("Mission suspendue : %@."), m->titre));
    }
    void operator()(const I::ArreterMission &)
    {
        const std::optional<Mission> m = MissionsVoix::missionARegarder(app);
        if (!m) {
            app.addHistory(QStringLiteral("•"), L(QStringLiteral("Aucune mission en cours.")));
            return dire(L(QStringLiteral("Aucune mission en cours.")));
        }
        if (m->attenteValidation)
            return rejeterPlanPropose(app, m->id);
        annulerMission(app, m->id);
        dire(Lf(QStringLiteral("Mission arrêtée : %@."), m->titre));
    }
    void operator()(const I::EtatMission &)
    {
        const std::optional<Mission> m = MissionsVoix::missionARegarder(app);
        if (!m) {
            app.addHistory(QStringLiteral("•"), L(QStringLiteral("Aucune mission en cours.")));
            return dire(L(QStringLiteral("Aucune mission en cours.")));
        }
        app.addHistory(QStringLiteral("•"), MissionCalcul::resume(*m));
        dire(m->attenteValidation ? ContratPlan::resumeVocal(*m, 3) : MissionCalcul::resume(*m));
    }
    void operator()(const I::EtatCrew &)
    {
        TuilesUtilitaires::focusCible(app, QStringLiteral("crew"));
        const QString ligne = MissionsVoix::ligneEtatCrew(app);
        observerBrevet(GesteBrevet::etatDemande);
        dire(ligne);
        app.addHistory(QStringLiteral("•"), ligne);
    }
    void operator()(const I::QuiBloque &)
    {
        const QString ligne = MissionsVoix::ligneBlocages(app);
        app.addHistory(QStringLiteral("•"), ligne);
        dire(ligne);
    }

    // ---- The user's issues: said from what is known, then refreshed for the next time.
    void operator()(const I::MesIssues &)
    {
        SuiviLinear &suivi = app.orchestrator().linear();
        app.showToast(IssuesParlees::toast(suivi.linearIssues));
        dire(IssuesParlees::phrase(suivi.linearIssues, 5));
        if (Integrations::configuredServices().contains(Integrations::IntegrationService::linear))
            suivi.refreshLinearIssues();
    }

    // ---- The browser's review.
    void operator()(const I::ActiverRevueNavigateur &)
    {
        if (!app.tuiles().browserVisible()) {
            dire(L(QStringLiteral("Ouvrez d'abord une page dans le navigateur.")));
            return;
        }
        BrancherNavigateur::browser(app).setReviewMode(true);
        dire(L(QStringLiteral(
            "Mode revue activé. Cliquez ou sélectionnez un élément, puis dictez votre remarque.")));
    }
    void operator()(const I::CommenterRevueNavigateur &c)
    {
        BrowserStore &b = BrancherNavigateur::browser(app);
        if (!b.reviewMode())
            return dire(L(QStringLiteral("Activez d'abord la revue du navigateur.")));
        if (!b.reviewTarget())
            return dire(L(QStringLiteral("Sélectionnez d'abord un élément dans la page.")));
        if (c.texte.isEmpty())
            return dire(L(QStringLiteral("Quelle remarque dois-je ajouter ?")));
        b.addReviewNote(c.texte);
        dire(L(QStringLiteral("Remarque ajoutée à la revue.")));
    }
    void operator()(const I::EnvoyerRevueNavigateur &c)
    {
        const BrowserStore &b = BrancherNavigateur::browser(app);
        if (!b.reviewMode())
            return dire(L(QStringLiteral("Aucune revue navigateur active.")));
        if (b.reviewNotes().isEmpty() && b.reviewEdits().isEmpty())
            return dire(L(QStringLiteral("La revue est vide.")));
        BrancherNavigateur::sendBrowserReview(app, b.reviewNotes(), b.reviewEdits(),
                                              c.nom.isEmpty() ? std::nullopt : std::optional(c.nom));
    }

    // ---- The journal.
    void operator()(const I::MontrerHistorique &)
    {
        const QString phrase = JournalParle::phrase(app.history(), 5);
        app.showToast(JournalParle::toast(app.history()));
        dire(phrase);
    }
    // ---- Recipes: each verb answers for itself.
    void operator()(const I::SauverRecette &c) { OperationsRecettes::sauverRecette(app, c.nom); }
    void operator()(const I::OuvrirRecette &c) { OperationsRecettes::ouvrirRecette(app, c.nom); }
    void operator()(const I::SupprimerRecette &c) { OperationsRecettes::supprimerRecette(app, c.nom); }
    void operator()(const I::ListerRecettes &) { OperationsRecettes::listerRecettes(app); }
};

void VoixADE::executerIntentADEBrut(const IntentADE &intent)
{
    Executeur e{*this, app, fenetres};
    confirmationEnvoi.reset();
    intent.visiter(e);
    pasEncoreDit = e.pasEncore;
}

// ---------------------------------------------------------------- confirmation

TraceVocale VoixADE::traceVocale(const IntentADE &intent, const InstantaneVocal &avant)
{
    TraceVocale t;
    const FenetresStore &f = app.fenetres();
    QPointer<AppState> garde(&app);
    const FenetresVoix &ops = fenetres;
    auto lisible = [this](const QString &id) { return porte.nomLisibleFenetre(id); };

    if (const auto *c = intent.si<I::MontrerAgent>()) {
        if (avant.tuiles.contains(idFenetre(c->kind)))
            t.cible = idFenetre(c->kind);
    } else if (const auto *c = intent.si<I::QueFaitAgent>()) {
        if (avant.tuiles.contains(idFenetre(c->kind)))
            t.cible = idFenetre(c->kind);
    } else if (const auto *c = intent.si<I::BasculerSkill>()) {
        const std::optional<Skill> k = SkillsVoix::skillNommee(app, c->nom);
        if (!k || (avant.skills.contains(k->id) && avant.skills.value(k->id) == k->active))
            return t;
        t.texte =
            Lf(k->active ? QStringLiteral("Skill « %@ » activée") : QStringLiteral("Skill « %@ » au repos"),
               k->nom);
        t.inverse = [garde, id = k->id] {
            if (garde)
                garde->memoireCrew().basculerSkill(id);
        };
    } else if (const auto *c = intent.si<I::BasculerCerveau>()) {
        if (avant.cerveau == c->nom)
            return t;
        t.texte = Lf(QStringLiteral("Cerveau : %@"), c->nom);
        t.inverse = [garde, ancien = avant.cerveau.value_or(QStringLiteral("auto"))] {
            if (!garde)
                return;
            UserDefaults::ouvrir()->setValue(QStringLiteral("brainChoice"), ancien);
            garde->refreshBrainStatuses();
        };
    } else if (const auto *c = intent.si<I::BasculerJob>()) {
        const std::optional<JobRecurrent> j = OperationsJobs::jobNomme(app, c->nom);
        if (!j || (avant.jobs.contains(j->id) && avant.jobs.value(j->id) == j->actif))
            return t;
        t.texte = Lf(j->actif ? QStringLiteral("Job « %@ » en service") : QStringLiteral("Job « %@ » coupé"),
                     j->titre);
        t.inverse = [garde, id = j->id] {
            if (garde)
                OperationsJobs::basculerJob(*garde, id);
        };
    } else if (const auto *c = intent.si<I::EnvoyerAAgent>()) {
        // An empty order was refused by the executor: nothing was sent.
        if (Pliage::rognerEspacesTabs(c->texte).isEmpty())
            return t;
        if (f.estOuverte(c->kind))
            t.cible = idFenetre(c->kind);
        t.texte = Lf(QStringLiteral("Consigne envoyée à %@"), crewName(c->kind));
    } else if (intent.si<I::EcrireDocument>()) {
        // A file that still waits to be written has said so: nothing claims the line is kept.
        if (const auto d = OperationsDocuments::docFocus(app); d && !enAttenteDuDisque(*d)) {
            t.cible = d->docId;
            t.texte = L(QStringLiteral("Noté dans le document"));
        }
    } else if (const auto *c = intent.si<I::CreerDocument>()) {
        // Only the document the order named: one that could not be made leaves the focus on
        // another, and the executor has said why.
        const std::optional<QString> fichier = DocumentDicte::nomDeFichier(c->nom, QStringLiteral("md"));
        if (const auto d = OperationsDocuments::docFocus(app);
            d && fichier && d->url.fileName() == *fichier) {
            t.cible = d->docId;
            t.texte = Lf(QStringLiteral("Document %@ créé"), d->titre);
        }
    } else if (const auto *c = intent.si<I::AjouterTaches>()) {
        if (const auto d = OperationsDocuments::docFocus(app);
            d && !c->taches.isEmpty() && !enAttenteDuDisque(*d)) {
            t.cible = d->docId;
            t.texte = Lf(QStringLiteral("%lld tâche(s) ajoutée(s)"), qint64(c->taches.size()));
        }
    } else if (const auto *c = intent.si<I::OuvrirFenetre>()) {
        if (!f.estOuverte(c->kind))
            return t;
        t.cible = idFenetre(c->kind);
        if (avant.tuiles.contains(idFenetre(c->kind))) {
            t.texte = Lf(QStringLiteral("%@ au regard"), crewName(c->kind));
        } else {
            t.texte = Lf(QStringLiteral("Fenêtre de %@ ouverte"), crewName(c->kind));
            if (ops.fermerFenetre)
                t.inverse = [garde, fermerFenetre = ops.fermerFenetre.fonction(), k = c->kind] {
                    if (garde)
                        fermerFenetre(k);
                };
        }
    } else if (const auto *c = intent.si<I::FermerFenetre>()) {
        if (c->kind) {
            if (avant.tuiles.contains(idFenetre(*c->kind)) && !f.estOuverte(*c->kind)) {
                t.cible = idFenetre(*c->kind);
                t.texte = Lf(QStringLiteral("Fenêtre de %@ réduite"), crewName(*c->kind));
                if (ops.ouvrirFenetre)
                    t.inverse = [garde, ouvrirFenetre = ops.ouvrirFenetre.fonction(), k = *c->kind] {
                        if (garde)
                            ouvrirFenetre(k, QStringLiteral("annuler-vocal"));
                    };
            }
        } else if (!avant.tuiles.isEmpty()) {
            t.texte = L(QStringLiteral("Fenêtres refermées"));
        }
    } else if (const auto *c = intent.si<I::RetournerFenetres>()) {
        if (c->kind) {
            if (avant.tuiles.contains(idFenetre(*c->kind))) {
                t.cible = idFenetre(*c->kind);
                t.texte = Lf(QStringLiteral("%@ retourné"), crewName(*c->kind));
                t.inverse = [garde, retournerFenetre = ops.retournerFenetre.fonction(), k = *c->kind] {
                    if (garde && retournerFenetre)
                        retournerFenetre(k);
                };
            }
        } else if (!avant.tuiles.isEmpty()) {
            t.texte = L(QStringLiteral("Fenêtres retournées"));
            t.inverse = [garde, retournerToutesLesFenetres = ops.retournerToutesLesFenetres.fonction(),
                         retournerTousLesTerminaux = ops.retournerTousLesTerminaux.fonction()] {
                if (!garde || !retournerToutesLesFenetres || !retournerTousLesTerminaux)
                    return;
                retournerToutesLesFenetres();
                retournerTousLesTerminaux();
            };
        }
    } else if (intent.si<I::AgrandirFenetre>()) {
        if (f.agrandieId() == avant.agrandieId)
            return t;
        if (f.agrandieId()) {
            t.cible = f.agrandieId();
            t.texte = Lf(QStringLiteral("%@ prend toute la place"), lisible(*f.agrandieId()));
            t.inverse = [garde, restaurerLesFenetres = ops.restaurerLesFenetres.fonction()] {
                if (garde && restaurerLesFenetres)
                    restaurerLesFenetres();
            };
        } else {
            t.cible = avant.agrandieId;
            t.texte = L(QStringLiteral("Fenêtres remises en place"));
        }
    } else if (const auto *c = intent.si<I::ChoisirPlan>()) {
        t.texte = PlansFenetres::libelle(c->plan);
    } else if (intent.si<I::MettreEnVedette>()) {
        if (f.vedetteId() && f.vedetteId() != avant.vedetteId) {
            t.cible = f.vedetteId();
            t.texte = Lf(QStringLiteral("%@ sur la scène"), lisible(*f.vedetteId()));
        }
    } else if (intent.si<I::StageLentille>()) {
        if (f.stageId() && !avant.stageId) {
            t.cible = f.stageId();
            t.texte = Lf(QStringLiteral("%@ sur le stage"), lisible(*f.stageId()));
            t.inverse = [garde, sortirDuStage = ops.sortirDuStage.fonction()] {
                if (garde && sortirDuStage)
                    sortirDuStage();
            };
        }
    } else if (intent.si<I::OuvrirTerminal>() || intent.si<I::OuvrirTerminalDansDossier>() ||
               intent.si<I::OuvrirTerminalSurHote>() || intent.si<I::MontrerTacheEnFenetre>()) {
        for (const SessionTerminal &s : app.terminaux().sessions())
            if (!avant.sessions.contains(s.sessionId)) {
                t.cible = s.sessionId;
                t.texte = Lf(QStringLiteral("%@ ouvert"), lisible(s.sessionId));
                break;
            }
    } else if (intent.si<I::FermerTerminal>()) {
        QSet<QString> maintenant;
        for (const SessionTerminal &s : app.terminaux().sessions())
            maintenant.insert(s.sessionId);
        for (const QString &id : avant.sessions)
            if (!maintenant.contains(id)) {
                t.cible = id;
                t.texte = L(QStringLiteral("Terminal fermé"));
                break;
            }
    } else if (const auto *c = intent.si<I::EnvoyerANomme>()) {
        if (const CarteChatHermes *carte = PosteChatHermes::carteChatNommee(app, c->nom)) {
            t.cible = carte->id();
            t.texte = Lf(QStringLiteral("Envoyé à %@"), carte->nom());
        } else if (const auto s = app.terminaux().terminalNomme(c->nom)) {
            t.cible = s->sessionId;
            const QString confirmation = std::exchange(confirmationEnvoi, std::nullopt)
                                             .value_or(Lf(QStringLiteral("Envoyé à %@"), s->nom));
            if (!confirmation.isEmpty())
                t.texte = confirmation;
        }
    } else if (intent.si<I::RestaurerFenetres>()) {
        if (avant.agrandieId && !f.agrandieId()) {
            t.cible = avant.agrandieId;
            t.texte = L(QStringLiteral("Fenêtres remises en place"));
            t.inverse = [garde, basculerAgrandirFenetre = ops.basculerAgrandirFenetre.fonction(),
                         id = *avant.agrandieId] {
                if (garde && basculerAgrandirFenetre)
                    basculerAgrandirFenetre(id);
            };
        }
    } else if (intent.si<I::Organiser>()) {
        t.texte = L(QStringLiteral("C'est rangé"));
    } else if (intent.si<I::PlanAuto>()) {
        t.texte = L(QStringLiteral("Plan auto"));
    } else if (intent.si<I::SortirDuStage>()) {
        if (avant.stageId && !f.stageId()) {
            t.cible = avant.stageId;
            t.texte = L(QStringLiteral("Stage retiré"));
        }
    } else if (intent.si<I::Voliere>()) {
        if (!avant.voliereVisible && f.voliereVisible()) {
            t.texte = L(QStringLiteral("Volière ouverte"));
            t.inverse = [garde, basculerVoliere = ops.basculerVoliere.fonction()] {
                if (garde && basculerVoliere)
                    basculerVoliere(false);
            };
        }
    }
    return t;
}

void VoixADE::signalerCausalite(const IntentADE &intent, const InstantaneVocal &avant)
{
    if (std::exchange(pasEncoreDit, false))
        return;
    const TraceVocale t = traceVocale(intent, avant);
    FXVocalBus &bus = app.fxVocal();
    if (t.cible && !t.cible->isEmpty()) {
        std::optional<QPointF> centre;
        if (const auto it = avant.centres.constFind(*t.cible); it != avant.centres.cend())
            centre = *it;
        // Computed from the rank in hundredths, so the delays read 0.08, 0.16, 0.24 exactly.
        const double delai = double(bus.rangSequence * 8) / 100.0;
        bus.rangSequence = std::min(bus.rangSequence + 1, 3);
        bus.emettre({FXVocalBus::Trait{
            .id = QUuid::createUuid(),
            .source = app.replyOriginVoice ? FXVocalBus::SourceTrait::orbeMicro
                                           : FXVocalBus::SourceTrait::barreCommande,
            .cible = *t.cible,
            .inverse = false,
            .delai = delai,
            .centreSecoursMonde = centre,
        }});
    }
    if (t.texte)
        app.confirmerDansLaBarre(*t.texte, t.cible, t.inverse, 5);
}

// ---------------------------------------------------------------- voice operations

std::optional<std::pair<QString, QString>> VoixADE::fenetreNommee(const QString &nom, const QString &raison)
{
    if (const auto s = app.terminaux().terminalNomme(nom))
        return std::pair{s->sessionId, s->nom};
    if (const CarteChatHermes *carte = PosteChatHermes::carteChatNommee(app, nom))
        return std::pair{carte->id(), carte->nom()};
    if (const auto kind = Intents::agentNomme(Intents::plier(nom))) {
        if (!app.fenetres().estOuverte(*kind)) {
            if (!fenetres.ouvrirFenetre)
                return std::nullopt;
            fenetres.ouvrirFenetre(*kind, raison);
        }
        return std::pair{idFenetre(*kind), crewName(*kind)};
    }
    if (const auto id = porte.etiquetteVivante(nom))
        return std::pair{*id, porte.nomLisibleFenetre(*id)};
    return std::nullopt;
}

namespace {

// Enlarge and stage pass the name as spoken; only their layout reason differs.
std::optional<std::pair<QString, QString>> resoudreTelQuel(VoixADE &v, AppState &app, PorteApplication &porte,
                                                           const FenetresVoix &ops, const QString &nom,
                                                           const QString &raison)
{
    if (const auto s = app.terminaux().terminalNomme(nom))
        return std::pair{s->sessionId, s->nom};
    if (const CarteChatHermes *carte = PosteChatHermes::carteChatNommee(app, nom))
        return std::pair{carte->id(), carte->nom()};
    if (const auto kind = Intents::agentNomme(nom)) {
        if (!app.fenetres().estOuverte(*kind)) {
            if (!ops.ouvrirFenetre)
                return std::nullopt;
            ops.ouvrirFenetre(*kind, raison);
        }
        return std::pair{idFenetre(*kind), crewName(*kind)};
    }
    if (const auto id = porte.etiquetteVivante(nom))
        return std::pair{*id, porte.nomLisibleFenetre(*id)};
    (void)v;
    return std::nullopt;
}

} // namespace

QString VoixADE::agrandirALaVoix(const std::optional<QString> &nom, bool parle)
{
    auto repondre = [&](const QString &phrase) {
        if (parle)
            dire(phrase);
        return phrase;
    };
    if (!fenetres.basculerAgrandirFenetre)
        return repondre(phrasePasEncore());
    QString id, libelle;
    if (nom && !nom->isEmpty()) {
        const auto f = resoudreTelQuel(*this, app, porte, fenetres, *nom, QStringLiteral("voix-agrandir"));
        if (!f)
            return repondre(Lf(QStringLiteral("Je ne trouve aucune fenêtre nommée %@."), *nom));
        id = f->first;
        libelle = porte.nomLisibleFenetre(id);
    } else {
        const auto &store = app.fenetres();
        if (store.focusId())
            id = *store.focusId();
        else if (const QStringList ids = store.idsOrdonnes(); !ids.isEmpty())
            id = ids.first();
        else
            return repondre(L(QStringLiteral("Aucune fenêtre n'est ouverte.")));
        libelle = porte.nomLisibleFenetre(id);
    }
    if (app.fenetres().agrandieId() == id) {
        app.fenetres().setAgrandieId(std::nullopt);
        app.choreograph(QStringLiteral("fenetre-restaurer"), true, false);
        return repondre(L(QStringLiteral("Je remets les fenêtres en place.")));
    }
    fenetres.basculerAgrandirFenetre(id);
    return repondre(Lf(QStringLiteral("%@ prend toute la place."), libelle));
}

QString VoixADE::mettreEnVedetteALaVoix(const QString &nom, PlanFenetres plan, bool parle)
{
    auto repondre = [&](const QString &phrase) {
        if (parle)
            dire(phrase);
        return phrase;
    };
    if (!fenetres.appliquerPlan)
        return repondre(phrasePasEncore());
    const auto f = fenetreNommee(nom, QStringLiteral("voix-vedette"));
    if (!f)
        return repondre(Lf(QStringLiteral("Je ne trouve aucune fenêtre nommée %@."), nom));
    const auto &[id, libelle] = *f;
    if (app.fenetres().masquees().contains(id))
        return repondre(Lf(QStringLiteral("%@ est dans une autre scène."), libelle));
    fenetres.appliquerPlan(plan, id);
    if (plan == PlanFenetres::Scene) {
        app.showToast(Lf(QStringLiteral("Sur scène — %@"), libelle));
        return repondre(Lf(QStringLiteral("%@ passe sur la scène."), libelle));
    }
    app.showToast(Lf(QStringLiteral("Focus — %@"), libelle));
    return repondre(Lf(QStringLiteral("%@ passe en focus."), libelle));
}

QString VoixADE::mettreSurLeStageALaVoix(const std::optional<QString> &nom, bool parle)
{
    auto repondre = [&](const QString &phrase) {
        if (parle)
            dire(phrase);
        return phrase;
    };
    if (!fenetres.entrerSurLeStage)
        return repondre(phrasePasEncore());
    if (nom && !nom->isEmpty()) {
        const auto f = resoudreTelQuel(*this, app, porte, fenetres, *nom, QStringLiteral("voix-stage"));
        if (!f)
            return repondre(Lf(QStringLiteral("Je ne trouve aucune fenêtre nommée %@."), *nom));
        const QString id = f->first;
        const QString libelle = porte.nomLisibleFenetre(id);
        if (app.fenetres().masquees().contains(id))
            return repondre(Lf(QStringLiteral("%@ est dans une autre scène."), libelle));
        if (!fenetres.entrerSurLeStage(id))
            return repondre(Lf(QStringLiteral("%@ n'est pas sur le canvas."), libelle));
        app.showToast(Lf(QStringLiteral("Stage — %@"), libelle));
        return repondre(Lf(QStringLiteral("%@ passe sur le stage."), libelle));
    }
    if (!fenetres.entrerSurLeStage(std::nullopt))
        return repondre(L(QStringLiteral("Aucune fenêtre à mettre sur le stage.")));
    const auto stage = app.fenetres().stageId();
    const QString libelle = stage ? porte.nomLisibleFenetre(*stage) : QString();
    app.showToast(Lf(QStringLiteral("Stage — %@"), libelle));
    return repondre(Lf(QStringLiteral("%@ passe sur le stage."), libelle));
}

void VoixADE::fermerTerminalALaVoix(const std::optional<QString> &nom)
{
    const QList<SessionTerminal> &sessions = app.terminaux().sessions();
    if (sessions.isEmpty())
        return dire(L(QStringLiteral("Aucun terminal n'est ouvert.")));
    std::optional<SessionTerminal> cible;
    if (nom && !nom->isEmpty()) {
        cible = app.terminaux().terminalNomme(*nom);
        if (!cible)
            return dire(Lf(QStringLiteral("Je ne trouve aucune session nommée %@."), *nom));
    } else {
        if (const auto focus = app.fenetres().focusId())
            cible = app.terminaux().session(*focus);
        if (!cible)
            cible = sessions.last();
    }
    const QString appel = cible->nom;
    app.posteTerminaux().fermerTerminal(cible->sessionId, false);
    dire(Lf(QStringLiteral("Terminal %@ fermé."), appel));
}

// ---------------------------------------------------------------- the last voice action

void VoixADE::noterActionVocale(const QString &reponse)
{
    const QString net = reponse.trimmed();
    if (!net.isEmpty())
        derniereActionVocale = ActionVocale{net, app.horloge().maintenant()};
}

bool VoixADE::marquerCorrectionVecue(const QString &dit)
{
    if (!derniereActionVocale)
        return false;
    const double depuis = double(derniereActionVocale->quand.msecsTo(app.horloge().maintenant())) / 1000.0;
    const auto marque = CorrectionVecue::marque(dit, derniereActionVocale->phrase, depuis);
    if (!marque)
        return false;
    app.addHistory(QStringLiteral("✕"), *marque);
    derniereActionVocale.reset();
    return true;
}

// ---------------------------------------------------------------- status lines

QString VoixADE::ligneAgent(AgentKind kind) const
{
    QString etat = L(QStringLiteral("au repos"));
    for (const AgentPanel &p : app.agentFeed().agents())
        if (p.kind == kind) {
            etat = AgentStatuses::label(p.status);
            break;
        }
    const auto id = app.missionStore().tacheCourante().value(kind);
    if (!id.isEmpty())
        if (const auto tache = app.missionStore().tache(id))
            return Lf(QStringLiteral("%@ : %@ — %@."), crewName(kind), etat, tache->titre);
    return Lf(QStringLiteral("%@ : %@."), crewName(kind), etat);
}

QString VoixADE::ligneVoliere() const
{
    QList<AgentKind> roles;
    if (const auto &source = app.sourcesMonde().voliereAgents) {
        roles = source();
    } else {
        for (const AgentPanel &p : app.agentFeed().agents())
            if (p.status != AgentStatus::Idle)
                roles << p.kind;
    }
    if (roles.isEmpty())
        return L(QStringLiteral("La volière est calme."));
    QStringList noms;
    for (AgentKind k : roles)
        noms << crewName(k);
    return Lf(QStringLiteral("%lld dans la volière : %@."), qint64(roles.size()),
              noms.join(QStringLiteral(", ")));
}
