#include "state/AppState.h"

#include "aviary/EtatVoliere.h"
#include "aviary/MoteurDocuments.h"
#include "campaigns/BenchVecuPoints.h"
#include "campaigns/BenchVecuStore.h"
#include "missions/MissionRunner.h"
#include "missions/OrchestrateurBoucle.h"
#include "state/EcrituresEnAttente.h"

#include "hermes/PosteChatHermes.h"
#include "hermes/StoreFilsHermes.h"
#include "hosts/PosteBecquee.h"
#include "hosts/PosteRetour.h"
#include "platform/NotificationsBureau.h"

#include "background/HeartbeatRunner.h"
#include "background/JobsRunner.h"
#include "background/JobsStore.h"
#include "background/PasseDeNuit.h"
#include "background/RelaisRunner.h"
#include "background/RelaisStore.h"
#include "background/VeilleStore.h"
#include "background/VeilleWatch.h"
#include "background/Veilleuse.h"
#include "brains/AmeFichiers.h"
#include "brains/BrainRouter.h"
#include "brains/CerveauxCockpit.h"
#include "brains/ModeleStatutsCerveaux.h"
#include "brains/RateLimiter.h"
#include "canvas/Choregraphe.h"
#include "canvas/RaccourcisCanvas.h"
#include "canvas/TaillesCartes.h"
#include "cardspec/BindingEvaluator.h"
#include "door/LedgerPorte.h"
#include "drawing/BrancherDessin.h"
#include "files/FenetreFichiers.h"
#include "files/FichiersStore.h"
#include "files/voix/CrochetsFichiers.h"
#include "files/voix/VoixFichiers.h"
#include "forge/ForgeMissions.h"
#include "headless/CarteHeadless.h"
#include "headless/StatutsExacts.h"
#include "hold/CargoSoute.h"
#include "hold/CargoStore.h"
#include "hold/SouteCockpit.h"
#include "hosts/HotesStore.h"
#include "hosts/PosteBecquee.h"
#include "integrations/SuiviLinear.h"
#include "intents/CapacitesCatalogue.h"
#include "intents/CrewName.h"
#include "intents/EntityRepair.h"
#include "intents/Intents.h"
#include "intents/MondeCockpit.h"
#include "intents/MoteurPreAdressage.h"
#include "intents/MotsCourants.h"
#include "intents/SourcesMonde.h"
#include "kit/fichiers/FichierAtomique.h"
#include "kit/texte/Graphemes.h"
#include "kit/voice/ComptesRendusHarlune.h"
#include "mainwindow/GuideStore.h"
#include "mainwindow/SurfaceStore.h"
#include "mcp/CockpitMCP.h"
#include "mcp/MCPManager.h"
#include "memory/MemoireCrew.h"
#include "missions/FileApprobations.h"
#include "missions/MissionStore.h"
#include "orchestrator/BoucleResumes.h"
#include "orchestrator/Orchestrator.h"
#include "orchestrator/ResumesCrew.h"
#include "platform/PresenceMachine.h"
#include "platform/StateDirectory.h"
#include "platform/UserDefaults.h"
#include "review/RevueDiff.h"
#include "scenes/LayoutStore.h"
#include "scenes/NavigationScenes.h"
#include "scenes/ScenesDistantes.h"
#include "scenes/TuilesStore.h"
#include "session/SessionCockpit.h"
#include "session/TerminaisonSession.h"
#include "shell/AgentFeedStore.h"
#include "shell/BadgeDock.h"
#include "shell/BusWx.h"
#include "shell/ContexteLancement.h"
#include "shell/NomsWx.h"
#include "shell/PulseStore.h"
#include "shell/ThemeCockpit.h"
#include "shell/Traduction.h"
#include "state/ApparenceCockpit.h"
#include "state/CascadeEchap.h"
#include "state/EntreeDemandes.h"
#include "state/Horloge.h"
#include "state/HudStore.h"
#include "state/SortieParole.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/ServicesTerminauxEtat.h"
#include "terminals/TerminauxStore.h"
#include "voice/FXVocalBus.h"
#include "voice/Interruption.h"
#include "voice/VocabulaireVoix.h"
#include "voice/VoiceEngine.h"
#include "voicesettings/PreferencesVoix.h"
#include "windows/FenetresStore.h"
#include "windows/MainClavierTerminaux.h"
#include "windows/OperationsFenetres.h"
#include "windows/PresentationFenetres.h"
#include "workshop/AtelierStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QVariantMap>
#include <QWindow>

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {

bool direLesReponses()
{
    return ReglageParole::actif();
}

// The settings file found unreadable at start, said in the interface language.
QString phraseReglagesIllisibles(const UserDefaults::Illisible &i)
{
    using R = UserDefaults::Illisible::Raison;
    const QString pourquoi =
        i.raison == R::ouverture ? i.detail
        : i.raison == R::taille ? Lf(QStringLiteral("%@ Mo, au-delà des %lld Mo qu'il peut faire"), i.detail,
                                     qlonglong(UserDefaults::tailleMax / (1024 * 1024)))
        : i.raison == R::json   ? Lf(QStringLiteral("JSON invalide à l'octet %@"), i.detail)
                                : L(QStringLiteral("ce n'est pas un objet JSON"));
    if (i.copie)
        return Lf(QStringLiteral(
                      "Les réglages (%@) étaient illisibles (%@) : le fichier est gardé à part sous %@ et "
                      "les réglages repartent de leurs valeurs par défaut."),
                  i.fichier, pourquoi, *i.copie);
    return Lf(
        QStringLiteral("Les réglages (%@) sont illisibles (%@) et n'ont pu être mis à part : les réglages "
                       "repartent de leurs valeurs par défaut."),
        i.fichier, pourquoi);
}

} // namespace

AppState::AppState() : AppState(Options{}) {}

AppState::AppState(Options options) : headless(options.headless)
{
    horloge_ = options.horloge ? std::move(options.horloge) : Horloge::systeme();
    ecrituresEnAttente_ =
        std::make_unique<EcrituresEnAttente>(*horloge_, [this](const QString &glyphe, const QString &phrase) {
            // A refused write is shown as the failure it is.
            if (glyphe == u"✕") {
                showFailureToast(phrase);
                return;
            }
            addHistory(glyphe, phrase);
            showToast(phrase);
        });
    // Said from the GUI thread's loop, whatever wrote: not in the middle of the writer's own
    // work. `dire` makes the entry of a write that starts waiting.
    const auto suivreAttente = [this](const QString &nom, bool attend, auto dire) {
        QMetaObject::invokeMethod(
            this,
            [this, nom, attend, dire] {
                if (attend)
                    dire(*ecrituresEnAttente_);
                else
                    ecrituresEnAttente_->reussie(nom);
            },
            Qt::QueuedConnection);
    };
    // A settings change the disk refused stays in this process and is written when it can be.
    UserDefaults::surAttente([suivreAttente](const QString &fichier, bool attend) {
        const QString nom = QStringLiteral("reglages:") + fichier;
        suivreAttente(nom, attend, [nom, fichier](EcrituresEnAttente &attentes) {
            attentes.echouee(
                nom,
                L(QStringLiteral("Les réglages n'ont pas pu être écrits sur le disque : ils restent en "
                                 "mémoire et seront enregistrés dès que possible.")),
                [fichier] { return UserDefaults::reessayer(fichier); },
                L(QStringLiteral("Réglages enregistrés.")), L(QStringLiteral("les réglages")));
        });
    });
    // So does a file the program keeps for the user (recipes, journals, lists).
    FichierAtomique::surAttente([suivreAttente](const QString &chemin, bool attend) {
        const QString nom = QStringLiteral("fichier:") + chemin;
        suivreAttente(nom, attend, [nom, chemin](EcrituresEnAttente &attentes) {
            const QString fichier = QFileInfo(chemin).fileName();
            attentes.echouee(
                nom,
                Lf(QStringLiteral("Le fichier %@ n'a pas pu être écrit sur le disque : il reste en "
                                  "mémoire et sera écrit dès que possible."),
                   fichier),
                [chemin] { return FichierAtomique::reessayer(chemin); },
                Lf(QStringLiteral("Fichier enregistré : %@"), fichier),
                Lf(QStringLiteral("le fichier %@"), fichier));
        });
    });
    parole_ = options.parole ? std::move(options.parole) : std::make_unique<ParoleJournal>();
    geo_ = std::make_unique<LayoutStore>();
    hud_ = std::make_unique<HudStore>();
    fxVocal_ = std::make_unique<FXVocalBus>();
    PreAdressage::bus = fxVocal_.get();
    agentFeed_ = std::make_unique<AgentFeedStore>();
    voiceStore_ = std::make_unique<VoiceStore>();
    pulse_ = std::make_unique<PulseStore>();
    apparence_ = std::make_unique<ApparenceCockpit>();
    fenetres_ = std::make_unique<FenetresStore>();
    servicesTerminaux_ = std::make_unique<ServicesTerminauxEtat>(*this);
    terminaux_ = std::make_unique<TerminauxStore>();
    terminaux_->setServices(servicesTerminaux_.get());
    missionStore_ = std::make_unique<MissionStore>();
    approbations_ = std::make_unique<FileApprobations>();
    jobs_ = std::make_unique<JobsStore>();
    relaisStore_ = std::make_unique<RelaisStore>();
    veille_ = std::make_unique<VeilleStore>();
    cartesHeadless_ = std::make_unique<StoreCartesHeadless>(this);
    ledgerPorte_ = std::make_unique<LedgerPorte>();
    cascade_ = std::make_unique<CascadeEchap>();
    entree_ = std::make_unique<EntreeDemandes>(*this);
    sourcesMonde_ = std::make_unique<SourcesMonde>();
    sourcesMonde_->masquees = [this] { return fenetres_->masquees(); };
    sourcesMonde_->scenes = [this] { return geo_->scenes(); };
    sourcesMonde_->sceneActiveId = [this] { return geo_->sceneActive(); };
    sourcesMonde_->voliereAgents = [this] {
        QList<AgentKind> roles;
        for (const AgentPanel &p : PresentationFenetres::voliereAgents(*this))
            roles.append(p.kind);
        return roles;
    };
    statutsExacts_ = std::make_unique<StatutsExacts>();
    hotes_ = std::make_unique<HotesStore>();
    sourcesMonde_->hotes = [this] { return hotes_->noms(); };
    choregraphe_ = std::make_unique<Choregraphe>(*this);
    choregraphe_->sources.cartesHeadless = [this] { return cartesHeadless_->ids(); };
    choregraphe_->sources.missions = [this] {
        QStringList ids;
        for (const Mission &m : missionStore_->missions())
            ids << m.id;
        return ids;
    };
    // A mission card grows with its plan.
    choregraphe_->sources.tachesMission = [this](const QString &missionId) -> std::optional<int> {
        for (const Mission &m : missionStore_->missions())
            if (m.id == missionId)
                return int(m.taches.size());
        return std::nullopt;
    };
    choregraphe_->sources.approbations = [this] { return int(approbations_->attentes().size()); };
    choregraphe_->sources.jobs = [this] { return int(jobs_->jobs().size()); };
    choregraphe_->sources.relais = [this] {
        SourcesCanvas::Relais r;
        for (const Relais &x : relaisStore_->file())
            ++(x.etat == EtatRelais::arme ? r.armes : r.autres);
        return r;
    };
    // The report card comes and goes with the report.
    connect(veille_.get(), &VeilleStore::nightReportChanged, this,
            [this] { demanderRangement(QStringLiteral("rapport-nuit")); });
    choregraphe_->sources.rapportNuit = [this]() -> std::optional<int> {
        const auto &r = veille_->nightReport();
        if (!r)
            return std::nullopt;
        return int(r->timeline.size() + r->echecs.size());
    };
    choregraphe_->sources.capacitesVisible = [this] { return capacitesVisible_; };
    // Read without making the orchestrator: no form waits before it exists.
    choregraphe_->sources.pendingForm = [this]() -> std::optional<QList<bool>> {
        if (!orchestrator_ || !orchestrator_->pendingForm())
            return std::nullopt;
        QList<bool> multiLignes;
        for (const ClarifyForm::Field &f : orchestrator_->pendingForm()->fields)
            multiLignes.append(f.multiline());
        return multiLignes;
    };
    // An agent window opens with its log's own title at once, before any live summary.
    choregraphe_->sources.rafraichirResumeDeterministe = [this](AgentKind kind) {
        orchestrator().resumes().rafraichirResumeDeterministe(kind);
    };
    choregraphe_->sources.tachesPorte = [this] {
        return SourcesCanvas::TachesPorte{ledgerPorte_->nombre(), ledgerPorte_->noeudMasque()};
    };
    brain_ = std::make_unique<BrainRouter>(BrainRouter::defaultBrains(),
                                           options.limiteur ? *options.limiteur : RateLimiter::shared(),
                                           *horloge_);
    brainStatuses_ = std::make_unique<ModeleStatutsCerveaux>();
    ame_ = std::make_unique<AmeFichiers>(AmeFichiers{QDir::homePath() + QStringLiteral("/brelvo")});
    cargo_ = options.cargo ? std::move(options.cargo) : headless ? nullptr : std::make_shared<CargoStore>();
    souteFolderOverride_ = options.souteFolder;
    dataDir_ = QDir::homePath() + QStringLiteral("/brelvo/SeedData");
    // Generated cards bound to the hold compute their figures from its tables.
    CrochetSoute::brancher(&CargoSoute::aggregate);
    // What the index left out reaches the history once, on this thread.
    if (cargo_)
        connect(cargo_.get(), &CargoStore::avisLecture, this,
                [this](const QString &phrase) { addHistory(QStringLiteral("•"), phrase); });

    const QProcessEnvironment env = options.environnement.value_or(QProcessEnvironment::systemEnvironment());
    heroSeed = env.value(QStringLiteral("WX_HERO")) == QStringLiteral("1");
    demoSeed = ContexteLancement::demoModePour(env);
    tuiles_ = std::make_unique<TuilesStore>(env);
    fichiers_ = std::make_unique<FichiersStore>();
    crochetsFichiers_ = std::make_unique<CrochetsFichiers>();
    FenetreFichiers::brancher(*this);
    BrancherDessin::brancher(*this);
    VoixFichiers::brancher(*this);
    FenetreFichiers::brancherCrochets(*this);

    auto dossier =
        options.dossierEtat ? std::move(options.dossierEtat) : [] { return StateDirectory::url(); };
    dossierEtat_ = dossier;
    apparence_->mouvementReduit = [this] { return geo_->reduceMotion; };
    // The workshop exists before the session restores its cards.
    AtelierStore &atelier = AtelierStore::de(*this);
    atelier.subscribeInstruments();
    choregraphe_->sources.generativeCards = [&atelier] {
        QStringList ids;
        for (const GenerativeCardModel &c : atelier.generativeCards())
            ids << c.id.toString(QUuid::WithoutBraces).toUpper();
        return ids;
    };
    choregraphe_->sources.generativeAutoHeight = [&atelier](const QString &id) -> std::optional<double> {
        return atelier.generativeAutoHeight(id);
    };
    session_ = std::make_unique<SessionCockpit>(*this, std::move(dossier));
    if (!demoSeed)
        session_->restoreSession();
    // After the restore, which replaces the history.
    if (const auto illisible = UserDefaults::illisibleAuChargement())
        addHistory(QStringLiteral("✕"), phraseReglagesIllisibles(*illisible));
    if (AtelierStore::genPreview())
        atelier.seedGenPreview();
    choreograph(QStringLiteral("apply-layout"), false, true);
    // The look comes back once the session and the first layout stand: wallpaper, zen, theme.
    apparence_->restoreWallpaper();
    apparence_->restoreZen();
    ThemeCockpit::restoreTheme(*this);

    // The card of what can be said is a passing answer: Escape takes it away.
    cascade_->installer(
        CascadeEchap::Etape::capacites, [this] { return capacitesVisible_; },
        [this] { setCapacitesVisible(false); });
    // The last step of Escape: silence.
    cascade_->installer(
        CascadeEchap::Etape::parole, [this] { return voiceStore_->speaking(); },
        [this] { voiceStore_->setSpeaking(false); });

    if (!demoSeed && !headless)
        terminaison_ = std::make_unique<TerminaisonSession>(*this);
    posteTerminaux_ = std::make_unique<PosteTerminaux>(*this);
    revueDiff_ = std::make_unique<RevueDiff>(*this);
    documents_ = std::make_unique<MoteurDocuments>();
    // A terminal card that becomes the focused window, by any means, takes the keyboard.
    mainClavier_ = std::make_unique<MainClavierTerminaux>(*fenetres_, *terminaux_);
    choregraphe_->sources.demarrerResumesVivants = [this] { demarrerResumesVivants(); };
    // The palette and the guide hang on the state; they plug into Escape and request entry.
    SurfaceStore::de(*this);
    // The aviary search answers Escape from the start.
    EtatVoliere::de(*this);
    // Drops and image pastes reach the agents through it.
    PosteBecquee::de(*this);
    // The remote agent's chat cards.
    PosteChatHermes::de(*this);
    // A file an agent names in its terminal is shown here, fetched back first from its host.
    choregraphe_->sources.voirFichierProduit = [this](const QString &chemin, const QString &sessionId) {
        PosteRetour::de(*this).voirFichierProduit(chemin, sessionId);
    };
    GuideStore::de(*this);
    boucleResumes_ = std::make_unique<BoucleResumes>(
        *horloge_, headless,
        BoucleResumes::Passes{
            .aSuivre =
                [this] {
                    return !terminaux_->sessions().isEmpty() || !fenetres_->fenetres().isEmpty() ||
                           fenetres_->voliereVisible();
                },
            .resumesVivants =
                [this](const QDateTime &maintenant) {
                    orchestrator().resumes().tickResumesVivants(maintenant);
                },
            .terminaux = [this](const QDateTime &maintenant) { posteTerminaux_->tickTerminaux(maintenant); },
        });
    // The tmux names taken on this machine are known before the first terminal opens.
    posteTerminaux_->sonderSurvivants();
    CerveauxCockpit::brancher(*this);
    mcpCockpit_ = std::make_unique<CockpitMCP>(*this);
    forge_ = std::make_unique<ForgeMissions>(*this);
    memoireCrew_ = std::make_unique<MemoireCrew>(*this, std::move(options.memoire));
    soute_ = std::make_unique<SouteCockpit>(*this);
    mcpCockpit_->noterNuit = [this](const QString &titre) { Veilleuse::noterFeuVert(*this, titre); };
    mcpCockpit_->noterBench = [this](const CockpitMCP::GesteBench &geste) {
        BenchVecuPoints::depuisMCP(*this, geste);
    };
    if (!options.inactivite)
        options.inactivite = PresenceMachine::inactivite(QDBusConnection::sessionBus(), nullptr);
    if (!options.maintien)
        options.maintien = PresenceMachine::maintien(
            QDBusConnection::systemBus(), QStringLiteral("Harlune — chasse de nuit (la volerie prépare)"));
    veilleWatch_ =
        std::make_unique<VeilleWatch>(*this, std::move(options.inactivite), std::move(options.maintien));
    veilleWatch_->passeDeNuit = [this] { PasseDeNuit::nightHuntBacklogPass(*this); };
    // The window addressed while the operator speaks, lit before the sentence ends.
    QPointer<AppState> garde(this);
    auto *voix = dynamic_cast<VoiceEngine *>(parole_.get());
    EcouteVoix ecoute;
    if (voix)
        ecoute = EcouteVoix{
            .partiel = [voix] { return voix->partialTranscript(); },
            .enregistre = [voix] { return voix->isRecording(); },
            .enDictee = [voix] { return voix->mode() == VoiceEngine::Mode::dictation; },
        };
    preAdressage_ = std::make_unique<MoteurPreAdressage>(std::move(ecoute), *fxVocal_, *horloge_, [garde] {
        return garde ? garde->ciblesPreAdressage() : QList<PreAdressage::Adressable>{};
    });
    if (voix) {
        voix->fxVocal = fxVocal_.get();
        QObject::connect(voix, &VoiceEngine::changed, this, [this] { preAdressage_->changement(); });
    }
    installerObservateurs();
    startVisibilityObservers();
    brancherBadgeDock(*this);
    // A night the last run was quit during ends now, measured from its start.
    if (const auto &nuit = veille_->nightLog)
        Veilleuse::finishNight(*this, double(nuit->start.msecsTo(horloge_->maintenant())) / 1000.0);
    // The remote assistant's threads, for the host a hermes terminal of the restored session
    // runs on, without forcing: the palette lists them before any chat card opens. The hosts
    // are read once the event loop runs, so the list is asked again when they come.
    if (!headless) {
        PosteChatHermes &chats = PosteChatHermes::de(*this);
        chats.fils().rafraichir(chats.hoteHermesPresenti(), false);
        QObject::connect(&hotes(), &HotesStore::hotesChanged, &chats.fils(),
                         [&chats] { chats.fils().rafraichir(chats.hoteHermesPresenti(), false); });
    }
    if (!demoSeed)
        veilleWatch_->startPresenceWatch();
    if (!demoSeed && !headless) {
        jobsRunner().demarrer();
        relaisRunner().demarrer();
        heartbeatRunner().demarrer();
    }
    // After launch, on a later turn of the event loop: the MCP servers start and the issue
    // tracker's polling begins (never in demo mode), then the integrations are refreshed.
    QTimer::singleShot(0, this, [this] {
        if (!demoSeed) {
            mcpCockpit_->startMCP();
            if (!headless)
                orchestrator().startLinearPolling();
        }
        refreshIntegrations();
    });
}

AppState::~AppState()
{
    // Its timers and runs hold the clock and the stores below.
    delete AtelierStore::siPresent(*this);
    jobsRunner_.reset();
    relaisRunner_.reset();
    heartbeatRunner_.reset();
    veilleWatch_.reset();
    missionRunner_.reset();
    orchestrateurBoucle_.reset();
    orchestrator_.reset();
    forge_.reset();
    // A turn still running withdraws its approval on the way out: the queue and the layout
    // must still be there.
    cartesHeadless_->arreterLesTours();
    cartesHeadless_.reset();
    mcpCockpit_.reset();
    memoireCrew_.reset();
    soute_.reset();
    terminaison_.reset();
    boucleResumes_.reset();
    mainClavier_.reset();
    posteTerminaux_.reset();
    choregraphe_.reset();
    speakingResetTask.reset();
    effacementToast.reset();
    sceneDefocusTask.reset();
    UserDefaults::surAttente(nullptr);
    FichierAtomique::surAttente(nullptr);
}

void AppState::installerObservateurs()
{
    // The sentences shared by the voice and the door speak the interface language.
    ComptesRendusHarlune::installerTraduction([](const QString &format) { return L(format); });
    // Terminals end with the application; their tmux sessions live on for the next launch.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [this] { terminaux_->arreterTousLesTerminauxMaintenant(std::chrono::milliseconds(150)); });
    // Effects run on a later turn of the event loop, after the poster has returned.
    BusWx::observerEnTache(NomsWx::appLanguageChanged, this, [this](const QVariant &) {
        geo_->renommerDansLaLangue();
        ++languageStamp_;
        emit languageStampChanged();
    });
    RaccourcisCanvas::observerLeMenu(*this);
    // What the menus could not do is said where the user looks.
    BusWx::observer(NomsWx::wxSignaler, this, [this](const QVariant &phrase) {
        if (phrase.typeId() == QMetaType::QString && !phrase.toString().isEmpty())
            showToast(phrase.toString());
    });
    VocabulaireVoix::refreshVoiceVocabulary(*this);
    NavigationScenes::de(*this);
    OperationsFenetres::brancher(*this);
    BusWx::observer(NomsWx::wxToggleVeilleuse, this,
                    [this](const QVariant &) { veilleWatch_->toggleVeilleuse(); });
    BusWx::observerEnTache(NomsWx::wxVeilleuseSeuilChanged, this,
                           [this](const QVariant &) { veilleWatch_->noteVeilleuseSeuilChanged(); });
    // The SSH hosts list's « Nouvelle scène » button.
    BusWx::observerEnTache(NomsWx::wxNouvelleSceneDistante, this, [this](const QVariant &objet) {
        if (objet.typeId() == QMetaType::QString)
            ScenesDistantes::de(*this).nouvelleSceneDistante(objet.toString(), std::nullopt);
    });
    BusWx::observerEnTache(NomsWx::wxRangerLaGrille, this, [this](const QVariant &) {
        choreograph(QStringLiteral("tidy-clavier"), true, true);
        choregraphe_->reposLayoutJusqua = horloge_->maintenant().addMSecs(Choregraphe::reposMs);
        showToast(L(QStringLiteral("✓ Rangé")));
    });
}

void AppState::startVisibilityObservers()
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this] {
            QMetaObject::invokeMethod(this, &AppState::updateAnimationsPaused, Qt::QueuedConnection);
        });
        // Windows shown, hidden or covered: their exposure is what tells whether they can be seen.
        app->installEventFilter(this);
    }
    updateAnimationsPaused();
}

bool AppState::eventFilter(QObject *objet, QEvent *evenement)
{
    const auto type = evenement->type();
    if ((type == QEvent::Expose || type == QEvent::Hide || type == QEvent::Show) && objet->isWindowType())
        QMetaObject::invokeMethod(this, &AppState::updateAnimationsPaused, Qt::QueuedConnection);
    return false;
}

void AppState::updateAnimationsPaused()
{
    const bool actif = QGuiApplication::applicationState() == Qt::ApplicationActive;
    if (actif != appActive_) {
        appActive_ = actif;
        emit appActiveChanged();
    }
    const bool pause = !canvasIsVisible();
    if (pause == animationsPaused_)
        return;
    animationsPaused_ = pause;
    emit animationsPausedChanged();
    if (pause)
        AtelierStore::de(*this).enterBackground();
    else
        AtelierStore::de(*this).enterForeground();
}

bool AppState::canvasIsVisible() const
{
    if (QGuiApplication::applicationState() == Qt::ApplicationHidden)
        return false;
    for (QWindow *fenetre : QGuiApplication::allWindows())
        if (fenetre->title().startsWith(QStringLiteral("Harlune")))
            return fenetre->isVisible() && fenetre->isExposed();
    return true;
}

void AppState::demarrerResumesVivants()
{
    boucleResumes_->demarrer();
}

// ---- Reporting verbs ----

void AppState::addHistory(const QString &glyph, const QString &text)
{
    const QDateTime maintenant = horloge_->maintenant();
    if (!history_.isEmpty()) {
        const HistoryEntry &derniere = history_.first();
        if (derniere.glyph == glyph && derniere.text == text && derniere.time.msecsTo(maintenant) < 5000)
            return;
    }
    history_.prepend(HistoryEntry{QUuid::createUuid(), glyph, text, maintenant});
    if (history_.size() > historyMax)
        history_.resize(historyMax);
    emit historyChanged();
    scheduleSave();
}

void AppState::say(const QString &text)
{
    if (veilleuse_ || !direLesReponses())
        return;
    if (parole_->realtimeActive() && parole_->appelRealtimeEnAttente())
        parole_->consumeRealtimeReply(text);
    else if (parole_->isRecording())
        return; // the user is talking
    else
        parole_->speak(text);
    voiceStore_->phrasesDites.append(text);
    markSpeaking(text);
}

void AppState::markSpeaking(const QString &text)
{
    if (!parole_->ttsEnabled())
        return;
    speakingResetTask.reset();
    voiceStore_->setSpeaking(true);
    // Characters as read aloud: an emoji or an accented letter written in two parts is one.
    const double secondes = std::max(double(Graphemes::compter(text)) / 13.0, 1.0) + 0.4;
    speakingResetTask = horloge_->apres(std::chrono::milliseconds(std::llround(secondes * 1000.0)),
                                        [this] { voiceStore_->setSpeaking(false); });
}

void AppState::showFailureToast(const QString &text)
{
    addHistory(QStringLiteral("✕"), text);
    montrerToast(text, true);
}

void AppState::showToast(const QString &text)
{
    montrerToast(text, false);
}

void AppState::montrerToast(const QString &text, bool echec)
{
    if (veilleuse_)
        return;
    if (hud_->toastUndo) {
        // The undo toast keeps the screen; the message is still read out.
        emit hud_->annonce(text);
        return;
    }
    const qint64 seq = ++hud_->toastSeq;
    hud_->setToast(text, echec);
    if (!text.isEmpty())
        emit hud_->annonce(text);
    effacementToast = horloge_->apres(3200ms, [this, seq] {
        if (hud_->toastSeq == seq)
            hud_->setToast(std::nullopt);
    });
}

std::optional<int> AppState::agentIndex(AgentKind kind) const
{
    const QList<AgentPanel> &panneaux = agentFeed_->agents();
    for (int i = 0; i < panneaux.size(); ++i)
        if (panneaux[i].kind == kind)
            return i;
    return std::nullopt;
}

void AppState::log(AgentKind kind, const QString &glyph, const QString &text)
{
    ++battements;
    const auto i = agentIndex(kind);
    if (!i)
        return;
    const double hauteur = TaillesCartes::agentAutoSize(*this, kind).height();
    agentFeed_->appendLog(kind, LogLine{QUuid::createUuid(), glyph, text, horloge_->maintenant()}, logsMax);
    if (TaillesCartes::agentAutoSize(*this, kind).height() != hauteur)
        choreograph(QStringLiteral("agent-grow"));
}

void AppState::setStatus(AgentKind kind, AgentStatus status)
{
    const auto i = agentIndex(kind);
    if (!i)
        return;
    const AgentStatus ancien = agentFeed_->agents()[*i].status;
    agentFeed_->setStatus(kind, status);
    choreographScene(kind, status);
    if (status != ancien)
        choreograph(QStringLiteral("agent-status"));
}

void AppState::choreographScene(AgentKind kind, AgentStatus status)
{
    switch (status) {
    case AgentStatus::Idle:
        break;
    case AgentStatus::Working:
    case AgentStatus::Listening:
        setScene(Scenes::AgentWork{kind}, QStringLiteral("agent-working"));
        break;
    case AgentStatus::Done:
    case AgentStatus::Error:
        if (scene_ == CanvasScene(Scenes::AgentWork{kind}))
            scheduleSceneDefocus(2500ms);
        break;
    }
}

void AppState::setScene(const CanvasScene &scene, const QString &raison)
{
    sceneDefocusTask.reset();
    scene_ = scene;
    emit sceneChanged();
    choreograph(raison);
}

void AppState::poserScene(const CanvasScene &scene)
{
    scene_ = scene;
    emit sceneChanged();
}

void AppState::scheduleSceneDefocus(std::chrono::milliseconds apres)
{
    sceneDefocusTask = horloge_->apres(apres, [this] {
        if (!std::holds_alternative<Scenes::Overview>(scene_))
            setScene(Scenes::Overview{}, QStringLiteral("agent-done"));
    });
}

QString AppState::scenePourVue() const
{
    if (const auto *travail = std::get_if<Scenes::AgentWork>(&scene_))
        return toRaw(travail->kind);
    return QStringLiteral("overview");
}

MissionRunner &AppState::missionRunner()
{
    if (!missionRunner_)
        missionRunner_ = std::make_unique<MissionRunner>(*this);
    return *missionRunner_;
}

JobsRunner &AppState::jobsRunner()
{
    if (!jobsRunner_)
        jobsRunner_ = std::make_unique<JobsRunner>(*this);
    return *jobsRunner_;
}

RelaisRunner &AppState::relaisRunner()
{
    if (!relaisRunner_) {
        relaisRunner_ = std::make_unique<RelaisRunner>(*this);
        // A « va dormir » relay forces the night watch, as the spoken order does.
        relaisRunner_->crochets.commandeVeille = [this] { veilleWatch_->commandeVeille(); };
    }
    return *relaisRunner_;
}

HeartbeatRunner &AppState::heartbeatRunner()
{
    if (!heartbeatRunner_)
        heartbeatRunner_ = std::make_unique<HeartbeatRunner>(*this, NotificationsBureau::session());
    return *heartbeatRunner_;
}

void AppState::installerHeartbeat(std::unique_ptr<HeartbeatRunner> runner)
{
    heartbeatRunner_ = std::move(runner);
}

void AppState::installerMissionRunner(std::unique_ptr<MissionRunner> runner)
{
    missionRunner_ = std::move(runner);
}

OrchestrateurBoucle &AppState::orchestrateurBoucle()
{
    if (!orchestrateurBoucle_)
        orchestrateurBoucle_ = std::make_unique<OrchestrateurBoucle>(*this);
    return *orchestrateurBoucle_;
}

BenchVecuStore *AppState::benchVecu()
{
    if (!benchVecu_ && !headless)
        benchVecu_ = std::make_unique<BenchVecuStore>();
    return benchVecu_.get();
}

Orchestrator &AppState::orchestrator()
{
    if (!orchestrator_)
        orchestrator_ = std::make_unique<Orchestrator>(*this);
    return *orchestrator_;
}

void AppState::beginActivity(const QString &label)
{
    const int n = pulse_->activeRequests() + 1;
    pulse_->setActiveRequests(n);
    setOrchestratorBusy(true);
    pulse_->setOrchestratorStatus(n == 1 ? label : Lf(QStringLiteral("%lld en parallèle"), qint64(n)));
}

void AppState::endActivity()
{
    const int n = std::max(pulse_->activeRequests() - 1, 0);
    pulse_->setActiveRequests(n);
    setOrchestratorBusy(n > 0);
    if (n == 0)
        pulse_->setOrchestratorStatus(L(QStringLiteral("prêt")));
    else if (n == 1)
        pulse_->setOrchestratorStatus(L(QStringLiteral("1 en cours")));
    else
        pulse_->setOrchestratorStatus(Lf(QStringLiteral("%lld en parallèle"), qint64(n)));
}

// ---- Requests and Escape ----

void AppState::submit(const QString &text, bool fromVoice)
{
    entree_->submit(text, fromVoice);
}
QString AppState::repairVoiceEntities(const QString &text)
{
    const QVariant reglage = UserDefaults::valeur(QStringLiteral("entityRepair"));
    if (reglage.typeId() == QMetaType::Bool && !reglage.toBool())
        return text;
    const auto *voix = dynamic_cast<const VoiceEngine *>(parole_.get());
    if (!voix)
        return text;
    // Heard in the interface's language: its ordinary words stay as they were said.
    const EntityRepair::Resultat r =
        EntityRepair::repairSpoken(text, voix->contextualStrings, Langue::effective());
    if (r.subs.isEmpty())
        return text;
    QStringList paires;
    for (const EntityRepair::Sub &s : r.subs)
        paires << QStringLiteral("« ") + s.from + QStringLiteral(" » → « ") + s.to + QStringLiteral(" »");
    log(AgentKind::Verificateur, QStringLiteral("✻"),
        Lf(QStringLiteral("Rattrapage entité : %@"), paires.join(QStringLiteral(", "))));
    return r.text;
}
void AppState::fermerAccueil()
{
    entree_->fermerAccueil();
}
void AppState::routeRealtimeVerdict(bool oui)
{
    entree_->routeRealtimeVerdict(oui);
}
void AppState::noteRealtimeError(const QString &message)
{
    entree_->noteRealtimeError(message);
}

void AppState::interrompreTour(Interruption::Source source)
{
    // The engine is silenced first, even when the cockpit was not marked as speaking.
    if (parole_->ttsEnabled())
        parole_->stopAllSpeech();
    const bool ttsEnCours = voiceStore_->speaking();
    const bool tourEnVol = entree_->tourConversation().has_value();
    const Interruption::Verdict v = Interruption::decider(source, ttsEnCours, tourEnVol);
    if (v.couperVoix)
        voiceStore_->setSpeaking(false);
    if (v.annulerTour)
        entree_->annulerTour();
    if (v.couperVoix || v.annulerTour)
        addHistory(QStringLiteral("•"), v.ligne);
}

void AppState::confirmerDansLaBarre(const QString &texte, const std::optional<QString> &cible,
                                    std::function<void()> inverse, double duree)
{
    if (veilleuse_)
        return;
    ++hud_->toastSeq;
    const bool annulable = bool(inverse);
    hud_->toastUndo = std::move(inverse);
    hud_->setToastUndoLabel(annulable ? std::optional(L(QStringLiteral("annuler"))) : std::nullopt);
    hud_->setToast(std::nullopt);
    effacementToast.reset();
    fxVocal_->setConfirmation(FXVocalBus::Confirmation{texte, cible, annulable});
    if (!texte.isEmpty())
        emit hud_->annonce(texte);
    // No sequence test here: a newer confirmation replaces this handle and an undo drops it, so a
    // timer still alive belongs to the confirmation on screen. The ordinary toasts that move the
    // sequence meanwhile must not keep it there for good.
    finConfirmation = horloge_->apres(std::chrono::milliseconds(std::llround(duree * 1000.0)), [this] {
        hud_->toastUndo = nullptr;
        hud_->setToastUndoLabel(std::nullopt);
        fxVocal_->setConfirmation(std::nullopt);
    });
}

void AppState::oublierConfirmationDe(const QString &cible)
{
    const auto &c = fxVocal_->confirmation();
    if (!c || c->cible != cible)
        return;
    ++hud_->toastSeq;
    finConfirmation.reset();
    hud_->toastUndo = nullptr;
    hud_->setToastUndoLabel(std::nullopt);
    fxVocal_->setConfirmation(std::nullopt);
}

bool AppState::performToastUndo()
{
    if (!hud_->toastUndo)
        return false;
    ++hud_->toastSeq;
    std::function<void()> inverse = hud_->toastUndo.prendre();
    hud_->toastUndo = nullptr;
    hud_->setToastUndoLabel(std::nullopt);
    hud_->setToast(std::nullopt);
    finConfirmation.reset();
    const auto &c = fxVocal_->confirmation();
    if (c && c->cible && !c->cible->isEmpty())
        fxVocal_->emettre({FXVocalBus::Trait{
            .id = QUuid::createUuid(),
            .source = replyOriginVoice ? FXVocalBus::SourceTrait::orbeMicro
                                       : FXVocalBus::SourceTrait::barreCommande,
            .cible = *c->cible,
            .inverse = true,
            .delai = 0,
            .centreSecoursMonde = std::nullopt,
        }});
    fxVocal_->setConfirmation(std::nullopt);
    inverse();
    return true;
}

QString AppState::nomLisibleFenetre(const QString &id) const
{
    if (const auto s = terminaux_->session(id))
        return s->nom;
    if (sourcesMonde_->cartesChat)
        for (const SourcesMonde::CarteChat &c : sourcesMonde_->cartesChat())
            if (c.id == id)
                return c.nom;
    if (id.startsWith(QStringLiteral("fen.")))
        if (const auto kind = agentKindFromRaw(id.mid(4)))
            return crewName(*kind);
    for (const FenetreDoc &d : fenetres_->docs())
        if (d.docId == id)
            return d.titre;
    return L(QStringLiteral("La fenêtre"));
}

QList<PreAdressage::Adressable> AppState::ciblesPreAdressage() const
{
    QList<PreAdressage::Adressable> cibles;
    const QString generique = L(QStringLiteral("La fenêtre"));
    for (const QString &id : fenetres_->idsOrdonnes()) {
        QStringList noms;
        std::optional<AgentKind> kind;
        if (id.startsWith(QStringLiteral("fen.")))
            kind = agentKindFromRaw(id.mid(4));
        else if (id.startsWith(QStringLiteral("agent.")))
            kind = agentKindFromRaw(id.mid(6));
        if (kind) {
            for (const auto &[k, mots] : Intents::nomsAgents())
                if (k == *kind)
                    noms = mots;
            if (noms.isEmpty())
                noms << crewName(*kind);
        } else {
            const QString nom = nomLisibleFenetre(id);
            if (!nom.isEmpty() && nom != generique)
                noms << nom;
        }
        if (!noms.isEmpty())
            cibles.append({id, noms});
    }
    return cibles;
}

CapacitesCatalogue::Etat AppState::capacitesEtat() const
{
    CapacitesCatalogue::Etat e;
    const auto disponible = [this] {
        const auto &brains = brain_->brains();
        return std::any_of(brains.begin(), brains.end(), [](const auto &b) { return b->isAvailable(); });
    };
    e.cerveau = disponible();
    const QList<MCPTool> outils = mcp().tools();
    e.soute = (cargo_ && cargo_->hasChosenFolder()) ||
              std::any_of(outils.begin(), outils.end(),
                          [](const MCPTool &t) { return t.id().startsWith(QStringLiteral("ledgrim.")); });
    e.instruments = disponible();
    e.outils = CapacitesCatalogue::outils(outils);
    return e;
}

void AppState::setCapacitesVisible(bool valeur)
{
    if (valeur == capacitesVisible_)
        return;
    capacitesVisible_ = valeur;
    emit capacitesVisibleChanged();
}

bool AppState::cancelCurrent()
{
    const auto etape = cascade_->derouler([this](CascadeEchap::Etape e) {
        if (CascadeEchap::arreteLaParole(e))
            parole_->stopAllSpeech();
    });
    if (!etape)
        return false;
    if (const auto toast = CascadeEchap::toast(*etape))
        showToast(L(*toast));
    return true;
}

// ---- Layout ----

void AppState::choreograph(const QString &reason, bool animated, bool full)
{
    choregraphe_->choreograph(reason, animated, full);
}

void AppState::demanderRangement(const QString &reason)
{
    choregraphe_->demanderRangement(reason);
}

// ---- Brains ----

void AppState::refreshBrainStatuses()
{
    CerveauxCockpit::refreshBrainStatuses(*this);
}
void AppState::setBrainChoice(const QString &choix)
{
    CerveauxCockpit::setBrainChoice(*this, choix);
}
void AppState::refreshIntegrations()
{
    if (orchestrator_)
        orchestrator_->linear().refreshConfiguredIntegrations();
    CerveauxCockpit::refreshIntegrations(*this);
    // Edits of mcp.json and of the keys take effect: servers added or stopped start again.
    if (!demoSeed && !headless)
        mcpCockpit_->reloadMCP();
}

// ---- MCP ----

MCPManager &AppState::mcp() const
{
    return mcpCockpit_->mcp();
}

// ---- Voice snapshot ----

MondeVoix AppState::mondeVoix() const
{
    return MondeCockpit::mondeVoix(*this);
}

QStringList AppState::libellesScenes() const
{
    return MondeCockpit::libellesScenes(*this);
}

// ---- Session ----

void AppState::scheduleSave()
{
    session_->scheduleSave();
}
void AppState::persistSessionNow()
{
    session_->persistSessionNow();
}

// ---- Fields ----

void AppState::setHistory(QList<HistoryEntry> lignes)
{
    history_ = std::move(lignes);
    emit historyChanged();
}

QVariantList AppState::historyPourVue() const
{
    QVariantList lignes;
    lignes.reserve(history_.size());
    for (const HistoryEntry &e : history_)
        lignes.append(QVariantMap{{QStringLiteral("id"), e.id.toString(QUuid::WithoutBraces)},
                                  {QStringLiteral("glyph"), e.glyph},
                                  {QStringLiteral("text"), e.text},
                                  {QStringLiteral("time"), e.time}});
    return lignes;
}

void AppState::setOrchestratorBusy(bool valeur)
{
    if (valeur == orchestratorBusy_)
        return;
    orchestratorBusy_ = valeur;
    emit orchestratorBusyChanged();
}

void AppState::setAccueilVisible(bool valeur)
{
    if (valeur == accueilVisible_)
        return;
    accueilVisible_ = valeur;
    emit accueilVisibleChanged();
}

void AppState::setLastDockBadge(std::optional<QString> label)
{
    lastDockBadge_ = std::move(label);
    emit lastDockBadgeChanged();
}

QString AppState::titreFenetre() const
{
    return lastDockBadge_ ? QStringLiteral("Harlune — ") + *lastDockBadge_ : QStringLiteral("Harlune");
}

void AppState::setVeilleuse(bool valeur)
{
    if (valeur == veilleuse_)
        return;
    veilleuse_ = valeur;
    emit veilleuseChanged();
}

void AppState::setNotes(QList<NoteItem> valeur)
{
    if (valeur == notes_)
        return;
    notes_ = std::move(valeur);
    ++notesGeneration_;
    notesEnTete_ = 0;
    emit notesChanged();
}

void AppState::ajouterNoteEnTete(NoteItem note)
{
    notes_.prepend(std::move(note));
    ++notesEnTete_;
    emit notesChanged();
}

void AppState::setEtiquettes(QMap<QString, QString> valeur)
{
    if (valeur == etiquettes_)
        return;
    etiquettes_ = std::move(valeur);
    emit etiquettesChanged();
}
