#pragma once

#include "session/ChatHermesDTO.h"
#include "shell/AgentKind.h"
#include "shell/LogLine.h"
#include "shell/NoteItem.h"
#include "state/CanvasScene.h"
#include "state/Horloge.h"
#include "state/SortieParole.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class AgentFeedStore;
class BenchVecuStore;
class BoucleResumes;
class ApparenceCockpit;
struct CrochetsFichiers;
struct AmeFichiers;
class BrainRouter;
class ModeleStatutsCerveaux;
class RateLimiter;
class CascadeEchap;
class CargoStore;
class CockpitMCP;
class Choregraphe;
class EntreeDemandes;
class FXVocalBus;
class FileApprobations;
class FichiersStore;
class ForgeMissions;
class LedgerPorte;
class FenetresStore;
class HotesStore;
class HeartbeatRunner;
class HudStore;
class InactiviteMachine;
class MaintienSysteme;
class JobsRunner;
class JobsStore;
class LayoutStore;
class MainClavierTerminaux;
class MCPManager;
class Memoire;
class MemoireCrew;
class SouteCockpit;
class MissionStore;
class MissionRunner;
class OrchestrateurBoucle;
class PosteTerminaux;
class PulseStore;
class RevueDiff;
class RelaisRunner;
class RelaisStore;
class ServicesTerminauxEtat;
class SessionCockpit;
struct MondeVoix;
namespace Interruption {
enum class Source;
}
namespace CapacitesCatalogue {
struct Etat;
}
namespace PreAdressage {
struct Adressable;
}
class MoteurPreAdressage;
class Orchestrator;
struct SourcesMonde;
class StatutsExacts;
class StoreCartesHeadless;
class TerminaisonSession;
class TerminauxStore;
class TuilesStore;
class VeilleStore;
class VeilleWatch;
class VoiceStore;

Q_MOC_INCLUDE("mcp/CockpitMCP.h")
Q_MOC_INCLUDE("missions/FileApprobations.h")
Q_MOC_INCLUDE("headless/CarteHeadless.h")
Q_MOC_INCLUDE("door/LedgerPorte.h")
Q_MOC_INCLUDE("missions/MissionStore.h")
Q_MOC_INCLUDE("brains/ModeleStatutsCerveaux.h")
Q_MOC_INCLUDE("canvas/Choregraphe.h")
Q_MOC_INCLUDE("scenes/LayoutStore.h")
Q_MOC_INCLUDE("shell/AgentFeedStore.h")
Q_MOC_INCLUDE("shell/PulseStore.h")
Q_MOC_INCLUDE("state/ApparenceCockpit.h")
Q_MOC_INCLUDE("state/HudStore.h")
Q_MOC_INCLUDE("voice/FXVocalBus.h")
Q_MOC_INCLUDE("terminals/TerminauxStore.h")
Q_MOC_INCLUDE("windows/FenetresStore.h")
Q_MOC_INCLUDE("scenes/TuilesStore.h")
Q_MOC_INCLUDE("files/FichiersStore.h")
Q_MOC_INCLUDE("review/RevueDiff.h")
Q_MOC_INCLUDE("forge/ForgeMissions.h")
Q_MOC_INCLUDE("background/VeilleStore.h")
Q_MOC_INCLUDE("background/VeilleWatch.h")

// The cockpit's central state: it owns the stores of the subsystems and the state they
// share, and every subsystem reports to the user through its verbs (history, speech,
// toasts, crew panels). It lives on the GUI thread for the whole process.
class MoteurDocuments;
class EcrituresEnAttente;

class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(LayoutStore *geo READ geoPtr CONSTANT)
    Q_PROPERTY(HudStore *hud READ hudPtr CONSTANT)
    Q_PROPERTY(FXVocalBus *fxVocal READ fxVocalPtr CONSTANT)
    Q_PROPERTY(FenetresStore *fenetres READ fenetresPtr CONSTANT)
    Q_PROPERTY(Choregraphe *choregraphe READ choregraphePtr CONSTANT)
    Q_PROPERTY(AgentFeedStore *agentFeed READ agentFeedPtr CONSTANT)
    Q_PROPERTY(VoiceStore *voiceStore READ voiceStorePtr CONSTANT)
    Q_PROPERTY(PulseStore *pulse READ pulsePtr CONSTANT)
    Q_PROPERTY(TerminauxStore *terminaux READ terminauxPtr CONSTANT)
    Q_PROPERTY(CockpitMCP *mcpCockpit READ mcpCockpitPtr CONSTANT)
    Q_PROPERTY(MissionStore *missionStore READ missionStorePtr CONSTANT)
    Q_PROPERTY(FileApprobations *approbations READ approbationsPtr CONSTANT)
    Q_PROPERTY(StoreCartesHeadless *cartesHeadless READ cartesHeadlessPtr CONSTANT)
    Q_PROPERTY(LedgerPorte *ledgerPorte READ ledgerPortePtr CONSTANT)
    Q_PROPERTY(ModeleStatutsCerveaux *brainStatuses READ brainStatusesPtr CONSTANT)
    Q_PROPERTY(ApparenceCockpit *apparence READ apparencePtr CONSTANT)
    Q_PROPERTY(TuilesStore *tuiles READ tuilesPtr CONSTANT)
    Q_PROPERTY(FichiersStore *fichiers READ fichiersPtr CONSTANT)
    Q_PROPERTY(RevueDiff *revueDiff READ revueDiffPtr CONSTANT)
    Q_PROPERTY(ForgeMissions *forge READ forgePtr CONSTANT)
    Q_PROPERTY(VeilleStore *veilleStore READ veillePtr CONSTANT)
    Q_PROPERTY(VeilleWatch *veilleWatch READ veilleWatchPtr CONSTANT)
    Q_PROPERTY(QVariantList history READ historyPourVue NOTIFY historyChanged)
    Q_PROPERTY(bool orchestratorBusy READ orchestratorBusy NOTIFY orchestratorBusyChanged)
    Q_PROPERTY(bool accueilVisible READ accueilVisible NOTIFY accueilVisibleChanged)
    Q_PROPERTY(bool appActive READ appActive NOTIFY appActiveChanged)
    Q_PROPERTY(bool animationsPaused READ animationsPaused NOTIFY animationsPausedChanged)
    Q_PROPERTY(qint64 languageStamp READ languageStamp NOTIFY languageStampChanged)
    Q_PROPERTY(bool veilleuse READ veilleuse NOTIFY veilleuseChanged)
    // "Harlune", with the count of what waits for the user after a dash.
    Q_PROPERTY(QString titreFenetre READ titreFenetre NOTIFY lastDockBadgeChanged)
    Q_PROPERTY(
        bool capacitesVisible READ capacitesVisible WRITE setCapacitesVisible NOTIFY capacitesVisibleChanged)
    // "overview", or the raw value of the crew role the canvas follows.
    Q_PROPERTY(QString scene READ scenePourVue NOTIFY sceneChanged)
public:
    static constexpr int historyMax = 500;
    static constexpr int logsMax = 200;

    struct Options {
        bool headless = false;
        // Read for the demo switches; the process environment when left out.
        std::optional<QProcessEnvironment> environnement{};
        std::unique_ptr<Horloge> horloge{};     // wall time when left out
        std::unique_ptr<SortieParole> parole{}; // a ParoleJournal when left out
        std::function<QString()> dossierEtat{}; // the state directory when left out
        RateLimiter *limiteur = nullptr;        // the process's shared one when left out
        std::shared_ptr<Memoire> memoire{};     // the memory database of the user when left out
        // The machine's idle time and its keep-awake hold; the desktop's when left out.
        std::shared_ptr<InactiviteMachine> inactivite{};
        std::shared_ptr<MaintienSysteme> maintien{};
        // The hold's store, over the user's settings when left out (none for a headless state),
        // and a hold folder that then always wins over the chosen one.
        std::shared_ptr<CargoStore> cargo{};
        std::optional<QString> souteFolder{};
    };

    AppState();
    explicit AppState(Options options);
    ~AppState() override;

    // Stores, created with the state and kept for its whole life.
    LayoutStore &geo() const { return *geo_; }
    HudStore &hud() const { return *hud_; }
    // The visual side of the voice: edge, pre-addressed window, strokes, confirmation banner.
    FXVocalBus &fxVocal() const { return *fxVocal_; }
    FenetresStore &fenetres() const { return *fenetres_; }
    // The canvas layout: the pass, its requests, pins, births and the layout's memory.
    Choregraphe &choregraphe() const { return *choregraphe_; }
    AgentFeedStore &agentFeed() const { return *agentFeed_; }
    VoiceStore &voiceStore() const { return *voiceStore_; }
    PulseStore &pulse() const { return *pulse_; }
    TerminauxStore &terminaux() const { return *terminaux_; }
    // Zen, theme marks and the canvas wallpaper.
    ApparenceCockpit &apparence() const { return *apparence_; }
    // The focus and browser tiles: shown or not, and the orders for their players.
    TuilesStore &tuiles() const { return *tuiles_; }
    // The Files window: the agent it follows, that agent's touched tree, selection and marks.
    FichiersStore &fichiers() const { return *fichiers_; }
    MissionStore &missionStore() const { return *missionStore_; }
    // The one queue of actions held for the user's approval; in memory only.
    FileApprobations &approbations() const { return *approbations_; }
    // The headless run cards, and the door's ledger of the tasks handed to them.
    StoreCartesHeadless &cartesHeadless() const { return *cartesHeadless_; }
    LedgerPorte &ledgerPorte() const { return *ledgerPorte_; }
    // The diff review of the Files window: its baskets of comments and their sending.
    RevueDiff &revueDiff() const { return *revueDiff_; }
    Horloge &horloge() const { return *horloge_; }
    // The writes acknowledged but not yet made, tried again until they are.
    EcrituresEnAttente &ecrituresEnAttente() const { return *ecrituresEnAttente_; }
    SortieParole &parole() const { return *parole_; }
    CascadeEchap &cascadeEchap() const { return *cascade_; }
    EntreeDemandes &entree() const { return *entree_; }
    SessionCockpit &session() const { return *session_; }
    // The hooks through which the stores read by the voice snapshot plug in.
    SourcesMonde &sourcesMonde() const { return *sourcesMonde_; }
    // The one cache of the agents' hook statuses, shared by every reader.
    StatutsExacts &statutsExacts() const { return *statutsExacts_; }
    HotesStore &hotes() const { return *hotes_; }
    // What the agent terminals do: open, deliver, the tick, close, survivors, installers.
    PosteTerminaux &posteTerminaux() const { return *posteTerminaux_; }
    // The Files window's operations as the file orders, the palette and the badges call them.
    CrochetsFichiers &crochetsFichiers() const { return *crochetsFichiers_; }
    // The open documents' numbering, files and watchers.
    MoteurDocuments &documents() const { return *documents_; }
    // The two-second loop of live titles and of the terminal tick; nothing when headless.
    void demarrerResumesVivants();
    // The MCP servers: their manager, and the cockpit's side (statuses, held call, result cards).
    MCPManager &mcp() const;
    CockpitMCP &mcpCockpit() const { return *mcpCockpit_; }
    // The forge: its mission card, its green light and its resumption.
    ForgeMissions &forge() const { return *forge_; }
    // The one way to a language model, the brains' status rows and the crew's soul files.
    BrainRouter &brain() const { return *brain_; }
    ModeleStatutsCerveaux &brainStatuses() const { return *brainStatuses_; }
    const AmeFichiers &ame() const { return *ame_; }
    // The crew's memory: the database, lessons and skills, and their verbs.
    MemoireCrew &memoireCrew() const { return *memoireCrew_; }
    // The hold: its folder and index, the hold card and the workbook cards, and their verbs.
    SouteCockpit &soute() const { return *soute_; }
    // The hold's store, when there is one; the folder imposed at construction; the seed-data
    // folder, ~/brelvo/SeedData, the hold's last resort.
    CargoStore *cargo() const { return cargo_.get(); }
    const std::optional<QString> &souteFolderOverride() const { return souteFolderOverride_; }
    const QString &dataDir() const { return dataDir_; }
    // The lived-command bench, made at first use over ~/brelvo/bench-vecu.jsonl; none when headless.
    BenchVecuStore *benchVecu();
    // Where every request ends: the pipeline, routing and the crew roles' queues; made at first use.
    Orchestrator &orchestrator();
    // The orchestrator when it has been made, without making it.
    Orchestrator *orchestratorSiPresent() const { return orchestrator_.get(); }
    // The one mission runner and the one goal loop, each made at first use.
    MissionRunner &missionRunner();
    bool aUnMissionRunner() const { return missionRunner_ != nullptr; }
    // Tests put a runner of theirs (with its own executor) before first use.
    void installerMissionRunner(std::unique_ptr<MissionRunner> runner);
    OrchestrateurBoucle &orchestrateurBoucle();
    // Background work: the recurring jobs and the relays, and their runners made at first use.
    JobsStore &jobs() const { return *jobs_; }
    RelaisStore &relaisStore() const { return *relaisStore_; }
    JobsRunner &jobsRunner();
    RelaisRunner &relaisRunner();
    // The night: override, log, morning report and the heartbeat's memory.
    VeilleStore &veille() const { return *veille_; }
    HeartbeatRunner &heartbeatRunner();
    // Presence, entering and leaving the night, forcing it, keep-awake.
    VeilleWatch &veilleWatch() const { return *veilleWatch_; }
    // Tests put a heartbeat of theirs (with its own notifications) before first use.
    void installerHeartbeat(std::unique_ptr<HeartbeatRunner> runner);
    void refreshBrainStatuses();
    void setBrainChoice(const QString &choix);
    void refreshIntegrations();

    // The state directory this state keeps its files in.
    QString dossierEtat() const { return dossierEtat_(); }

    // Reporting verbs.
    void addHistory(const QString &glyph, const QString &text);
    void say(const QString &text);
    void markSpeaking(const QString &text);
    void showToast(const QString &text);
    // A refusal or a failure the user must see: a toast that says so, and its "✕" line in the
    // history.
    void showFailureToast(const QString &text);
    void log(AgentKind kind, const QString &glyph, const QString &text);
    void setStatus(AgentKind kind, AgentStatus status);
    std::optional<int> agentIndex(AgentKind kind) const;
    void beginActivity(const QString &label);
    void endActivity();

    // Requests and the Escape key.
    void submit(const QString &text, bool fromVoice);
    // A spoken request's misheard agent and entity names put back before it is submitted.
    QString repairVoiceEntities(const QString &text);
    void fermerAccueil();
    void routeRealtimeVerdict(bool oui);
    void noteRealtimeError(const QString &message);
    bool cancelCurrent();
    // A new request, the wake word or a press to talk cuts the speech and the turn in flight.
    void interrompreTour(Interruption::Source source);

    // The confirmation banner: a sentence, the node it is about, and an undo kept for `duree`
    // seconds; the undo runs at most once.
    void confirmerDansLaBarre(const QString &texte, const std::optional<QString> &cible,
                              std::function<void()> inverse, double duree);
    Q_INVOKABLE bool performToastUndo();
    // The node `cible` is gone: a confirmation about it, and its undo, go with it.
    void oublierConfirmationDe(const QString &cible);

    // A window's name as spoken back: a terminal's call sign, a chat card's name, a crew
    // role's name, a document's title, else the generic label.
    QString nomLisibleFenetre(const QString &id) const;
    // The visible windows with the names the voice may address them by, in display order.
    QList<PreAdressage::Adressable> ciblesPreAdressage() const;
    MoteurPreAdressage *preAdressage() const { return preAdressage_.get(); }

    // What can be said to the cockpit now, and whether its card is shown.
    CapacitesCatalogue::Etat capacitesEtat() const;
    bool capacitesVisible() const { return capacitesVisible_; }
    void setCapacitesVisible(bool valeur);

    // The layout pass of the canvas, and a coalesced request for one.
    void choreograph(const QString &reason, bool animated = true, bool full = false);
    void demanderRangement(const QString &reason);

    // The canvas scene; any change cancels a pending return to the overview.
    const CanvasScene &scene() const { return scene_; }
    void setScene(const CanvasScene &scene, const QString &raison);
    // The scene alone, for a caller that asks for its own layout pass right after.
    void poserScene(const CanvasScene &scene);
    void scheduleSceneDefocus(std::chrono::milliseconds apres);

    // Pauses the canvas animations while the main window cannot be seen.
    void updateAnimationsPaused();
    bool canvasIsVisible() const;

    // The cockpit as the voice layer tells it, read afresh at each call; the label of every scene.
    MondeVoix mondeVoix() const;
    QStringList libellesScenes() const;

    // The session file.
    void scheduleSave();
    void persistSessionNow();

    // Fields.
    const QList<HistoryEntry> &history() const { return history_; }
    void setHistory(QList<HistoryEntry> lignes);
    bool orchestratorBusy() const { return orchestratorBusy_; }
    bool accueilVisible() const { return accueilVisible_; }
    void setAccueilVisible(bool valeur);
    bool appActive() const { return appActive_; }
    bool animationsPaused() const { return animationsPaused_; }
    qint64 languageStamp() const { return languageStamp_; }
    bool veilleuse() const { return veilleuse_; }
    const std::optional<QString> &lastDockBadge() const { return lastDockBadge_; }
    void setLastDockBadge(std::optional<QString> label);
    QString titreFenetre() const;
    void setVeilleuse(bool valeur);

    const QList<NoteItem> &notes() const { return notes_; }
    void setNotes(QList<NoteItem> valeur);
    // One note at the head of the list, in place: a session may hold thousands of notes, and
    // one more must not copy them. `notesGeneration()` moves with every other change, and
    // `notesEnTete()` counts the notes added at the head since it last moved, so a follower
    // that kept both reads only the notes that came.
    void ajouterNoteEnTete(NoteItem note);
    quint64 notesGeneration() const { return notesGeneration_; }
    qsizetype notesEnTete() const { return notesEnTete_; }
    const QMap<QString, QString> &etiquettes() const { return etiquettes_; }
    void setEtiquettes(QMap<QString, QString> valeur);

    // Remote-agent chats read from the session, reopened when the welcome screen closes.
    QList<ChatHermesDTO> chatsARessusciter;
    qint64 tourJeton = 0;
    QString derniereDemande;
    bool replyOriginVoice = false;
    // The terminal opened for each headless session handed over to a window; not saved.
    QHash<QString, QString> fenetresMontrer;
    // The spoken review of held approvals was offered and the queue has not emptied since.
    bool revueApprobationsProposee = false;
    // The lessons review was offered since the latest night report.
    bool revueLeconsProposee = false;
    // The spoken review offer still open: its subject ("approbations" or "lecons") and when it
    // was spoken; a yes or a no soon after is its answer.
    std::optional<QString> revueSujet;
    std::optional<QDateTime> revueProposeeA;
    qint64 battements = 0; // bumped by every panel log line: a sign of activity
    const bool headless;
    bool demoSeed = false;
    bool heroSeed = false;

signals:
    void historyChanged();
    void orchestratorBusyChanged();
    void accueilVisibleChanged();
    void appActiveChanged();
    void animationsPausedChanged();
    void languageStampChanged();
    void veilleuseChanged();
    void lastDockBadgeChanged();
    void capacitesVisibleChanged();
    // The clarification form on show came or went (the orchestrator holds it).
    void pendingFormChanged();
    void sceneChanged();
    void notesChanged();
    void etiquettesChanged();

private:
    void montrerToast(const QString &text, bool echec);
    LayoutStore *geoPtr() const { return geo_.get(); }
    HudStore *hudPtr() const { return hud_.get(); }
    FXVocalBus *fxVocalPtr() const { return fxVocal_.get(); }
    FenetresStore *fenetresPtr() const { return fenetres_.get(); }
    Choregraphe *choregraphePtr() const { return choregraphe_.get(); }
    AgentFeedStore *agentFeedPtr() const { return agentFeed_.get(); }
    VoiceStore *voiceStorePtr() const { return voiceStore_.get(); }
    PulseStore *pulsePtr() const { return pulse_.get(); }
    TerminauxStore *terminauxPtr() const { return terminaux_.get(); }
    CockpitMCP *mcpCockpitPtr() const { return mcpCockpit_.get(); }
    MissionStore *missionStorePtr() const { return missionStore_.get(); }
    FileApprobations *approbationsPtr() const { return approbations_.get(); }
    StoreCartesHeadless *cartesHeadlessPtr() const { return cartesHeadless_.get(); }
    LedgerPorte *ledgerPortePtr() const { return ledgerPorte_.get(); }
    ModeleStatutsCerveaux *brainStatusesPtr() const { return brainStatuses_.get(); }
    ApparenceCockpit *apparencePtr() const { return apparence_.get(); }
    TuilesStore *tuilesPtr() const { return tuiles_.get(); }
    FichiersStore *fichiersPtr() const { return fichiers_.get(); }
    RevueDiff *revueDiffPtr() const { return revueDiff_.get(); }
    ForgeMissions *forgePtr() const { return forge_.get(); }
    VeilleStore *veillePtr() const { return veille_.get(); }
    VeilleWatch *veilleWatchPtr() const { return veilleWatch_.get(); }
    QVariantList historyPourVue() const;
    QString scenePourVue() const;
    void choreographScene(AgentKind kind, AgentStatus status);
    void setOrchestratorBusy(bool valeur);
    void installerObservateurs();
    void startVisibilityObservers();
    bool eventFilter(QObject *objet, QEvent *evenement) override;

    std::unique_ptr<Horloge> horloge_;
    std::unique_ptr<EcrituresEnAttente> ecrituresEnAttente_;
    std::unique_ptr<SortieParole> parole_;
    std::unique_ptr<LayoutStore> geo_;
    std::unique_ptr<HudStore> hud_;
    std::unique_ptr<FXVocalBus> fxVocal_;
    std::unique_ptr<FenetresStore> fenetres_;
    std::unique_ptr<AgentFeedStore> agentFeed_;
    std::unique_ptr<VoiceStore> voiceStore_;
    std::unique_ptr<PulseStore> pulse_;
    std::unique_ptr<ApparenceCockpit> apparence_;
    std::unique_ptr<TuilesStore> tuiles_;
    std::unique_ptr<FichiersStore> fichiers_;
    // The store keeps a pointer to its services, so they are made first and outlive it.
    std::unique_ptr<ServicesTerminauxEtat> servicesTerminaux_;
    std::unique_ptr<TerminauxStore> terminaux_;
    std::unique_ptr<MissionStore> missionStore_;
    std::unique_ptr<FileApprobations> approbations_;
    std::unique_ptr<StoreCartesHeadless> cartesHeadless_;
    std::unique_ptr<LedgerPorte> ledgerPorte_;
    std::unique_ptr<CascadeEchap> cascade_;
    std::unique_ptr<EntreeDemandes> entree_;
    std::unique_ptr<SessionCockpit> session_;
    std::unique_ptr<StatutsExacts> statutsExacts_;
    std::unique_ptr<HotesStore> hotes_;
    std::unique_ptr<PosteTerminaux> posteTerminaux_;
    std::unique_ptr<CrochetsFichiers> crochetsFichiers_;
    std::unique_ptr<MoteurDocuments> documents_;
    std::unique_ptr<MainClavierTerminaux> mainClavier_;
    std::unique_ptr<BoucleResumes> boucleResumes_;
    std::function<QString()> dossierEtat_;
    std::unique_ptr<TerminaisonSession> terminaison_;
    std::unique_ptr<SourcesMonde> sourcesMonde_;
    std::unique_ptr<CockpitMCP> mcpCockpit_;
    std::unique_ptr<ForgeMissions> forge_;
    std::unique_ptr<Choregraphe> choregraphe_;
    std::unique_ptr<BrainRouter> brain_;
    std::unique_ptr<ModeleStatutsCerveaux> brainStatuses_;
    std::unique_ptr<AmeFichiers> ame_;
    std::unique_ptr<Echeance> speakingResetTask;
    std::unique_ptr<Echeance> effacementToast;
    std::unique_ptr<Echeance> finConfirmation;
    std::unique_ptr<Echeance> sceneDefocusTask;
    std::unique_ptr<MemoireCrew> memoireCrew_;
    std::shared_ptr<CargoStore> cargo_;
    std::optional<QString> souteFolderOverride_;
    std::unique_ptr<BenchVecuStore> benchVecu_;
    QString dataDir_;
    // After the store: it waits for its index workers before the store goes.
    std::unique_ptr<SouteCockpit> soute_;
    std::unique_ptr<MoteurPreAdressage> preAdressage_;
    std::unique_ptr<RevueDiff> revueDiff_;
    // Last: its queued works go before the stores they use.
    std::unique_ptr<Orchestrator> orchestrator_;
    std::unique_ptr<OrchestrateurBoucle> orchestrateurBoucle_;
    std::unique_ptr<MissionRunner> missionRunner_;
    std::unique_ptr<JobsStore> jobs_;
    std::unique_ptr<RelaisStore> relaisStore_;
    std::unique_ptr<JobsRunner> jobsRunner_;
    std::unique_ptr<RelaisRunner> relaisRunner_;
    std::unique_ptr<VeilleStore> veille_;
    std::unique_ptr<HeartbeatRunner> heartbeatRunner_;
    std::unique_ptr<VeilleWatch> veilleWatch_;

    QList<HistoryEntry> history_;
    bool orchestratorBusy_ = false;
    bool accueilVisible_ = true;
    bool appActive_ = true;
    bool animationsPaused_ = false;
    qint64 languageStamp_ = 0;
    bool veilleuse_ = false;
    std::optional<QString> lastDockBadge_;
    bool capacitesVisible_ = false;
    CanvasScene scene_ = Scenes::Overview{};
    QList<NoteItem> notes_;
    quint64 notesGeneration_ = 0;
    qsizetype notesEnTete_ = 0;
    QMap<QString, QString> etiquettes_;
};
