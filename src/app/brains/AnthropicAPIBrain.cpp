#include "brains/AnthropicAPIBrain.h"

#include "brains/AttenteReseau.h"
#include "brains/BrainMeter.h"
#include "brains/ClaudeBridge.h"
#include "brains/GabaritCorps.h"
#include "brains/HTTPCerveau.h"
#include "brains/ReponsesModeles.h"
#include "integrations/EnvFile.h"
#include "kit/hermes/FluxSSE.h"
#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"
#include "platform/UserDefaults.h"
#include "shell/ContexteLancement.h"
#include "shell/Traduction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QUrl>

#include <algorithm>


using namespace HTTPCerveau;

namespace {

QString reglage(const EnvFile &env, const QString &cle)
{
    return Pliage::rognerEspacesTabs(env.valeur(cle));
}

QString hote(const char *cle, const char *defaut)
{
    const QVariant v = UserDefaults::valeur(QLatin1String(cle));
    const QString texte = v.typeId() == QMetaType::QString ? Pliage::rognerEspacesTabs(v.toString()) : QString();
    return texte.isEmpty() ? QString::fromLatin1(defaut) : texte;
}

bool nombre(const QJsonObject &o, const char *cle)
{
    return o.value(QLatin1String(cle)).isDouble();
}

} // namespace

bool AnthropicAPIBrain::isAvailable() const
{
    return directKey().has_value() || ContexteLancement::runningUnderTests() || ContexteLancement::demoMode();
}

std::optional<QString> AnthropicAPIBrain::directKey() const
{
    return directKey(EnvFile::load());
}

std::optional<QString> AnthropicAPIBrain::directKey(const EnvFile &env) const
{
    const QString cle = reglage(env, QStringLiteral("ANTHROPIC_API_KEY"));
    return cle.isEmpty() ? std::nullopt : std::optional(cle);
}

QString AnthropicAPIBrain::baseURL() const
{
    return baseURL(EnvFile::load());
}

QString AnthropicAPIBrain::baseURL(const EnvFile &env) const
{
    QString base = reglage(env, QStringLiteral("HARLUNE_LLM_BASE"));
    if (!base.isEmpty()) {
        if (base.endsWith(u'/'))
            base.chop(1);
        return base;
    }
    return directKey(env) ? hote(cleBaseAPI, baseAPIParDefaut) : hote(cleBaseRelais, baseRelaisParDefaut);
}

QString AnthropicAPIBrain::model(BrainTask task)
{
    switch (task) {
    case BrainTask::drafting:
    case BrainTask::composer:
    case BrainTask::forge:
        return QStringLiteral("claude-sonnet-5");
    case BrainTask::routing:
    case BrainTask::summary:
    case BrainTask::extraction:
        break;
    }
    return QStringLiteral("claude-haiku-4-5");
}

int AnthropicAPIBrain::maxTokens(BrainTask task)
{
    return model(task) == QLatin1String("claude-sonnet-5") ? 4096 : 1024;
}

QJsonObject AnthropicAPIBrain::body(const QString &prompt, BrainTask task, bool stream,
                                    const std::optional<QString> &customerLanguage) const
{
    const QString modele = model(task);
    QJsonObject corps{
        {QStringLiteral("model"), modele},
        {QStringLiteral("max_tokens"), maxTokens(task)},
        {QStringLiteral("system"),
         QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                {QStringLiteral("text"), ClaudeBridge::systemPrompt(task, customerLanguage)},
                                {QStringLiteral("cache_control"), QJsonObject{{QStringLiteral("type"), QStringLiteral("ephemeral")}}}}}},
        {QStringLiteral("messages"),
         QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), prompt}}}},
        {QStringLiteral("stream"), stream},
    };
    if (modele == QLatin1String("claude-sonnet-5"))
        corps.insert(QStringLiteral("thinking"), QJsonObject{{QStringLiteral("type"), QStringLiteral("disabled")}});
    return corps;
}

QByteArray AnthropicAPIBrain::bodyJSON(const QString &prompt, BrainTask task, bool stream,
                                       const std::optional<QString> &customerLanguage) const
{
    const QString cle = toRaw(task) + u'\n' + QString::number(stream) + u'\n' + ClaudeBridge::systemPrompt(task, customerLanguage);
    return GabaritCorps::remplir(cle, [&](const QString &tenant) { return body(tenant, task, stream, customerLanguage); }, prompt);
}

std::expected<QNetworkRequest, BrainError> AnthropicAPIBrain::makeRequest(double timeout) const
{
    return makeRequest(timeout, EnvFile::load());
}

std::expected<QNetworkRequest, BrainError> AnthropicAPIBrain::makeRequest(double timeout, const EnvFile &env) const
{
    const auto cle = directKey(env);
    const QUrl url(baseURL(env) + QStringLiteral("/v1/messages"), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.scheme().isEmpty())
        return std::unexpected(BrainError::launchFailed(m_id, L(QStringLiteral("URL invalide"))));
    if (cle && !adresseSure(url))
        return std::unexpected(
            BrainError::launchFailed(m_id, L(QStringLiteral("adresse refusée : la clé ne part qu'en https ou vers cette machine"))));
    QNetworkRequest requete(url);
    requete.setTransferTimeout(int(std::clamp(timeout * 1000.0, 1.0, 2147483647.0)));
    requete.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    requete.setRawHeader("anthropic-version", "2023-06-01");
    if (cle)
        requete.setRawHeader("x-api-key", cle->toUtf8());
    return requete;
}

BrainError AnthropicAPIBrain::mapStatus(int statut, const QByteArray &corps, const std::optional<QString> &cle) const
{
    const QString debut = Graphemes::debut(utf8(corps).value_or(QString()), 200);
    return BrainError::launchFailed(m_id, masquer(QStringLiteral("HTTP %1 : ").arg(statut) + debut, cle));
}

QCoro::Task<ResultatCerveau> AnthropicAPIBrain::complete(QString prompt, double timeout, BrainTask task) const
{
    co_return co_await complete(std::move(prompt), timeout, task, std::nullopt);
}

QCoro::Task<ResultatCerveau> AnthropicAPIBrain::complete(QString prompt, double timeout, BrainTask task,
                                                         std::optional<QString> customerLanguage) const
{
    const EnvFile env = EnvFile::load();
    const auto requete = makeRequest(timeout, env);
    if (!requete)
        co_return std::unexpected(requete.error());
    if (refuseeSousTest(requete->url()))
        co_return std::unexpected(BrainError::launchFailed(m_id, detailRefusSousTest()));
    const auto cle = directKey(env);
    Reponse reponse(reseau().post(*requete, bodyJSON(prompt, task, false, customerLanguage)));
    while (!reponse->isFinished())
        co_await AttenteReseau(reponse.get(), AttenteReseau::Quoi::Fin);
    const auto code = statut(reponse.get());
    const QByteArray recu = reponse->readAll();
    if (!code && reponse->error() != QNetworkReply::NoError)
        co_return std::unexpected(BrainError::launchFailed(m_id, masquer(detailTransport(reponse.get()), cle)));
    if (code && *code > 299)
        co_return std::unexpected(mapStatus(*code, recu, cle));

    const ReponsesModeles::Lue lue = ReponsesModeles::anthropic(recu);
    if (lue.texte.trimmed().isEmpty())
        co_return std::unexpected(BrainError::emptyOutput(m_id));
    record(prompt, lue.texte, task, lue.usage);
    co_return lue.texte;
}

QCoro::Task<ResultatCerveau> AnthropicAPIBrain::completeStreaming(QString prompt, double timeout, BrainTask task,
                                                                  SurTexte onText) const
{
    const EnvFile env = EnvFile::load();
    const auto requete = makeRequest(timeout, env);
    if (!requete)
        co_return std::unexpected(requete.error());
    if (refuseeSousTest(requete->url()))
        co_return std::unexpected(BrainError::launchFailed(m_id, detailRefusSousTest()));
    const auto cle = directKey(env);
    Reponse reponse(reseau().post(*requete, bodyJSON(prompt, task, true, std::nullopt)));

    FluxSSE::Decoupeur decoupeur;
    ReponsesModeles::FluxAnthropic flux;
    auto lire = [&](const QList<QString> &lignes) { flux.lire(lignes, onText); };
    const QString &texte = flux.texte;

    bool statutVu = false;
    while (!flux.erreur) {
        if (!statutVu) {
            if (const auto code = statut(reponse.get())) {
                statutVu = true;
                if (*code > 299)
                    co_return std::unexpected(mapStatus(*code, {}, cle));
            }
        }
        if (reponse->bytesAvailable() > 0) {
            lire(decoupeur.ajouter(reponse->readAll()));
            continue;
        }
        if (reponse->isFinished())
            break;
        co_await AttenteReseau(reponse.get());
    }
    if (!flux.erreur && reponse->error() == QNetworkReply::NoError)
        lire(decoupeur.terminer());
    // An error event is the service's failure, never an answer; the limiter reads its type.
    if (flux.erreur)
        co_return std::unexpected(BrainError::launchFailed(m_id, masquer(*flux.erreur, cle)));
    if (!flux.arrete && reponse->error() != QNetworkReply::NoError && texte.isEmpty())
        co_return std::unexpected(BrainError::launchFailed(m_id, masquer(detailTransport(reponse.get()), cle)));
    // A stream cut before message_stop is not an answer, however much of it came.
    if (!flux.arrete)
        co_return std::unexpected(
            BrainError::launchFailed(m_id, L(QStringLiteral("flux coupé avant la fin (connexion interrompue)"))));
    if (texte.trimmed().isEmpty())
        co_return std::unexpected(BrainError::emptyOutput(m_id));
    record(prompt, texte, task, flux.usage);
    co_return texte;
}

void AnthropicAPIBrain::record(const QString &prompt, const QString &reponse, BrainTask task,
                               const std::optional<QJsonObject> &usage) const
{
    BrainUsage u;
    u.ts = QDateTime::currentDateTimeUtc();
    u.brain = m_id;
    u.task = toRaw(task);
    if (usage && nombre(*usage, "input_tokens") && nombre(*usage, "output_tokens")) {
        u.inputTokens = BrainMeter::intVal(usage->value(QStringLiteral("input_tokens")));
        u.outputTokens = BrainMeter::intVal(usage->value(QStringLiteral("output_tokens")));
        u.cacheCreation = BrainMeter::intVal(usage->value(QStringLiteral("cache_creation_input_tokens")));
        u.cacheRead = BrainMeter::intVal(usage->value(QStringLiteral("cache_read_input_tokens")));
        u.warm = false;
    } else {
        u.inputTokens = BrainMeter::estimerJetons(prompt);
        u.outputTokens = BrainMeter::estimerJetons(reponse);
        u.estimated = true;
    }
    BrainMeter::shared().record(u);
}
