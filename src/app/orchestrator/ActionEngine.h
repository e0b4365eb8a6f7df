#pragma once

#include "shell/AgentKind.h"
#include "shell/RouteDecision.h"

#include "aviary/ClarifyForm.h"
#include "integrations/Integrations.h"

#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <expected>
#include <functional>
#include <optional>

class AppState;
class SuiviLinear;

// Carries out what the router hands the verifier without a tool: the capability card, the memory
// card, the issue tracker and the workspace pages. Reports on the verifier's panel, in the
// history and by voice; never throws.
class ActionEngine {
public:
    explicit ActionEngine(AppState &app);

    QCoro::Task<void> run(QString query, RouteDecision decision);

    // The tracker's state type a text names ("started", "completed"…), read from its words.
    static std::optional<QString> stateType(const QString &texte);
    static bool isLinearStateIntent(const QString &texte);
    static bool looksLikeIssueRef(const QString &texte);
    // An imperative to comment ("commente", "ajoute un commentaire", "comment on"); the question
    // word "comment" is not one.
    static bool demandeCommentaire(const QString &lower);
    // Error when the verifier's last panel line is a failure, done otherwise.
    static AgentStatus statusAfter(const AppState &app);

    // One action on a configured service; failures are reported, never thrown.
    QCoro::Task<void> runIntegration(Integrations::IntegrationService service, QString query, RouteDecision decision);
    // The service's home page; false for an unknown target.
    bool openTarget(const QString &cible, const QSet<Integrations::IntegrationService> &configures);

    // A state change run as a held gesture: the change, then the list refreshed or the failure logged.
    QCoro::Task<void> changerEtatEtRafraichir(QString query, RouteDecision decision);

    // The actions on one issue: an error is the failure's sentence; a question asked or a
    // refusal already logged is no error.
    QCoro::Task<std::expected<void, QString>> changeIssueState(QString query, RouteDecision decision);
    QCoro::Task<std::expected<void, QString>> assignLastIssue(QString assignee, QString query);
    QCoro::Task<std::expected<void, QString>> commentOnIssue(QString query, RouteDecision decision);

    struct IssueResolue {
        QString id;
        QString identifier;
    };
    QCoro::Task<std::optional<IssueResolue>> resolveLinearIssue(QString query);
    static std::optional<Integrations::LinearIssueSummary> issueByTitle(const QString &query,
                                                                        const QList<Integrations::LinearIssueSummary> &issues);
    // The listed issue the request's number points at, else the first; and the form that asks
    // which issue, that one preset (nothing without issues).
    static int bestIssueGuess(const QString &query, const QList<Integrations::LinearIssueSummary> &issues);
    static std::optional<ClarifyForm> issuePickerForm(const QString &query,
                                                      const QList<Integrations::LinearIssueSummary> &issues);
    static QString commentBody(const QString &query, const RouteDecision &decision);
    static std::optional<QString> assigneeQuery(const QString &query, const RouteDecision &decision);

private:
    // The web, Linear, Notion and GitHub steps; false when none applies.
    QCoro::Task<bool> agirSurLesServices(QString query, RouteDecision decision, QString lower);
    using Reprise = std::function<QCoro::Task<std::expected<void, QString>>(QString reponse)>;
    // Holds the action in the approvals queue until the user decides; the verifier goes idle.
    void retenir(const QString &titre, const QString &outil, const QString &query,
                 std::function<QCoro::Task<void>()> geste);
    void demanderQuelleIssue(const QString &query, const RouteDecision &decision);
    void demanderQuelleIssue(const QString &query, Reprise reprise);
    void ouvrirPage(const QString &adresse);
    SuiviLinear &suivi() const;

    AppState &app;
    // The state may go while a call is out: what follows it is then dropped.
    QPointer<AppState> garde;
};
