#pragma once

#include "app/door/ApplicationPorte.h"
#include "app/door/AttentesPorte.h"
#include "app/door/CommutateurPorte.h"
#include "app/door/DispatcheurPorte.h"
#include "app/door/InjecteurPorte.h"
#include "app/door/JugeMotifs.h"
#include "kit/ssh/HoteSSH.h"
#include "shell/Crochet.h"
#include "windows/FenetreEtat.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

class AppState;
class CarteHeadless;
class QQuickWindow;
struct AgentCLI;
struct SessionTerminal;
class VoixADE;

// The application's side of the control door, assembled on the central state: the
// dispatcher carrying verbs out, the switch that starts and stops the door, and the
// injector that equips agent terminals. What the state offers today is wired here; the
// other verbs answer "pas encore câblé" until their subsystems override them.
class PorteApplication : public ApplicationPorte {
public:
    explicit PorteApplication(AppState &etat, LimitesPorte limites = {});
    ~PorteApplication() override;

    // Called by the root view once shown, and at its tear-down.
    void demarrerPorte() { m_commutateur.demarrerPorte(); }
    void arreterPorte() { m_commutateur.arreterPorte(); }
    // A door that listens but whose endpoint files the disk refused is said so, and published
    // again until the disk takes them.
    void suivrePublication();

    CommutateurPorte &commutateur() { return m_commutateur; }
    DispatcheurPorte &dispatcheur() { return m_dispatcheur; }
    InjecteurPorte &injecteur() { return m_injecteur; }

    bool soumettre(const QString &texte) override;
    std::optional<QString> refusDeLaDemande() override { return m_refus; }
    void addHistory(const QString &glyphe, const QString &texte) override;
    void showToast(const QString &texte) override;
    QDateTime maintenant() override;
    QString themeNomme() override;
    std::optional<PlanPorte> planNomme(const QString &texte) override;
    QList<SessionPorte> sessions(const QDateTime &maintenant) override;
    std::optional<PlateauPorte> plateau() override;
    std::optional<QString> terminalNomme(const QString &nom) override;
    std::optional<MondeVoix> mondeVoix() override;
    QString dossierDeSceneCourante() override;
    bool memoireCablee() override { return true; }
    MemoirePorte *memoire() override;
    MemoirePorte::Scene sceneActive() override;
    std::optional<bool> poserStatut(const QString &session, StatutPipe statut, const QDateTime &a) override;
    void poserRaison(const QString &session, const QString &texte) override;
    void oublierStatutExact(const QString &session) override;
    ReponsePorte nommagePorte(const QStringList &noms) override;

    // ---- Verbs on the agent terminals (PorteTerminaux.cpp).
    ReponsePorte soufflerPorte(const QString &agent, const QString &texte) override;
    ReponsePorte diffuserPorte(const QString &texte, bool sceneSeulement) override;
    ReponsePorte lireTerminalPorte(const QString &agent, bool depuisPrompt) override;
    ReponsePorte shellPorte(const QString &commande, const QString &cible) override;
    ReponsePorte scriptPorte(const QString &genre, const QString &dossier) override;
    ReponsePorte ouvrirChatPorte(const QString &hote, const QString &texte) override;
    ReponsePorte messageChatPorte(const QString &texte, const QString &cible) override;
    ReponsePorte envoyerTouchesPorte(const QString &agent, const QString &touches) override;
    void relancerAgentPorte(const QString &agent, Repondre repondre) override;
    void attendrePorte(const CommandeControle::Attendre &attente, const QDateTime &maintenant,
                       Repondre repondre) override;

    // The waits: re-examined at each terminal tick, ended when their terminal closes.
    RegistreAttentes &attentesPorte() { return m_attentes; }
    void evaluerAttentes(const QDateTime &maintenant);
    void oublierAttentes(const QString &session);
    static ReponsePorte reponseAttente(const ResultatAttente &resultat, const QString &agent);
    // The terminal a relaunch names: exact id or folded call sign, then the spoken name.
    std::optional<SessionTerminal> sessionARelancer(const QString &agent);
    // Runs tmux off the GUI thread (with a time-out); whether it exited 0, on the GUI thread.
    static void jouerTmux(const QString &binaire, const QStringList &arguments, std::function<void(bool)> fini);

    // ---- Tasks handed to headless agents (PorteApplicationTaches.cpp).
    ReponsePorte pondreAgentPorte(const CommandeControle::PondreAgent &demande) override;
    ReponsePorte tachesPorte() override;
    // Runs the task's verification once its card's run has succeeded, and records the outcome.
    void armerVerifyPorte(CarteHeadless *carte, const QString &chantier, const QString &verify);

    // ---- Windows, labels, notes, capture (PorteFenetres.cpp).
    std::optional<QString> piloter(const IntentionHarlune &intention) override;
    std::optional<QString> piloterEtat(const MondeVoix &monde) override;
    std::optional<QString> outilIntrouvable(const QString &cli, const QString &hote) override;
    void ouvrirAgentSurHote(const QString &cli, const QString &hote, const QString &dossier,
                            Repondre repondre) override;
    std::optional<FenetrePorte> fenetreNommee(const QString &nom, const QString &raison) override;
    bool fenetreMasquee(const QString &id) override;
    bool fenetresCablees() override { return true; }
    void activerPlanAuto() override;
    void appliquerPlan(PlanPorte plan, const std::optional<QString> &vedette) override;
    QString libellePlan(PlanPorte plan) override;
    std::optional<ReponsePorte> fermerALaPorte(const QString &cible, bool parle) override;
    std::optional<QString> fermerToutALaPorte(const QString &sauf, bool parle) override;
    ReponsePorte nommerZonePorte(const QString &nom, const QString &cible) override;
    ReponsePorte postitPorte(const QString &texte) override;
    ReponsePorte capturePorte(const QString &cible, const QString &chemin, bool enLigne) override;
    void captureWebPorte(const QString &chemin, bool enLigne, Repondre repondre) override;

    bool fermerNoeud(const QString &id);
    QString nomLisibleFenetre(const QString &id);
    std::optional<QString> etiquetteVivante(const QString &nom);
    std::optional<QString> cibleNommable(const QString &cible);
    // The node a capture's target names: a terminal, an open crew window, a node id, a label.
    std::optional<QString> cibleCapture(const QString &cible);
    QSet<QString> idsDeFenetresConnus();
    ReponsePorte livrerPNG(const QByteArray &png, const QString &cible, const QString &chemin, bool enLigne,
                           const QString &quoi);

    // The voice operations the door's opening verb goes through.
    // Notes why the door's request being submitted cannot run (`refusDeLaDemande`).
    void noterRefus(const QString &phrase);
    QString ouvrirTerminalALaVoix(const std::optional<AgentCLI> &cli, bool parle);
    // In `dossier` on that host when one is given.
    QString ouvrirTerminalSurHoteALaVoix(const std::optional<AgentCLI> &cli, const QString &hote, bool parle,
                                         const std::optional<QString> &dossier = std::nullopt);
    // The host a spoken or typed name designates: its own name, else the nearest known one.
    std::optional<HoteSSH> hoteNomme(const QString &dit);
    // Opens the tool here in the named folder, which takes the cockpit to that folder's scene.
    QString ouvrirTerminalDansDossierALaVoix(const std::optional<AgentCLI> &cli, const QString &dossier, bool parle);
    // The agent tool a spoken name designates.
    static std::optional<AgentCLI> cliNomme(const QString &nom);
    // On this machine: why the tool asked for (none: the first installed) cannot open.
    static std::optional<QString> absentIci(const std::optional<AgentCLI> &demande);

    // The orders typed, spoken or sent with `commande`: read by the grammar and carried out.
    VoixADE &voix() { return *m_voix; }

    // The main window the capture photographs; none before it exists.
    Crochet<QQuickWindow *()> vue{"PorteApplication::vue"};
    // The tutorial's "canvas emptied" gesture, told to the canvas's tutorial hook.
    Crochet<void()> plateauVide{"PorteApplication::plateauVide"};

private:
    // The sessions with the window state already worked out for each, in the store's order.
    QList<SessionPorte> sessions(const QDateTime &maintenant, const QList<FenetreEtat> &etats);

    ObservationAttente observer(const QString &session, ConditionAttente condition, const QDateTime &maintenant,
                                QHash<QString, QString> &tampons);
    void commencerAttente(const CommandeControle::Attendre &v, ConditionAttente condition, const MotifCompile &motif,
                          const QDateTime &maintenant, Repondre repondre);
    // Judges one look at a wait's terminal; a pattern is looked for off the GUI thread, and
    // a screen that shows it ends the wait once the look comes back.
    void juger(const RegistreAttentes::Attente &attente, ObservationAttente o, const QDateTime &maintenant);
    void motifVu(const QString &idAttente);

    // A closed terminal's MCP configuration holds the door's token: it goes with the terminal.
    void suivreFermetures();

    AppState &m_etat;
    DispatcheurPorte m_dispatcheur;
    InjecteurPorte m_injecteur;
    CommutateurPorte m_commutateur;
    QSet<QString> m_ouvertes; // session ids open at the store's last change
    RegistreAttentes m_attentes;
    QMetaObject::Connection m_suivi;
    QMetaObject::Connection m_publication;
    std::unique_ptr<VoixADE> m_voix;
    // While a request of the door is being submitted: what said it cannot run.
    bool m_ecouteRefus = false;
    std::optional<QString> m_refus;
    // Last, so that it ends first: no look comes back to a door half gone.
    JugeMotifs m_juge{AttenteTuning::budgetMotif};
};
