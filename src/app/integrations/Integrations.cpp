#include "integrations/Integrations.h"

#include "brains/AttenteReseau.h"
#include "brains/HTTPCerveau.h"
#include "integrations/EnvFile.h"
#include "integrations/Secrets.h"
#include "integrations/ServiceCatalog.h"
#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "shell/Traduction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QCryptographicHash>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QProcessEnvironment>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>

namespace Integrations {

namespace {

using Cas = IntegrationError::Cas;

IntegrationError erreur(Cas cas, QString detail, int statut = 0)
{
    return IntegrationError{cas, std::move(detail), statut};
}

QString racine(const char *variable, const char *defaut)
{
    const QString r = QProcessEnvironment::systemEnvironment().value(QLatin1StringView(variable));
    QString base = r.isEmpty() ? QLatin1StringView(defaut) : r;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

QString rendu(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QJsonValue chemin(const QJsonObject &racineObjet, std::initializer_list<const char *> membres)
{
    QJsonValue v = racineObjet;
    for (const char *m : membres)
        v = v.toObject().value(QLatin1StringView(m));
    return v;
}

IntegrationError echecGraphQL(const QJsonObject &reponse)
{
    return erreur(Cas::badResponse, graphQLErrorMessage(reponse).value_or(rendu(reponse)));
}

QCoro::Task<Resultat<QJsonObject>> graphQL(QString requete, std::optional<QJsonObject> variables)
{
    const QString nomCle = QStringLiteral("LINEAR_API_KEY");
    const auto cle = co_await resoudre(nomCle);
    if (!cle)
        co_return std::unexpected(erreur(Cas::missingKey, QStringLiteral("LINEAR_API_KEY")));
    QJsonObject corps{{QStringLiteral("query"), requete}};
    if (variables)
        corps.insert(QStringLiteral("variables"), *variables);
    QMap<QString, QString> entetes;
    entetes.insert(QStringLiteral("Authorization"), autorisationLinear(*cle));
    const QString url = racineLinear() + QStringLiteral("/graphql");
    const QString methode = QStringLiteral("POST");
    auto r = co_await request(url, methode, entetes, corps);
    if (!r)
        co_return std::unexpected(r.error());
    co_return r->value(QStringLiteral("data")).toObject();
}

const QString &requeteMiseAJour()
{
    static const QString q = QStringLiteral(
        "mutation($id: String!, $input: IssueUpdateInput!) {\n  issueUpdate(id: $id, input: $input) { success }\n}");
    return q;
}

QCoro::Task<Resultat<void>> miseAJour(QString issueId, QJsonObject input)
{
    QJsonObject variables;
    variables.insert(QStringLiteral("id"), issueId);
    variables.insert(QStringLiteral("input"), input);
    const auto r = co_await graphQL(requeteMiseAJour(), variables);
    if (!r)
        co_return std::unexpected(r.error());
    if (chemin(*r, {"issueUpdate", "success"}) != QJsonValue(true))
        co_return std::unexpected(echecGraphQL(*r));
    co_return Resultat<void>{};
}

QString cleEquipe()
{
    return EnvFile::load().valeur(QStringLiteral("LINEAR_TEAM_KEY")).toUpper();
}

QJsonObject equipeChoisie(const QJsonArray &equipes, const QString &cle)
{
    for (const QJsonValue &e : equipes)
        if (!cle.isEmpty() && e.toObject().value(QStringLiteral("key")).toString().toUpper() == cle)
            return e.toObject();
    return equipes.first().toObject();
}

// Keyed by the key's fingerprint as well as the team: states read with another workspace's key
// would make every later state change fail.
struct CacheEtats {
    QMutex lock;
    QMap<QString, QList<LinearWorkflowState>> cache;
};
CacheEtats &cacheEtats()
{
    static CacheEtats c;
    static const QMetaObject::Connection oubli =
        BusWx::observer(NomsWx::wxReloadConnections, &BusWx::instance(), [](const QVariant &) { oublierEtats(); });
    return c;
}

QString empreinte(const QString &cle)
{
    return QString::fromLatin1(QCryptographicHash::hash(cle.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

// A name folded and cut into the characters a user sees, letters and digits only: a letter
// beyond the basic plane is kept, and a Hangul syllable (three marks once decomposed) is one.
QStringList normaliserNom(const QString &t)
{
    QString lettres;
    for (const char32_t c : Pliage::plier(t).toUcs4())
        if (QChar::isLetterOrNumber(c))
            lettres += QString::fromUcs4(&c, 1);
    return Graphemes::liste(lettres);
}

bool contient(const QStringList &meule, const QStringList &aiguille)
{
    for (qsizetype i = 0; i + aiguille.size() <= meule.size(); ++i)
        if (std::equal(aiguille.begin(), aiguille.end(), meule.begin() + i))
            return true;
    return false;
}

int levenshtein(const QStringList &a, const QStringList &b)
{
    if (a.isEmpty())
        return int(b.size());
    if (b.isEmpty())
        return int(a.size());
    QList<int> avant(b.size() + 1), ligne(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j)
        avant[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        ligne[0] = i;
        for (int j = 1; j <= b.size(); ++j)
            ligne[j] = std::min({avant[j] + 1, ligne[j - 1] + 1, avant[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        std::swap(avant, ligne);
    }
    return avant[b.size()];
}

double bestWindowDistanceRatio(const QStringList &aiguille, const QStringList &meule)
{
    if (aiguille.isEmpty())
        return 1.0;
    if (meule.size() < aiguille.size())
        return double(levenshtein(aiguille, meule)) / double(aiguille.size());
    int meilleur = int(aiguille.size());
    for (qsizetype i = 0; i + aiguille.size() <= meule.size() && meilleur > 0; ++i)
        meilleur = std::min(meilleur, levenshtein(aiguille, meule.mid(i, aiguille.size())));
    return double(meilleur) / double(aiguille.size());
}

QMap<QString, QString> entetesNotion(const QString &jeton)
{
    return {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + jeton},
            {QStringLiteral("Notion-Version"), QStringLiteral("2022-06-28")}};
}

bool tableauDObjets(const QJsonValue &v)
{
    if (!v.isArray())
        return false;
    const QJsonArray a = v.toArray();
    return std::all_of(a.begin(), a.end(), [](const QJsonValue &e) { return e.isObject(); });
}

// The plain text of a rich-text array: its runs' plain_text, end to end.
QString textePlat(const QJsonValue &riche)
{
    if (!tableauDObjets(riche))
        return {};
    QString t;
    for (const QJsonValue &run : riche.toArray())
        t += run.toObject().value(QStringLiteral("plain_text")).toString();
    return t;
}

} // namespace

// The keychain may take seconds to answer: it is asked off the GUI thread.
QCoro::Task<std::optional<QString>> resoudre(QString cle)
{
    QFuture<std::optional<QString>> lecture = QtConcurrent::run([cle] { return Secrets::resolve(cle, EnvFile::load()); });
    std::optional<QString> valeur = co_await lecture;
    co_return valeur;
}

namespace {

QCoro::Task<Resultat<QMap<QString, QString>>> entetesNotionAsync()
{
    const QString nomCle = QStringLiteral("NOTION_TOKEN");
    const auto jeton = co_await resoudre(nomCle);
    if (!jeton)
        co_return std::unexpected(erreur(Cas::missingKey, nomCle));
    co_return entetesNotion(*jeton);
}

} // namespace

QCoro::Task<QSet<IntegrationService>> configuredServicesAsync()
{
    QFuture<QSet<IntegrationService>> lecture = QtConcurrent::run([] { return configuredServices(); });
    QSet<IntegrationService> services = co_await lecture;
    co_return services;
}

QString toRaw(IntegrationService service)
{
    switch (service) {
    case IntegrationService::linear:
        return QStringLiteral("linear");
    case IntegrationService::notion:
        return QStringLiteral("notion");
    case IntegrationService::github:
        return QStringLiteral("github");
    }
    return {};
}

std::optional<IntegrationService> integrationServiceFromRaw(const QString &raw)
{
    for (IntegrationService s : {IntegrationService::linear, IntegrationService::notion, IntegrationService::github})
        if (toRaw(s) == raw)
            return s;
    return std::nullopt;
}

QString nomAffiche(IntegrationService service)
{
    switch (service) {
    case IntegrationService::linear:
        return QStringLiteral("Linear");
    case IntegrationService::notion:
        return QStringLiteral("Notion");
    case IntegrationService::github:
        return QStringLiteral("GitHub");
    }
    return {};
}

QString IntegrationError::description() const
{
    switch (cas) {
    case Cas::missingKey:
        return Lf(QStringLiteral("Clé absente : ajoute %@ dans ~/brelvo/.env"), detail);
    case Cas::http:
        return QStringLiteral("HTTP %1 : ").arg(statut) + Graphemes::debut(detail, 200);
    case Cas::badResponse:
        return Lf(QStringLiteral("Réponse inattendue : %@"), Graphemes::debut(detail, 200));
    case Cas::unsupported:
    case Cas::transport:
        return detail;
    }
    return detail;
}

QSet<IntegrationService> configuredServices()
{
    const EnvFile env = EnvFile::load();
    QSet<IntegrationService> services;
    for (const auto &[cle, service] : {std::pair{"LINEAR_API_KEY", IntegrationService::linear},
                                       std::pair{"NOTION_TOKEN", IntegrationService::notion},
                                       std::pair{"GITHUB_TOKEN", IntegrationService::github}})
        if (Secrets::resolve(QLatin1StringView(cle), env))
            services.insert(service);
    return services;
}

QString racineLinear()
{
    return racine("WX_LINEAR_URL", "https://api.linear.app");
}

QString racineNotion()
{
    return racine("WX_NOTION_URL", "https://api.notion.com");
}

QString racineSlack()
{
    return racine("WX_SLACK_URL", "https://slack.com");
}

QString racineAnthropic()
{
    return racine("WX_ANTHROPIC_URL", "https://api.anthropic.com");
}

QCoro::Task<std::optional<QByteArray>> lireBorne(QNetworkReply *reponse)
{
    QByteArray recu;
    while (true) {
        recu += reponse->readAll();
        if (recu.size() > reponseMax) {
            reponse->abort();
            co_return std::nullopt;
        }
        if (reponse->isFinished())
            co_return recu;
        co_await AttenteReseau(reponse);
    }
}

QCoro::Task<Resultat<QJsonObject>> request(QString url, QString method, QMap<QString, QString> headers,
                                           std::optional<QJsonObject> json)
{
    const QUrl adresse(url, QUrl::StrictMode);
    if (!adresse.isValid() || adresse.scheme().isEmpty() || adresse.host().isEmpty())
        co_return std::unexpected(erreur(Cas::badResponse, L(QStringLiteral("URL invalide"))));
    // A key goes only where nobody on the way can read it.
    if (!HTTPCerveau::adresseSure(adresse))
        co_return std::unexpected(
            erreur(Cas::transport, L(QStringLiteral("Adresse refusée : une clé ne part qu'en https ou vers cette machine."))));
    if (HTTPCerveau::refuseeSousTest(adresse))
        co_return std::unexpected(erreur(Cas::transport, HTTPCerveau::detailRefusSousTest()));
    QNetworkRequest requete(adresse);
    requete.setTransferTimeout(30000);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        requete.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    QByteArray corps;
    if (json) {
        requete.setRawHeader("Content-Type", "application/json");
        corps = QJsonDocument(*json).toJson(QJsonDocument::Compact);
    }
    HTTPCerveau::Reponse reponse(HTTPCerveau::reseau().sendCustomRequest(requete, method.toUtf8(), corps));
    const auto lu = co_await lireBorne(reponse.get());
    if (!lu)
        co_return std::unexpected(erreur(Cas::badResponse, L(QStringLiteral("réponse de plus de 16 Mio"))));
    const QByteArray recu = *lu;
    const auto code = HTTPCerveau::statut(reponse.get());
    if (!code) {
        if (reponse->error() != QNetworkReply::NoError)
            co_return std::unexpected(erreur(Cas::transport, HTTPCerveau::detailTransport(reponse.get())));
        co_return std::unexpected(erreur(Cas::badResponse, L(QStringLiteral("réponse HTTP invalide"))));
    }
    const QString texte = HTTPCerveau::utf8(recu).value_or(QString());
    if (*code < 200 || *code > 299)
        co_return std::unexpected(erreur(Cas::http, texte, *code));
    QJsonParseError lecture{};
    const QJsonDocument doc = QJsonDocument::fromJson(recu, &lecture);
    if (lecture.error != QJsonParseError::NoError)
        co_return std::unexpected(erreur(Cas::badResponse, lecture.errorString()));
    if (!doc.isObject())
        co_return std::unexpected(erreur(Cas::badResponse, texte));
    co_return doc.object();
}

std::optional<QString> graphQLErrorMessage(const QJsonObject &reponse)
{
    QStringList messages;
    for (const QJsonValue &e : reponse.value(QStringLiteral("errors")).toArray()) {
        const QString m = e.toObject().value(QStringLiteral("message")).toString();
        if (!m.isEmpty())
            messages << m;
    }
    if (messages.isEmpty())
        return std::nullopt;
    return messages.join(QStringLiteral(" · "));
}

QString mimeType(const QString &fileName)
{
    static const QHash<QString, QString> types{
        {QStringLiteral("csv"), QStringLiteral("text/csv")},
        {QStringLiteral("html"), QStringLiteral("text/html")},
        {QStringLiteral("htm"), QStringLiteral("text/html")},
        {QStringLiteral("md"), QStringLiteral("text/markdown")},
        {QStringLiteral("txt"), QStringLiteral("text/plain")},
        {QStringLiteral("json"), QStringLiteral("application/json")},
        {QStringLiteral("xlsx"), QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")},
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("zip"), QStringLiteral("application/zip")},
    };
    const QString nom = fileName.section(u'/', -1);
    const qsizetype point = nom.lastIndexOf(u'.');
    if (point < 0)
        return QStringLiteral("application/octet-stream");
    return types.value(nom.mid(point + 1).toLower(), QStringLiteral("application/octet-stream"));
}

// ---------------------------------------------------------------- Linear

QString autorisationLinear(const QString &cle)
{
    return cle.startsWith(QLatin1StringView(ServiceCatalog::prefixeLinear)) ? cle : QStringLiteral("Bearer ") + cle;
}

QCoro::Task<Resultat<QList<LinearIssueSummary>>> linearFetchIssues(int limit)
{
    const int n = std::clamp(limit, 1, 30);
    const QString requete = QStringLiteral("{ issues(first: %1, orderBy: updatedAt) {\n    nodes { id identifier title url "
                                           "priority state { name color } assignee { displayName } } } }")
                                .arg(n);
    const auto r = co_await graphQL(requete, std::nullopt);
    if (!r)
        co_return std::unexpected(r.error());
    const QJsonValue noeuds = chemin(*r, {"issues", "nodes"});
    if (!noeuds.isArray())
        co_return std::unexpected(echecGraphQL(*r));
    QList<LinearIssueSummary> liste;
    for (const QJsonValue &v : noeuds.toArray()) {
        const QJsonObject o = v.toObject();
        const auto texte = [&](const char *cle) { return o.value(QLatin1StringView(cle)); };
        if (!texte("id").isString() || !texte("identifier").isString() || !texte("title").isString()
            || !texte("url").isString())
            continue;
        LinearIssueSummary s;
        s.internalId = texte("id").toString();
        s.identifier = texte("identifier").toString();
        s.title = texte("title").toString();
        s.url = texte("url").toString();
        const QJsonValue nom = chemin(o, {"state", "name"});
        const QJsonValue couleur = chemin(o, {"state", "color"});
        s.stateName = nom.isString() ? nom.toString() : QStringLiteral("?");
        s.stateColor = couleur.isString() ? couleur.toString() : QStringLiteral("#8A8F98");
        if (const QJsonValue a = chemin(o, {"assignee", "displayName"}); a.isString())
            s.assignee = a.toString();
        s.priority = int(o.value(QStringLiteral("priority")).toDouble());
        liste << s;
    }
    co_return liste;
}

QCoro::Task<Resultat<QList<LinearUser>>> linearListUsers()
{
    const QString requete = QStringLiteral("{ users(first: 50) { nodes { id name displayName email active } } }");
    const auto r = co_await graphQL(requete, std::nullopt);
    if (!r)
        co_return std::unexpected(r.error());
    const QJsonValue noeuds = chemin(*r, {"users", "nodes"});
    if (!noeuds.isArray())
        co_return std::unexpected(echecGraphQL(*r));
    QList<LinearUser> liste;
    for (const QJsonValue &v : noeuds.toArray()) {
        const QJsonObject o = v.toObject();
        if (!o.value(QStringLiteral("id")).isString() || o.value(QStringLiteral("active")) == QJsonValue(false))
            continue;
        liste << LinearUser{o.value(QStringLiteral("id")).toString(), o.value(QStringLiteral("name")).toString(),
                            o.value(QStringLiteral("displayName")).toString(), o.value(QStringLiteral("email")).toString()};
    }
    co_return liste;
}

std::optional<LinearUser> linearFindUser(const QString &nom, const QList<LinearUser> &users)
{
    const QStringList q = normaliserNom(nom);
    if (q.isEmpty())
        return std::nullopt;
    const LinearUser *contenu = nullptr;
    qsizetype longueur = 0;
    const LinearUser *flou = nullptr;
    double ratio = 0;
    for (const LinearUser &u : users) {
        QString local;
        for (const QString &morceau : u.email.split(u'@'))
            if (!morceau.isEmpty()) {
                local = morceau;
                break;
            }
        for (const QString &candidat : {u.name, u.displayName, local}) {
            if (candidat.isEmpty())
                continue;
            const QStringList c = normaliserNom(candidat);
            if (c.size() < 3)
                continue;
            if (c == q || contient(c, q) || contient(q, c)) {
                if (!contenu || c.size() > longueur) {
                    contenu = &u;
                    longueur = c.size();
                }
                continue;
            }
            const double r = bestWindowDistanceRatio(c, q);
            if (r <= 0.3 && (!flou || r < ratio)) {
                flou = &u;
                ratio = r;
            }
        }
    }
    if (contenu)
        return *contenu;
    if (flou)
        return *flou;
    return std::nullopt;
}

QCoro::Task<Resultat<QList<LinearWorkflowState>>> linearTeamStates()
{
    const QString cle = cleEquipe().isEmpty() ? QStringLiteral("__first__") : cleEquipe();
    const QString nomCle = QStringLiteral("LINEAR_API_KEY");
    const auto cleAPI = co_await resoudre(nomCle);
    if (!cleAPI)
        co_return std::unexpected(erreur(Cas::missingKey, nomCle));
    const QString entree = empreinte(*cleAPI) + u'|' + cle;
    {
        QMutexLocker verrou(&cacheEtats().lock);
        if (cacheEtats().cache.contains(entree))
            co_return cacheEtats().cache.value(entree);
    }
    const QString requete = QStringLiteral("{ teams(first: 50) { nodes { id key states { nodes { id name type position } } } } }");
    const auto r = co_await graphQL(requete, std::nullopt);
    if (!r)
        co_return std::unexpected(r.error());
    const QJsonArray equipes = chemin(*r, {"teams", "nodes"}).toArray();
    if (equipes.isEmpty())
        co_return std::unexpected(erreur(Cas::badResponse, L(QStringLiteral("aucune équipe Linear"))));
    QList<LinearWorkflowState> etats;
    for (const QJsonValue &v : chemin(equipeChoisie(equipes, cle), {"states", "nodes"}).toArray()) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("id")).isString() && o.value(QStringLiteral("name")).isString()
            && o.value(QStringLiteral("type")).isString())
            etats << LinearWorkflowState{o.value(QStringLiteral("id")).toString(), o.value(QStringLiteral("name")).toString(),
                                         o.value(QStringLiteral("type")).toString()};
    }
    QMutexLocker verrou(&cacheEtats().lock);
    cacheEtats().cache.insert(entree, etats);
    co_return etats;
}

void oublierEtats()
{
    QMutexLocker verrou(&cacheEtats().lock);
    cacheEtats().cache.clear();
}

QCoro::Task<Resultat<void>> linearAssignIssue(QString issueId, QString assigneeId)
{
    QJsonObject input;
    input.insert(QStringLiteral("assigneeId"), assigneeId);
    auto r = co_await miseAJour(issueId, input);
    co_return r;
}

QCoro::Task<Resultat<void>> linearUpdateState(QString issueId, QString stateId)
{
    QJsonObject input;
    input.insert(QStringLiteral("stateId"), stateId);
    auto r = co_await miseAJour(issueId, input);
    co_return r;
}

QCoro::Task<Resultat<void>> linearAddComment(QString issueId, QString body)
{
    QJsonObject input;
    input.insert(QStringLiteral("issueId"), issueId);
    input.insert(QStringLiteral("body"), body);
    QJsonObject variables;
    variables.insert(QStringLiteral("input"), input);
    const QString requete = QStringLiteral("mutation($input: CommentCreateInput!) {\n  commentCreate(input: $input) { success }\n}");
    const auto r = co_await graphQL(requete, variables);
    if (!r)
        co_return std::unexpected(r.error());
    if (chemin(*r, {"commentCreate", "success"}) != QJsonValue(true))
        co_return std::unexpected(echecGraphQL(*r));
    co_return Resultat<void>{};
}

QCoro::Task<Resultat<LinearIssue>> linearCreateIssue(QString title, QString description, std::optional<QString> templateId)
{
    const QString requeteEquipes = QStringLiteral("{ teams(first: 50) { nodes { id key name } } }");
    const auto equipesR = co_await graphQL(requeteEquipes, std::nullopt);
    if (!equipesR)
        co_return std::unexpected(equipesR.error());
    const QJsonArray equipes = chemin(*equipesR, {"teams", "nodes"}).toArray();
    if (equipes.isEmpty())
        co_return std::unexpected(erreur(Cas::badResponse, L(QStringLiteral("aucune équipe Linear"))));
    const QJsonObject equipe = equipeChoisie(equipes, cleEquipe());
    if (!equipe.value(QStringLiteral("id")).isString())
        co_return std::unexpected(erreur(Cas::badResponse, L(QStringLiteral("équipe sans id"))));
    QString nomEquipe = equipe.value(QStringLiteral("name")).toString();
    if (nomEquipe.isEmpty())
        nomEquipe = equipe.value(QStringLiteral("key")).toString();
    if (nomEquipe.isEmpty())
        nomEquipe = QStringLiteral("?");
    QJsonObject input{{QStringLiteral("teamId"), equipe.value(QStringLiteral("id"))},
                      {QStringLiteral("title"), title},
                      {QStringLiteral("description"), description}};
    if (templateId && !templateId->isEmpty())
        input.insert(QStringLiteral("templateId"), *templateId);
    QJsonObject variables;
    variables.insert(QStringLiteral("input"), input);
    const QString requete = QStringLiteral("mutation($input: IssueCreateInput!) {\n  issueCreate(input: $input) { "
                                           "success issue { id identifier url } }\n}");
    const auto r = co_await graphQL(requete, variables);
    if (!r)
        co_return std::unexpected(r.error());
    const QJsonObject issue = chemin(*r, {"issueCreate", "issue"}).toObject();
    if (chemin(*r, {"issueCreate", "success"}) != QJsonValue(true) || !issue.value(QStringLiteral("id")).isString()
        || !issue.value(QStringLiteral("identifier")).isString() || !issue.value(QStringLiteral("url")).isString())
        co_return std::unexpected(echecGraphQL(*r));
    co_return LinearIssue{issue.value(QStringLiteral("id")).toString(), issue.value(QStringLiteral("identifier")).toString(),
                          issue.value(QStringLiteral("url")).toString(), nomEquipe};
}

QCoro::Task<Resultat<TemplatesLinear>> linearListTemplates()
{
    const QString requete = QStringLiteral("{ teams(first: 50) { nodes { id key name defaultIssueTemplateId templates { id name } } } }");
    const auto r = co_await graphQL(requete, std::nullopt);
    if (!r)
        co_return std::unexpected(r.error());
    const QString cle = cleEquipe();
    co_return ForgeLinearTemplates::parse(QJsonObject{{QStringLiteral("data"), *r}},
                                          cle.isEmpty() ? std::nullopt : std::optional<QString>(cle));
}

QCoro::Task<Resultat<QString>> linearUploadFile(QByteArray data, QString filename)
{
    const QString type = mimeType(filename);
    QJsonObject variables{{QStringLiteral("contentType"), type},
                          {QStringLiteral("filename"), filename},
                          {QStringLiteral("size"), qint64(data.size())}};
    const QString requete = QStringLiteral("mutation($contentType: String!, $filename: String!, $size: Int!) {\n"
                                           "  fileUpload(contentType: $contentType, filename: $filename, size: $size) {\n"
                                           "    success\n"
                                           "    uploadFile { uploadUrl assetUrl headers { key value } }\n"
                                           "  }\n"
                                           "}");
    const auto r = co_await graphQL(requete, variables);
    if (!r)
        co_return std::unexpected(r.error());
    const QJsonObject fichier = chemin(*r, {"fileUpload", "uploadFile"}).toObject();
    const QJsonValue depot = fichier.value(QStringLiteral("uploadUrl"));
    const QJsonValue adresseFichier = fichier.value(QStringLiteral("assetUrl"));
    const QUrl destination(depot.toString(), QUrl::StrictMode);
    const auto refus = [] { return erreur(Cas::badResponse, L(QStringLiteral("fileUpload Linear refusé"))); };
    if (chemin(*r, {"fileUpload", "success"}) != QJsonValue(true) || !depot.isString() || !adresseFichier.isString()
        || !destination.isValid() || destination.scheme().isEmpty() || destination.host().isEmpty())
        co_return std::unexpected(refus());
    // The user's file travels only where nobody on the way can read it.
    if (!HTTPCerveau::adresseSure(destination))
        co_return std::unexpected(refus());
    if (HTTPCerveau::refuseeSousTest(destination))
        co_return std::unexpected(erreur(Cas::transport, HTTPCerveau::detailRefusSousTest()));
    QNetworkRequest envoi(destination);
    envoi.setTransferTimeout(60000);
    envoi.setRawHeader("Content-Type", type.toUtf8());
    for (const QJsonValue &e : fichier.value(QStringLiteral("headers")).toArray()) {
        const QJsonObject entete = e.toObject();
        if (entete.value(QStringLiteral("key")).isString() && entete.value(QStringLiteral("value")).isString())
            envoi.setRawHeader(entete.value(QStringLiteral("key")).toString().toUtf8(),
                               entete.value(QStringLiteral("value")).toString().toUtf8());
    }
    HTTPCerveau::Reponse reponse(HTTPCerveau::reseau().put(envoi, data));
    while (!reponse->isFinished())
        co_await AttenteReseau(reponse.get(), AttenteReseau::Quoi::Fin);
    const auto code = HTTPCerveau::statut(reponse.get());
    if (!code && reponse->error() != QNetworkReply::NoError)
        co_return std::unexpected(erreur(Cas::transport, HTTPCerveau::detailTransport(reponse.get())));
    if (!code || *code < 200 || *code > 299)
        co_return std::unexpected(erreur(Cas::badResponse, Lf(QStringLiteral("téléversement Linear refusé (HTTP %lld)"),
                                                              qint64(code.value_or(-1)))));
    co_return adresseFichier.toString();
}

QCoro::Task<Resultat<void>> linearAttach(QString issueId, QString title, QString url)
{
    QJsonObject variables;
    variables.insert(QStringLiteral("input"), QJsonObject{{QStringLiteral("issueId"), issueId},
                                                          {QStringLiteral("title"), title},
                                                          {QStringLiteral("url"), url}});
    const QString requete = QStringLiteral("mutation($input: AttachmentCreateInput!) {\n  attachmentCreate(input: $input) { success }\n}");
    const auto r = co_await graphQL(requete, variables);
    if (!r)
        co_return std::unexpected(r.error());
    if (chemin(*r, {"attachmentCreate", "success"}) != QJsonValue(true))
        co_return std::unexpected(erreur(Cas::badResponse, L(QStringLiteral("attachmentCreate Linear refusé"))));
    co_return Resultat<void>{};
}

// ---------------------------------------------------------------- Notion

Resultat<QMap<QString, QString>> notionHeaders()
{
    const auto jeton = Secrets::resolve(QStringLiteral("NOTION_TOKEN"), EnvFile::load());
    if (!jeton)
        return std::unexpected(erreur(Cas::missingKey, QStringLiteral("NOTION_TOKEN")));
    return entetesNotion(*jeton);
}

QString notionTitle(const QJsonObject &objet)
{
    const QJsonObject proprietes = objet.value(QStringLiteral("properties")).toObject();
    for (auto it = proprietes.begin(); it != proprietes.end(); ++it) {
        const QJsonObject p = it.value().toObject();
        if (p.value(QStringLiteral("type")) != QJsonValue(QStringLiteral("title")))
            continue;
        if (const QString t = textePlat(p.value(QStringLiteral("title"))); !t.isEmpty())
            return t;
    }
    if (tableauDObjets(objet.value(QStringLiteral("title"))))
        return textePlat(objet.value(QStringLiteral("title")));
    return L(QStringLiteral("(sans titre)"));
}

QCoro::Task<Resultat<QList<NotionHit>>> notionSearch(QString query, int pageSize)
{
    const auto entetes = co_await entetesNotionAsync();
    if (!entetes)
        co_return std::unexpected(entetes.error());
    const QJsonObject corps{{QStringLiteral("query"), query}, {QStringLiteral("page_size"), pageSize}};
    const QString url = racineNotion() + QStringLiteral("/v1/search");
    const QString methode = QStringLiteral("POST");
    const auto r = co_await request(url, methode, *entetes, corps);
    if (!r)
        co_return std::unexpected(r.error());
    QList<NotionHit> hits;
    const QJsonValue resultats = r->value(QStringLiteral("results"));
    if (!tableauDObjets(resultats))
        co_return hits;
    for (const QJsonValue &v : resultats.toArray()) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("id")).isString())
            hits << NotionHit{o.value(QStringLiteral("id")).toString(), notionTitle(o), o.value(QStringLiteral("url")).toString()};
    }
    co_return hits;
}

QCoro::Task<Resultat<QString>> notionPageText(QString pageId, int maxBlocks)
{
    const auto entetes = co_await entetesNotionAsync();
    if (!entetes)
        co_return std::unexpected(entetes.error());
    const QString url = racineNotion() + QStringLiteral("/v1/blocks/") + QString::fromLatin1(QUrl::toPercentEncoding(pageId))
                        + QStringLiteral("/children?page_size=") + QString::number(maxBlocks);
    const QString methode = QStringLiteral("GET");
    const auto r = co_await request(url, methode, *entetes, std::nullopt);
    if (!r)
        co_return std::unexpected(r.error());
    QStringList lignes;
    for (const QJsonValue &v : r->value(QStringLiteral("results")).toArray()) {
        const QJsonObject bloc = v.toObject();
        const QJsonValue type = bloc.value(QStringLiteral("type"));
        if (!type.isString())
            continue;
        const QString t = type.toString();
        const QString texte = textePlat(bloc.value(t).toObject().value(QStringLiteral("rich_text")));
        if (texte.isEmpty())
            continue;
        if (t.startsWith(u"heading"))
            lignes << QStringLiteral("## ") + texte;
        else if (t == u"bulleted_list_item")
            lignes << QStringLiteral("• ") + texte;
        else
            lignes << texte;
    }
    co_return lignes.join(u'\n');
}

QJsonArray runsNotion(const QString &ligne)
{
    constexpr qsizetype limite = 2000;
    QJsonArray runs;
    for (qsizetype debut = 0; debut < ligne.size() || runs.isEmpty();) {
        qsizetype n = std::min(limite, ligne.size() - debut);
        // Never between the two halves of a character outside the basic plane.
        if (debut + n < ligne.size() && n > 1 && ligne.at(debut + n).isLowSurrogate())
            --n;
        runs.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                {QStringLiteral("text"), QJsonObject{{QStringLiteral("content"), ligne.mid(debut, n)}}}});
        debut += n;
        if (n == 0)
            break;
    }
    return runs;
}

QCoro::Task<Resultat<NotionPage>> notionCreatePage(QString title, QString content)
{
    const EnvFile env = EnvFile::load();
    const QString nomCle = QStringLiteral("NOTION_TOKEN");
    const auto jeton = co_await resoudre(nomCle);
    if (!jeton)
        co_return std::unexpected(erreur(Cas::missingKey, QStringLiteral("NOTION_TOKEN")));
    const QMap<QString, QString> entetes = entetesNotion(*jeton);
    const QString parent = env.valeur(QStringLiteral("NOTION_PARENT_PAGE_ID"));
    if (parent.isEmpty())
        co_return std::unexpected(erreur(Cas::missingKey, QStringLiteral("NOTION_PARENT_PAGE_ID")));
    const QStringList lignes = content.split(u'\n', Qt::SkipEmptyParts);
    QJsonArray enfants;
    for (const QString &ligne : lignes.mid(0, 40))
        enfants.append(QJsonObject{{QStringLiteral("object"), QStringLiteral("block")},
                                   {QStringLiteral("type"), QStringLiteral("paragraph")},
                                   {QStringLiteral("paragraph"), QJsonObject{{QStringLiteral("rich_text"), runsNotion(ligne)}}}});
    const QJsonObject corps{
        {QStringLiteral("parent"), QJsonObject{{QStringLiteral("page_id"), parent}}},
        {QStringLiteral("properties"),
         QJsonObject{{QStringLiteral("title"), QJsonObject{{QStringLiteral("title"), runsNotion(title)}}}}},
        {QStringLiteral("children"), enfants},
    };
    const QString url = racineNotion() + QStringLiteral("/v1/pages");
    const QString methode = QStringLiteral("POST");
    const auto r = co_await request(url, methode, entetes, corps);
    if (!r)
        co_return std::unexpected(r.error());
    auto page = parseCreatedPage(*r);
    if (page)
        page->lignesLaissees = int(std::max<qsizetype>(0, lignes.size() - 40));
    co_return page;
}

Resultat<NotionPage> parseCreatedPage(const QJsonObject &reponse)
{
    if (!reponse.value(QStringLiteral("url")).isString()) {
        const QJsonValue message = reponse.value(QStringLiteral("message"));
        return std::unexpected(erreur(Cas::badResponse, message.isString() ? message.toString() : rendu(reponse)));
    }
    return NotionPage{reponse.value(QStringLiteral("url")).toString(), reponse.value(QStringLiteral("id")).toString()};
}

} // namespace Integrations
