#pragma once

#include "integrations/EvenementAppeau.h"
#include "kit/agents/AgentCLI.h"
#include "kit/ssh/HoteSSH.h"
#include "orchestrator/ResumesVivants.h"
#include "shell/Crochet.h"
#include "terminals/ConfigTerminal.h"
#include "terminals/GouverneurDemarrages.h"
#include "terminals/InstalleurCLI.h"
#include "terminals/JobLivraison.h"
#include "terminals/Livreur.h"
#include "terminals/ResultatEnvoi.h"
#include "terminals/StoreSurvivants.h"
#include "terminals/Survivants.h"
#include "terminals/TexteEnAttente.h"
#include "transcripts/ApprobationTUI.h"
#include "windows/SourceResume.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class AppState;
class Echeance;
class QFileSystemWatcher;
class SurfaceTerminal;
struct SessionTerminal;

// What the agent terminals do on the central state: open them (here or over SSH, in tmux,
// wired to the door), type into them and confirm it on screen, follow every screen on the
// tick, close them, find the tmux sessions that outlived a restart and install a missing
// tool. GUI thread only; work that waits (ssh, tmux, consent) never blocks it.
class PosteTerminaux : public QObject {
    Q_OBJECT
public:
    // How a new terminal is opened; everything but the reason may stay unset.
    struct Ouverture {
        std::optional<QString> dossier{};
        std::optional<HoteSSH> hote{};
        // With a host: the folder there ("~/code", "/srv/app"), before the remote scene's own.
        std::optional<QString> dossierDistant{};
        std::optional<QString> tmuxImpose{};       // join this tmux session (reattachment)
        std::optional<QString> reprendreFil{};     // resume this claude conversation
        std::optional<ConfigTerminal> config{};    // complete launch, taken as it is
        std::optional<InstalleurCLI> installeur{}; // with a host: install, then start
        bool forcerLocal = false;
        QString reason{};
        // The call sign the terminal went by before a restart, kept when no one else has it.
        std::optional<QString> indicatif{};
        // Opened into the active scene even with a folder of its own (a recipe rebuilding its
        // scene), instead of going to that folder's scene.
        bool resterDansLaScene = false;
        // The user's gesture count when this opening was asked, when that was before now (a
        // re-attachment asked at launch, made once tmux has answered): the focus it gives dates
        // from then, so it leaves the keyboard where the user has put it since.
        std::optional<quint64> gesteDemande{};
    };

    // How live summaries are produced on this tick.
    enum class ModeResume { local, cascade, aucun };

    // What a modal consent question shows.
    struct FeuVert {
        QString message{};
        QString texte{};
        QString bouton{}; // the affirmative button; "Plus tard" is the other, and the default
    };

    enum class VerdictSonde { present, absent, indetermine };
    // A presence probe, with why ssh could not reach the host when it could not (its own
    // message, or that it did not answer in time).
    struct ResultatSonde {
        VerdictSonde verdict = VerdictSonde::indetermine;
        std::optional<QString> echecSSH{};
    };
    // What an opening on a host came to once the tool was looked for there.
    struct IssueDistante {
        std::optional<QString> id{};       // the terminal opened, when one was
        bool installation = false;         // it runs the tool's installation
        bool refusee = false;              // the user declined the installation: nothing opened
        std::optional<QString> echecSSH{}; // the probe's ssh could not reach the host
    };
    using QuandOuvertDistant = std::function<void(const IssueDistante &)>;

    // The calls into subsystems that are not in the cockpit yet, each doing nothing (or the
    // plainest thing) until its owner plugs in.
    struct Crochets {
        // Scenes.
        Crochet<void(const QString &dossier)> allerAuDossier{"PosteTerminaux::Crochets::allerAuDossier"};
        Crochet<void(const QString &id, const std::optional<QString> &tmux)> attacherTerminalALaScene{
            "PosteTerminaux::Crochets::attacherTerminalALaScene"};
        Crochet<void(const QString &id)> detacherTerminalDesScenes{
            "PosteTerminaux::Crochets::detacherTerminalDesScenes"};
        Crochet<void(const QString &hote, const QString &tmux)> noterTmuxDeScene{
            "PosteTerminaux::Crochets::noterTmuxDeScene"};
        // A session the cockpit ended on that host: no scene brings it back.
        Crochet<void(const QString &hote, const QString &tmux)> oublierTmuxDistant{
            "PosteTerminaux::Crochets::oublierTmuxDistant"};
        // A local tmux session ended for good leaves the scenes that would start it again.
        Crochet<void(const QString &tmux)> oublierTmuxLocal{"PosteTerminaux::Crochets::oublierTmuxLocal"};
        // The tool's own trust of a folder on this machine; the sentence for the user when its
        // settings file was left alone.
        Crochet<std::optional<QString>(const AgentCLI &cli, const QString &dossier, const QString &home)>
            accorderPreConfiance{"PosteTerminaux::Crochets::accorderPreConfiance"};
        // The variables of the tool's active account.
        Crochet<QMap<QString, QString>(const QString &idCli)> envComptes{
            "PosteTerminaux::Crochets::envComptes"};
        // claude's transcripts: resuming a conversation and following its file.
        Crochet<QStringList(const QStringList &arguments, const QString &fil)> reprendre{
            "PosteTerminaux::Crochets::reprendre"};
        Crochet<void(const QString &session, const QString &cwd, const QString &fil)> suivreTranscript{
            "PosteTerminaux::Crochets::suivreTranscript"};
        Crochet<QStringList()> nomsCartesChat{"PosteTerminaux::Crochets::nomsCartesChat"};
        // The approval prompt an agent's text interface shows.
        Crochet<std::optional<ApprobationTUI::Demande>(const QString &ecran, const QString &idCli)>
            lireApprobation{"PosteTerminaux::Crochets::lireApprobation"};
        Crochet<void()> agentOuvert{"PosteTerminaux::Crochets::agentOuvert"}; // tutorial gesture
        // Phone and voice.
        Crochet<void(const EvenementAppeau &)> appelerLAppeau{"PosteTerminaux::Crochets::appelerLAppeau"};
        // True when the open conversation took the note.
        Crochet<bool(const QString &)> annoncerAuHarlune{"PosteTerminaux::Crochets::annoncerAuHarlune"};
        Crochet<void(const QDateTime &)> passeAnnonces{"PosteTerminaux::Crochets::passeAnnonces"};
        // The door: wiring of a local launch, and its waits on terminals.
        Crochet<void(const QString &idCli, const QString &session, const QString &dossier, QStringList &args,
                     QProcessEnvironment &env)>
            equiper{"PosteTerminaux::Crochets::equiper"};
        Crochet<void(const QDateTime &)> evaluerAttentes{"PosteTerminaux::Crochets::evaluerAttentes"};
        Crochet<void(const QString &)> oublierAttentes{"PosteTerminaux::Crochets::oublierAttentes"};
        // Summaries by a model: whether a brain or the on-device model is there, and asking it.
        Crochet<bool()> modeleLocal{"PosteTerminaux::Crochets::modeleLocal"};
        Crochet<bool()> cerveauDisponible{"PosteTerminaux::Crochets::cerveauDisponible"};
        Crochet<QCoro::Task<std::optional<ResumesVivants::TitreResume>>(ModeResume mode, QString session,
                                                                        AgentCLI cli, QString extrait)>
            produireResume{"PosteTerminaux::Crochets::produireResume"};
        // A modal question whose default answer is no; true when the user agreed.
        Crochet<QCoro::Task<bool>(FeuVert)> demanderFeuVert{"PosteTerminaux::Crochets::demanderFeuVert"};
        Crochet<void(const QString &)> presserPapiers{"PosteTerminaux::Crochets::presserPapiers"};
    };

    explicit PosteTerminaux(AppState &app);
    ~PosteTerminaux() override;

    Crochets crochets;
    // Delivery and start-up timings (fast under WX_LIVREUR_FAST=1).
    LivreurTuning tuning = LivreurTuning::courant();

    // ---- Opening ----
    std::optional<QString> ouvrirTerminal(const AgentCLI &cli, const Ouverture &o);
    std::optional<QString> ouvrirShellNu(const QString &raison);
    std::shared_ptr<SurfaceTerminal> monterSurfaceTerminal(const QString &id);
    QCoro::Task<void> poserPreConfianceDistante(AgentCLI cli, HoteSSH hote, std::optional<QString> dossier);

    // ---- Closing ----
    void fermerTerminal(const QString &id, bool inverserRangement = false);

    // ---- Delivering ----
    ResultatEnvoi livrerAuTerminal(const QString &id, const QString &texte, const NatureLivraison &nature,
                                   bool parle, const QDateTime &maintenant);
    void surLivraison(const QString &jobId, std::function<void(const ResultatEnvoi &)> rappel);
    void pomperLivraisons(const QDateTime &maintenant);
    void pomper(const QString &session, const QDateTime &maintenant, bool parle);
    VerdictPret verdictPret(const SessionTerminal &session, const QDateTime &maintenant);
    void oublierLivraisons(const QString &session);
    // The texts a terminal holds back now, oldest first: queued behind a question, a start or
    // another text, or typed without showing on its screen after a first try. A text typed
    // this very moment and still awaiting its echo is not one of them.
    QList<TexteEnAttente> textesEnAttente(const QString &session, const QDateTime &maintenant);
    // What a caller answers when its text was queued instead of typed (the job `job`): that it
    // waits on the card, and why.
    QString phraseEnAttente(const QString &job, const QDateTime &maintenant);

    // ---- The tick ----
    void tickTerminaux(const QDateTime &maintenant);
    void appliquerResumeTerminal(const QString &id, const QString &titre, const QString &resume,
                                 SourceResume source);
    QString resumerTerminalALaVoix(const std::optional<QString> &nom, bool parle);
    // Interval (seconds) and number of screen changes between two summaries of a terminal.
    struct Cadence {
        ModeResume mode = ModeResume::aucun;
        double intervalle = 5;
        int seuil = 3;
        bool operator==(const Cadence &) const = default;
    };
    static Cadence cadence(bool modeleLocal, bool cerveau, const QString &reglage);

    // ---- Installing ----
    // In `dossier` there when one is given. With `quandOuvert`, the outcome goes to it (at once
    // for a tool without installer, else after the probe) and nothing is spoken.
    std::optional<QString> ouvrirTerminalSurHote(const AgentCLI &cli, const HoteSSH &hote,
                                                 const QString &reason,
                                                 const std::optional<QString> &dossier = std::nullopt,
                                                 QuandOuvertDistant quandOuvert = {});
    static QCoro::Task<VerdictSonde> sonderPresence(InstalleurCLI installeur, HoteSSH hote);
    static QCoro::Task<ResultatSonde> sonderHote(InstalleurCLI installeur, HoteSSH hote);
    QCoro::Task<bool> demanderFeuVertInstallation(AgentCLI cli, HoteSSH hote, InstalleurCLI installeur);
    QCoro::Task<bool> demanderFeuVertInstallationLocale(AgentCLI cli, InstalleurCLI installeur);
    QCoro::Task<IssueDistante>
    ouvrirTerminalAvecInstallEventuelle(AgentCLI cli, HoteSSH hote, InstalleurCLI installeur, QString reason,
                                        std::optional<QString> dossier = std::nullopt, bool parle = true);
    std::optional<QString> annoncerOuvertureDistante(const AgentCLI &cli, const HoteSSH &hote,
                                                     const QString &reason,
                                                     const std::optional<InstalleurCLI> &installeur,
                                                     const std::optional<QString> &dossier = std::nullopt,
                                                     bool parle = true);
    QCoro::Task<bool> installerCLILocal(AgentCLI cli);

    // ---- Survivors ----
    std::optional<QString> binaireTmuxLocal() const;
    void sonderSurvivants();
    void rebrancherSurvivant(const Survivant &s);
    void terminerSurvivant(const Survivant &s);

    // How long after its card shows a tool starts.
    static constexpr std::chrono::milliseconds delaiDepart{350};
    // How long a tool waits for its folder's birth checkpoint before starting without it.
    static constexpr std::chrono::milliseconds delaiNaissance{10000};

    GouverneurDemarrages &gouverneur() { return m_gouverneur; }
    RegistreTmuxLocal &registreTmux() { return m_registre; }
    StoreSurvivants &survivants() { return *m_survivants; }
    QHash<QString, ResumesVivants::Suivi> &suivisTerminaux() { return m_suivis; }
    // The owner-only files through which local tmux terminals receive their environment.
    QString dossierLancements() const;

signals:
    // A terminal asked for the user (edge of its question on screen).
    void besoinDeVous(const QString &id);
    // A delivery to that terminal was queued, moved on or went: what it holds back may differ.
    void livraisonsChangees(const QString &session);

private:
    struct Lancement;
    void lancer(const std::shared_ptr<Lancement> &l);
    void ecrire(const JobLivraison &job, SurfaceTerminal &surface, const QString &session,
                const QDateTime &maintenant, bool parle);
    void majJob(const QString &id, const QDateTime &maintenant,
                const std::function<void(JobLivraison &)> &changement);
    void annoncerAttente(const JobLivraison &job, VerdictPret verdict, const SessionTerminal &session,
                         bool parle);
    bool ecranPasPose(const JobLivraison &job, const SessionTerminal &session,
                      const QDateTime &maintenant) const;
    void parquer(const JobLivraison &job, const SessionTerminal &session, const QString &raison, bool parle);
    void rappeler(const QString &jobId, const ResultatEnvoi &resultat);
    void amenerDevant(const QString &session);
    void oublierFichierEnv(const QString &session);
    // Ends a session on a host, in the background; nothing is said of its outcome.
    void tuerSessionDistante(const HoteSSH &hote, const QString &tmux);
    // Keeps a delayed action alive until it has run.
    void plusTard(std::chrono::milliseconds delai, std::function<void()> action);
    QCoro::Task<void> resumer(ModeResume mode, QString session, AgentCLI cli, QString extrait,
                              ResumesVivants::TitreResume repli);
    void installerCrochetsParDefaut();
    // ---- Starts ----
    // A counted start whose tool may just have said it is ready (its screen moved, its hook
    // wrote): looked at once the event loop is free, its slot freed if so.
    void guetterPret(const QString &id);
    void voirSiPret(const QString &id);
    // Its hooks have reported, or its prompt is on screen, at rest.
    bool ditEtrePret(const SessionTerminal &s, const QDateTime &maintenant);
    // The hook status files watched are those of the claude starts still counted.
    void suivreDemarrages();

    AppState &m_app;
    QPointer<AppState> m_appFaible;
    GouverneurDemarrages m_gouverneur;
    RegistreTmuxLocal m_registre;
    StoreSurvivants *m_survivants = nullptr;
    bool m_suitLesHotes = false; // the hosts table, read after the start, is watched
    QHash<QString, QList<std::function<void(const ResultatEnvoi &)>>> m_attentesLivraison;
    QHash<QString, quint64> m_clefsTampons;
    // When a reattached session's screen was first drawn (the repaint of the screen it was left
    // with): until the screen moves again, its quiet time counts from there.
    QHash<QString, QDateTime> m_ecranRetrouve;
    QHash<QString, ResumesVivants::Suivi> m_suivis;
    // The sessions whose summary given at opening has given way to their screen's, once ready.
    QSet<QString> m_resumesOuvertureRemplaces;
    QHash<QString, QString> m_fichiersEnv;
    QHash<QString, std::shared_ptr<Echeance>> m_departs; // launches due once their card has shown a moment
    QFileSystemWatcher *m_guetteStatuts = nullptr;
    QHash<QString, QString> m_statutsGuettes; // status file → session
    QSet<QString> m_pretsAVoir;
    QHash<QString, std::shared_ptr<Echeance>> m_retours; // by job: Returns due a moment after their echo
    QHash<quint64, std::shared_ptr<Echeance>> m_differes;
    quint64 m_prochainDiffere = 0;
};
