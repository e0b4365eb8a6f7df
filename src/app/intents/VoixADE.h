#pragma once

#include "intents/IntentADE.h"
#include "shell/AgentKind.h"
#include "shell/Crochet.h"
#include "windows/PlanFenetres.h"

#include <QDateTime>
#include <QHash>
#include <QPointF>
#include <QSet>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppState;
class PorteApplication;

// What the state looked like just before an intent ran, to tell afterwards what it changed.
struct InstantaneVocal {
    QSet<QString> tuiles;
    QSet<QString> sessions;
    std::optional<QString> agrandieId;
    std::optional<QString> stageId;
    std::optional<QString> vedetteId;
    bool voliereVisible = false;
    std::optional<QString> cerveau;
    QHash<QString, bool> skills;
    QHash<QString, bool> jobs;
    QHash<QString, QPointF> centres;
};

// What one executed intent changed: the node a stroke points at, the banner's sentence, and
// the gesture that reverses it.
struct TraceVocale {
    std::optional<QString> cible;
    std::optional<QString> texte;
    std::function<void()> inverse;
};

// The window manager's operations the voice drives. A case whose operation is not plugged in
// says so and changes nothing.
struct FenetresVoix {
    Crochet<void(AgentKind, const QString &raison)> ouvrirFenetre{"FenetresVoix::ouvrirFenetre"};
    Crochet<void(AgentKind)> fermerFenetre{"FenetresVoix::fermerFenetre"};
    Crochet<void()> fermerToutesLesFenetres{"FenetresVoix::fermerToutesLesFenetres"};
    Crochet<void(AgentKind)> retournerFenetre{"FenetresVoix::retournerFenetre"};
    Crochet<void()> retournerToutesLesFenetres{"FenetresVoix::retournerToutesLesFenetres"};
    Crochet<void()> retournerTousLesTerminaux{"FenetresVoix::retournerTousLesTerminaux"};
    Crochet<void(const QString &id)> basculerAgrandirFenetre{"FenetresVoix::basculerAgrandirFenetre"};
    Crochet<void()> restaurerLesFenetres{"FenetresVoix::restaurerLesFenetres"};
    Crochet<void(PlanFenetres, const std::optional<QString> &vedette)> appliquerPlan{
        "FenetresVoix::appliquerPlan"};
    Crochet<void()> activerPlanAuto{"FenetresVoix::activerPlanAuto"};
    Crochet<void(std::optional<bool>)> basculerSelecteurPlan{"FenetresVoix::basculerSelecteurPlan"};
    Crochet<bool(const std::optional<QString> &id)> entrerSurLeStage{"FenetresVoix::entrerSurLeStage"};
    Crochet<bool()> sortirDuStage{"FenetresVoix::sortirDuStage"};
    Crochet<void(std::optional<bool>)> basculerVoliere{"FenetresVoix::basculerVoliere"};
};

// Carries out the orders the command grammar understood: one request is cleaned, split into
// orders, each read into an intent, executed on the cockpit, and confirmed with a stroke and
// a banner that can undo it.
class VoixADE {
public:
    VoixADE(AppState &app, PorteApplication &porte);

    FenetresVoix fenetres;

    // One request of the request entry, from its cleaning to its answer; `fin` is called
    // once it is over, at once or after the language model's answer.
    void traiter(const QString &texte, std::function<void()> fin = {});

    InstantaneVocal instantaneVocal() const;
    void executerIntentADEBrut(const IntentADE &intent);
    TraceVocale traceVocale(const IntentADE &intent, const InstantaneVocal &avant);
    void signalerCausalite(const IntentADE &intent, const InstantaneVocal &avant);

    // The voice operations on windows and terminals; each returns its sentence and speaks it
    // when `parle` is true.
    std::optional<std::pair<QString, QString>> fenetreNommee(const QString &nom, const QString &raison);
    QString agrandirALaVoix(const std::optional<QString> &nom, bool parle);
    QString mettreEnVedetteALaVoix(const QString &nom, PlanFenetres plan, bool parle);
    QString mettreSurLeStageALaVoix(const std::optional<QString> &nom, bool parle);
    void fermerTerminalALaVoix(const std::optional<QString> &nom);

    // The last voice action's reply, and the disavowal of it heard soon after.
    void noterActionVocale(const QString &reponse);
    bool marquerCorrectionVecue(const QString &dit);
    struct ActionVocale {
        QString phrase;
        QDateTime quand;
    };
    std::optional<ActionVocale> derniereActionVocale;

    // Spoken status lines.
    QString ligneAgent(AgentKind kind) const;
    QString ligneVoliere() const;

    // The one sentence of an order whose subsystem is not in the cockpit yet.
    static QString phrasePasEncore();

    // The names the grammar may address: the terminals', then the chat cards'.
    QStringList sessionsConnues() const;
    QStringList scenesConnues() const;

private:
    struct Executeur;
    void gerer(const QString &texte);
    void incompris(const QString &texte);
    QCoro::Task<void> repli(QString texte, std::shared_ptr<bool> annule, std::function<void()> fin);
    void dire(const QString &phrase);

    AppState &app;
    PorteApplication &porte;
    bool dansUnePhrase = false;
    // Set while the request waits on the language model: its end is then called later.
    Crochet<void()> finDuTour{"VoixADE::finDuTour"};
    bool repliEnVol = false;
    // The last intent was one whose subsystem is missing: nothing to confirm.
    bool pasEncoreDit = false;
    // What became of the last text sent to a named terminal, as its confirmation says it:
    // "Envoyé à …" once typed, "En attente chez …" when held, nothing when refused.
    std::optional<QString> confirmationEnvoi;
};
