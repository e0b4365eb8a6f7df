#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include "forge/ForgeBrief.h"

#include <QCoroTask>

#include <expected>
#include <optional>

class QNetworkReply;

// The cockpit's clients of Linear (GraphQL) and Notion (REST). Every call is one request with a
// 30 s limit, never retried; a failure is one sentence the caller shows or speaks.
namespace Integrations {

enum class IntegrationService { linear, notion, github };
QString toRaw(IntegrationService service);
std::optional<IntegrationService> integrationServiceFromRaw(const QString &raw);
QString nomAffiche(IntegrationService service); // "Linear", "Notion", "GitHub"
inline size_t qHash(IntegrationService s, size_t seed = 0) { return ::qHash(int(s), seed); }

struct IntegrationError {
    enum class Cas { missingKey, http, badResponse, unsupported, transport };
    Cas cas = Cas::badResponse;
    QString detail; // the key, the body, the detail, the transport's sentence
    int statut = 0; // http only
    QString description() const;
    bool operator==(const IntegrationError &) const = default;
};
template <class T> using Resultat = std::expected<T, IntegrationError>;

// The services whose key the key file (or the keychain) holds; nothing is sent. The keychain
// may be slow: the GUI thread asks through the asynchronous forms.
QSet<IntegrationService> configuredServices();
QCoro::Task<QSet<IntegrationService>> configuredServicesAsync();
QCoro::Task<std::optional<QString>> resoudre(QString cle);

// One JSON call. A key travels only over https or to this machine; an answer over
// `reponseMax` bytes is not read to its end.
inline constexpr qsizetype reponseMax = 16 * 1024 * 1024;
// The whole body of a reply as it arrives; nothing (the transfer aborted) past `reponseMax`.
QCoro::Task<std::optional<QByteArray>> lireBorne(QNetworkReply *reponse);
QCoro::Task<Resultat<QJsonObject>> request(QString url, QString method, QMap<QString, QString> headers,
                                           std::optional<QJsonObject> json);
std::optional<QString> graphQLErrorMessage(const QJsonObject &reponse);
// The type an upload declares, from the file name's last extension; octet-stream when unknown.
QString mimeType(const QString &fileName);

// The services' API roots: their public hosts, or WX_LINEAR_URL, WX_NOTION_URL, WX_SLACK_URL,
// WX_ANTHROPIC_URL.
QString racineLinear();
QString racineNotion();
QString racineSlack();
QString racineAnthropic();

// ---- Linear.
struct LinearIssueSummary {
    QString internalId, identifier, title, stateName, stateColor;
    std::optional<QString> assignee;
    QString url;
    int priority = 0;
    bool operator==(const LinearIssueSummary &) const = default;
};
struct LinearIssue {
    QString id, identifier, url, team;
    bool operator==(const LinearIssue &) const = default;
};
struct LinearUser {
    QString id, name, displayName, email;
    bool operator==(const LinearUser &) const = default;
};
struct LinearWorkflowState {
    QString id, name, type;
    bool operator==(const LinearWorkflowState &) const = default;
};

// The Authorization value: a personal key as it is, an OAuth token after "Bearer ".
QString autorisationLinear(const QString &cle);
QCoro::Task<Resultat<QList<LinearIssueSummary>>> linearFetchIssues(int limit);
QCoro::Task<Resultat<QList<LinearUser>>> linearListUsers();
std::optional<LinearUser> linearFindUser(const QString &nom, const QList<LinearUser> &users);
QCoro::Task<Resultat<QList<LinearWorkflowState>>> linearTeamStates();
QCoro::Task<Resultat<void>> linearAssignIssue(QString issueId, QString assigneeId);
QCoro::Task<Resultat<void>> linearUpdateState(QString issueId, QString stateId);
QCoro::Task<Resultat<void>> linearAddComment(QString issueId, QString body);
QCoro::Task<Resultat<LinearIssue>> linearCreateIssue(QString title, QString description,
                                                     std::optional<QString> templateId);
// The configured team's issue templates and default; the query's own errors give none.
QCoro::Task<Resultat<TemplatesLinear>> linearListTemplates();
// Asks Linear for an upload slot, sends the bytes there and gives the file's address.
QCoro::Task<Resultat<QString>> linearUploadFile(QByteArray data, QString filename);
QCoro::Task<Resultat<void>> linearAttach(QString issueId, QString title, QString url);
// The workflow states are kept per key and team, and forgotten when the connections reload.
void oublierEtats();

// ---- Notion.
struct NotionHit {
    QString id, title, url;
    bool operator==(const NotionHit &) const = default;
};
struct NotionPage {
    QString url, id;
    // Non-empty lines past the fortieth, which a page does not take.
    int lignesLaissees = 0;
    bool operator==(const NotionPage &) const = default;
};
Resultat<QMap<QString, QString>> notionHeaders();
// Pages and databases, in Notion's order; a reply without results is no hit, not an error.
QCoro::Task<Resultat<QList<NotionHit>>> notionSearch(QString query, int pageSize);
// The page's first blocks as lines: headings after "## ", bulleted items after "• ".
QCoro::Task<Resultat<QString>> notionPageText(QString pageId, int maxBlocks);
QString notionTitle(const QJsonObject &objet);
QCoro::Task<Resultat<NotionPage>> notionCreatePage(QString title, QString content);
Resultat<NotionPage> parseCreatedPage(const QJsonObject &reponse);
// Notion takes at most 2000 characters in one text run: a longer line goes as several runs.
QJsonArray runsNotion(const QString &ligne);

} // namespace Integrations
