#pragma once

#include "aviary/ClarifyForm.h"
#include "mcp/MCPTool.h"
#include "orchestrator/Demande.h"
#include "shell/AgentKind.h"
#include "shell/RouteDecision.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class AppState;
class PorteApplication;
class SuiviLinear;
class ResumesCrew;
class VoixADE;
struct IntentADE;

// The question the cockpit waits on: the next request (or a form) answers it and `resume`
// carries on the work that asked.
struct PendingClarification {
    QString prompt;
    std::optional<QString> sourcePhrase;
    std::optional<AgentKind> agent;
    bool openEnded = false;
    QDateTime askedAt;
    std::function<QCoro::Task<void>(QString reponse)> resume;
    // Only the user answers it: a request that came through the control door leaves it open.
    bool humainSeulement = false;
};

// Every request, typed or spoken, ends here: what the cockpit waits for is settled first, then
// the command grammar and the cheap recognisers; what is left is routed by a language model
// (or the rule-based router) and carried out on its crew role's queue, one work at a time.
class Orchestrator {
public:
    explicit Orchestrator(AppState &app);
    // The issue tracker's polling, started once the launch is over.
    void startLinearPolling();
    ~Orchestrator();

    // The grammar's executor and the door's application, set while the latter is up.
    VoixADE *voix = nullptr;
    PorteApplication *porte = nullptr;

    // ---- The pipeline: the request made a `Demande`, its history line, then the steps of
    // `RouteDemande::etapes()` in order until one takes it.
    QCoro::Task<void> handle(QString texte);
    static std::optional<bool> greenLightVerdict(const QString &texte);
    static std::optional<bool> greenLightVerdict(const Demande &demande);
    // The state the steps act on, and whether this orchestrator still lives once a wait is over.
    AppState &etat() const { return app; }
    const std::shared_ptr<bool> &vivant() const { return m_vivant; }
    // True while the orders of one compound request are handled one after the other.
    bool dansUnePhrase = false;

    // ---- Routing by a language model, the rule-based router last.
    QCoro::Task<RouteDecision> route(QString texte);
    // The same, given the kit's folding of `texte` already made.
    QCoro::Task<RouteDecision> route(QString texte, QString plie);
    QString routingMessage(const QString &texte) const;
    RouteDecision rescueIncompris(RouteDecision decision, const QString &texte);
    static const QString &routingSystemPrompt();

    // The issue tracker's latest issues and its poll.
    SuiviLinear &linear() const { return *m_linear; }
    // The crew's live titles and summaries.
    ResumesCrew &resumes() const { return *m_resumes; }

    // ---- Role queues.
    using Travail = std::function<QCoro::Task<void>()>;
    void enqueue(AgentKind kind, const QString &label, Travail travail);
    void dispatchStructured(const RouteDecision &decision, const QString &query);
    void stopAgent(AgentKind kind);
    // Works queued or running for the role.
    int enFile(AgentKind kind) const;
    // What a crew role's work does once it is over: the rest of a chained request.
    QCoro::Task<void> suite(RouteDecision decision, bool apresRoutage);
    // A request neither the model nor the rules understood.
    void incompris(const QString &texte, const RouteDecision &decision);

    // ---- The question waiting for an answer, and the rest of a chained request.
    const std::optional<PendingClarification> &pendingClarification() const { return m_clarification; }
    // Ending the question also takes its form away.
    void setPendingClarification(std::optional<PendingClarification> question);
    // The form shown with the question, on the waiting stack's card.
    const std::optional<ClarifyForm> &pendingForm() const { return m_form; }
    void setPendingForm(std::optional<ClarifyForm> form);
    // The form card's answer: ends the question and hands the answer to its work, later.
    void submitClarifyForm(const QString &reponse);
    void cancelClarification();
    void abandonDeferredChain(const QString &raison);
    std::optional<QString> deferredFollowup;
    void advanceChainIfClear();

    // ---- Decisions: the model's answer read back, the grammar's intents, the rule-based router.
    static std::optional<RouteDecision> decode(const QJsonObject &objet);
    static RouteDecision decisionADE(const IntentADE &intent);
    static RouteDecision heuristic(const QString &texte, AppState &app);

    // ---- MCP routing heuristics.
    static std::optional<QString> mcpServerNamed(const QString &texte, const QList<MCPTool> &tools);
    static std::optional<RouteDecision> mcpHeuristic(const QString &texte, AppState &app, bool strict);
    // The same rules on a given tool list; `historique` receives the line of an undecided server.
    static std::optional<RouteDecision> mcpHeuristic(const QString &texte, const QList<MCPTool> &tools, bool strict,
                                                     const std::function<void(const QString &)> &historique);
    static RouteDecision fillNamedServerRead(RouteDecision decision, const QString &texte, const QList<MCPTool> &tools);
    static QString routingDynamicMessage(const QString &texte, const QString &crewLines, const QString &mcpCompact,
                                         const QString &pendingLine);
    static QString pendingQuestionLine(std::optional<AgentKind> agent, const std::optional<QString> &prompt);

    // ---- Request parsers.
    struct Coupe {
        QString head;
        QString tail;
        bool operator==(const Coupe &) const = default;
    };
    // Routing given also the request's first follow-up (`splitFirstFollowup`).
    QCoro::Task<RouteDecision> route(QString texte, QString plie, std::optional<Coupe> coupe);
    static QString leadingWord(const QString &texte);
    static bool hasActionVerb(const QString &texte);
    static bool hasActionVerb(const Demande &demande);
    static std::optional<Coupe> splitFirstFollowup(const QString &texte);
    static std::optional<Coupe> splitFirstFollowup(const Demande &demande);
    static std::optional<QString> canvasNavIntent(const QString &texte, const QStringList &cibles);
    static std::optional<QString> canvasNavIntent(const Demande &demande, const QStringList &cibles);
    static bool isFocusIntent(const QString &texte);
    static bool isFocusIntent(const Demande &demande);
    // « ouvre le navigateur »: the browser card, with no page asked for.
    static bool isBrowserIntent(const QString &texte);
    static bool isBrowserIntent(const Demande &demande);
    // « lis l'écran de Merlin »: the open terminal among `noms` whose screen is asked for.
    static std::optional<QString> lectureEcranIntent(const QString &texte, const QStringList &noms);
    static std::optional<QString> lectureEcranIntent(const Demande &demande, const QStringList &noms);
    // « appelle cette fenêtre le tunnel de paiement », "call this window the payment funnel": the label.
    static std::optional<QString> nommageZoneIntent(const QString &texte);
    static std::optional<QString> youtubeSearchQuery(const QString &texte);
    static std::optional<QString> youtubeSearchQuery(const Demande &demande);
    static bool sosieAcceptable(const QString &texte);
    static std::optional<bool> connectionsIntent(const QString &texte);
    static std::optional<bool> connectionsIntent(const Demande &demande);
    static std::optional<QString> notionSearchQuery(const QString &texte);
    static std::optional<QString> notionSearchQuery(const Demande &demande);
    static std::optional<std::pair<AgentKind, QString>> addressedAgent(const QString &texte);
    static std::optional<std::pair<AgentKind, QString>> addressedAgent(const Demande &demande);
    static std::optional<QString> parseNote(const QString &texte);
    static std::optional<QString> parseNote(const Demande &demande);

private:
    struct File;
    QCoro::Task<void> derouler(AgentKind kind);
    QCoro::Task<std::optional<RouteDecision>> demanderCascade(QString prompt, double delai, bool &erreur,
                                                              QString &description);

    AppState &app;
    std::optional<PendingClarification> m_clarification;
    std::optional<ClarifyForm> m_form;
    std::map<AgentKind, std::shared_ptr<File>> m_files;
    std::unique_ptr<SuiviLinear> m_linear;
    std::unique_ptr<ResumesCrew> m_resumes;
    std::shared_ptr<bool> m_vivant = std::make_shared<bool>(true);
};
