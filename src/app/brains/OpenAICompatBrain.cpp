#include "brains/OpenAICompatBrain.h"

#include "brains/AttenteReseau.h"
#include "brains/BrainMeter.h"
#include "brains/ClaudeBridge.h"
#include "brains/GabaritCorps.h"
#include "brains/HTTPCerveau.h"
#include "brains/ReponsesModeles.h"
#include "forge/ForgeProposeur.h"
#include "integrations/EnvFile.h"
#include "kit/hermes/FluxSSE.h"
#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QUrl>

#include <cmath>

using namespace HTTPCerveau;

namespace {

QString reglage(const EnvFile &env, const QString &cle)
{
    return cle.isEmpty() ? QString() : Pliage::rognerEspaces(env.valeur(cle));
}

std::function<QString(BrainTask)> parTache(const QString &prefixe, bool extractionPropre)
{
    return [prefixe, extractionPropre](BrainTask t) {
        switch (t) {
        case BrainTask::routing:
            return prefixe + QStringLiteral("ROUTING");
        case BrainTask::drafting:
            return prefixe + QStringLiteral("DRAFTING");
        case BrainTask::summary:
            return prefixe + QStringLiteral("SUMMARY");
        case BrainTask::composer:
            return prefixe + QStringLiteral("COMPOSER");
        case BrainTask::extraction:
            return prefixe + (extractionPropre ? QStringLiteral("EXTRACTION") : QStringLiteral("SUMMARY"));
        case BrainTask::forge:
            return prefixe + QStringLiteral("FORGE");
        }
        return QString();
    };
}

bool tacheLegere(BrainTask t)
{
    return t == BrainTask::routing || t == BrainTask::summary || t == BrainTask::extraction;
}

std::function<std::optional<QString>(BrainTask, const EnvFile &)> effortReglable(const QString &variable)
{
    return [variable](BrainTask t, const EnvFile &env) -> std::optional<QString> {
        const QString force = reglage(env, variable);
        if (!force.isEmpty())
            return force;
        return tacheLegere(t) ? QStringLiteral("low") : QStringLiteral("high");
    };
}

} // namespace

namespace OpenRouterModeles {

const QList<QPair<QByteArray, QByteArray>> &entetes()
{
    static const QList<QPair<QByteArray, QByteArray>> e{{"HTTP-Referer", "https://wexmoor.app"}, {"X-Title", "Harlune"}};
    return e;
}

} // namespace OpenRouterModeles

OpenAICompatBrain::Preset OpenAICompatBrain::openrouter()
{
    return {QStringLiteral("openrouter"),
            QStringLiteral("OpenRouter"),
            QStringLiteral("https://openrouter.ai/api/v1"),
            QStringLiteral("OPENROUTER_BASE_URL"),
            QStringLiteral("OPENROUTER_API_KEY"),
            QStringLiteral("anthropic/claude-haiku-4.5"),
            parTache(QStringLiteral("OPENROUTER_MODEL_"), true),
            [](BrainTask t) {
                return tacheLegere(t) ? QStringLiteral("anthropic/claude-haiku-4.5") : QStringLiteral("anthropic/claude-sonnet-4.5");
            },
            [](BrainTask, const EnvFile &) { return std::optional<QString>(); },
            ForgeMode::apiTools,
            OpenRouterModeles::entetes(),
            QStringLiteral("/credits")};
}

OpenAICompatBrain::Preset OpenAICompatBrain::cerebras()
{
    return {QStringLiteral("cerebras"),
            L(QStringLiteral("Cerebras (rapide)")),
            QStringLiteral("https://api.cerebras.ai/v1"),
            QStringLiteral("CEREBRAS_BASE_URL"),
            QStringLiteral("CEREBRAS_API_KEY"),
            QStringLiteral("gpt-oss-120b"),
            parTache(QStringLiteral("CEREBRAS_MODEL_"), false),
            {},
            effortReglable(QStringLiteral("CEREBRAS_EFFORT")),
            ForgeMode::apiTools,
            {},
            std::nullopt};
}

OpenAICompatBrain::Preset OpenAICompatBrain::groq()
{
    return {QStringLiteral("groq"),
            L(QStringLiteral("Groq (rapide)")),
            QStringLiteral("https://api.groq.com/openai/v1"),
            QStringLiteral("GROQ_BASE_URL"),
            QStringLiteral("GROQ_API_KEY"),
            QStringLiteral("openai/gpt-oss-20b"),
            [](BrainTask) { return QStringLiteral("GROQ_MODEL"); },
            {},
            [](BrainTask, const EnvFile &) { return std::optional<QString>(QStringLiteral("low")); },
            std::nullopt,
            {},
            std::nullopt};
}

OpenAICompatBrain::Preset OpenAICompatBrain::bedrock()
{
    return {QStringLiteral("bedrock"),
            QStringLiteral("Bedrock (AWS)"),
            QStringLiteral("https://bedrock-runtime.us-west-2.amazonaws.com/openai/v1"),
            QStringLiteral("BEDROCK_BASE_URL"),
            QStringLiteral("BEDROCK_API_KEY"),
            QStringLiteral("openai.gpt-oss-120b-1:0"),
            parTache(QStringLiteral("BEDROCK_MODEL_"), false),
            {},
            effortReglable(QStringLiteral("BEDROCK_EFFORT")),
            std::nullopt,
            {},
            std::nullopt};
}

std::optional<QString> OpenAICompatBrain::apiKey() const
{
    return apiKey(EnvFile::load());
}

std::optional<QString> OpenAICompatBrain::apiKey(const EnvFile &env) const
{
    if (p.apiKeyVar.isEmpty())
        return std::nullopt;
    const QString cle = reglage(env, p.apiKeyVar);
    return cle.isEmpty() ? std::nullopt : std::optional(cle);
}

QString OpenAICompatBrain::baseURL() const
{
    return baseURL(EnvFile::load());
}

QString OpenAICompatBrain::baseURL(const EnvFile &env) const
{
    QString base = reglage(env, p.baseURLVar);
    if (base.isEmpty())
        base = p.baseURLDefault;
    if (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

QString OpenAICompatBrain::model(BrainTask task) const
{
    return model(task, EnvFile::load());
}

QString OpenAICompatBrain::model(BrainTask task, const EnvFile &env) const
{
    const QString variable = p.modelVar ? p.modelVar(task) : QString();
    if (!variable.isEmpty()) {
        const QString force = reglage(env, variable);
        if (!force.isEmpty())
            return force;
    }
    return p.defaultModelFor ? p.defaultModelFor(task) : p.defaultModel;
}

QJsonObject OpenAICompatBrain::body(const QString &prompt, BrainTask task, bool stream,
                                    const std::optional<QString> &customerLanguage) const
{
    return body(prompt, task, stream, customerLanguage, EnvFile::load());
}

QJsonObject OpenAICompatBrain::body(const QString &prompt, BrainTask task, bool stream,
                                    const std::optional<QString> &customerLanguage, const EnvFile &env) const
{
    QJsonObject corps{
        {QStringLiteral("model"), model(task, env)},
        {QStringLiteral("messages"),
         QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("system")},
                                {QStringLiteral("content"), ClaudeBridge::systemPrompt(task, customerLanguage)}},
                    QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), prompt}}}},
        {QStringLiteral("stream"), stream},
        {QStringLiteral("max_tokens"), 4000},
        {QStringLiteral("temperature"), task == BrainTask::drafting ? 0.4 : 0.2},
    };
    if (stream)
        corps.insert(QStringLiteral("stream_options"), QJsonObject{{QStringLiteral("include_usage"), true}});
    if (const auto effort = p.effortFor ? p.effortFor(task, env) : std::nullopt)
        corps.insert(QStringLiteral("reasoning_effort"), *effort);
    return corps;
}

QByteArray OpenAICompatBrain::bodyJSON(const QString &prompt, BrainTask task, bool stream,
                                       const std::optional<QString> &customerLanguage, const EnvFile &env) const
{
    const auto effort = p.effortFor ? p.effortFor(task, env) : std::nullopt;
    const QString cle = p.id + u'\n' + toRaw(task) + u'\n' + QString::number(stream) + u'\n' + model(task, env) + u'\n' +
                        effort.value_or(QStringLiteral("-")) + u'\n' + ClaudeBridge::systemPrompt(task, customerLanguage);
    return GabaritCorps::remplir(cle, [&](const QString &tenant) { return body(tenant, task, stream, customerLanguage, env); }, prompt);
}

std::expected<QNetworkRequest, BrainError> OpenAICompatBrain::makeRequest(BrainTask task, double timeout) const
{
    return makeRequest(task, timeout, EnvFile::load());
}

std::expected<QNetworkRequest, BrainError> OpenAICompatBrain::makeRequest(BrainTask, double timeout, const EnvFile &env) const
{
    const auto cle = apiKey(env);
    if (!cle)
        return std::unexpected(BrainError::notFound(p.id));
    const QUrl url(baseURL(env) + QStringLiteral("/chat/completions"), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.scheme().isEmpty())
        return std::unexpected(BrainError::launchFailed(p.id, L(QStringLiteral("URL invalide"))));
    if (!adresseSure(url))
        return std::unexpected(BrainError::launchFailed(
            p.id, L(QStringLiteral("adresse refusée : la clé ne part qu'en https ou vers cette machine"))));
    QNetworkRequest requete(url);
    requete.setTransferTimeout(int(std::clamp(timeout * 1000.0, 1.0, 2147483647.0)));
    requete.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    requete.setRawHeader("Authorization", "Bearer " + cle->toUtf8());
    for (const auto &[nom, valeur] : p.extraHeaders)
        requete.setRawHeader(nom, valeur);
    return requete;
}

QCoro::Task<ResultatCerveau> OpenAICompatBrain::complete(QString prompt, double timeout, BrainTask task) const
{
    co_return co_await complete(std::move(prompt), timeout, task, std::nullopt);
}

QCoro::Task<ResultatCerveau> OpenAICompatBrain::complete(QString prompt, double timeout, BrainTask task,
                                                         std::optional<QString> customerLanguage) const
{
    const EnvFile env = EnvFile::load();
    const auto requete = makeRequest(task, timeout, env);
    if (!requete)
        co_return std::unexpected(requete.error());
    if (refuseeSousTest(requete->url()))
        co_return std::unexpected(BrainError::launchFailed(p.id, detailRefusSousTest()));
    const auto cle = apiKey(env);
    auto sansCle = [&cle](const QString &texte) { return masquer(texte, cle); };
    Reponse reponse(reseau().post(*requete, bodyJSON(prompt, task, false, customerLanguage, env)));
    while (!reponse->isFinished())
        co_await AttenteReseau(reponse.get(), AttenteReseau::Quoi::Fin);
    const auto code = statut(reponse.get());
    const QByteArray recu = reponse->readAll();
    if (!code && reponse->error() != QNetworkReply::NoError)
        co_return std::unexpected(BrainError::launchFailed(p.id, sansCle(detailTransport(reponse.get()))));
    if (code && *code > 299) {
        const QString debut = Graphemes::debut(utf8(recu).value_or(QString()), 200);
        co_return std::unexpected(
            BrainError::launchFailed(p.id, sansCle(QStringLiteral("HTTP %1 : ").arg(*code) + debut)));
    }
    const ReponsesModeles::Lue lue = ReponsesModeles::openAI(recu);
    if (lue.texte.trimmed().isEmpty())
        co_return std::unexpected(BrainError::emptyOutput(p.id));
    record(prompt, lue.texte, task, lue.usage);
    co_return lue.texte;
}

QCoro::Task<ResultatCerveau> OpenAICompatBrain::completeStreaming(QString prompt, double timeout, BrainTask task,
                                                                  SurTexte onText) const
{
    const EnvFile env = EnvFile::load();
    const auto requete = makeRequest(task, timeout, env);
    if (!requete)
        co_return std::unexpected(requete.error());
    if (refuseeSousTest(requete->url()))
        co_return std::unexpected(BrainError::launchFailed(p.id, detailRefusSousTest()));
    const auto cle = apiKey(env);
    auto sansCle = [&cle](const QString &texte) { return masquer(texte, cle); };
    Reponse reponse(reseau().post(*requete, bodyJSON(prompt, task, true, std::nullopt, env)));

    FluxSSE::Decoupeur decoupeur;
    ReponsesModeles::FluxOpenAI flux;
    auto lire = [&](const QList<QString> &lignes) { flux.lire(lignes, onText); };
    const QString &texte = flux.texte;

    bool statutVu = false;
    while (!flux.fin) {
        if (!statutVu) {
            if (const auto code = statut(reponse.get())) {
                statutVu = true;
                if (*code > 299)
                    co_return std::unexpected(BrainError::launchFailed(p.id, QStringLiteral("HTTP %1").arg(*code)));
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
    if (!flux.fin && reponse->error() == QNetworkReply::NoError)
        lire(decoupeur.terminer());
    if (!flux.fin && reponse->error() != QNetworkReply::NoError && texte.isEmpty())
        co_return std::unexpected(BrainError::launchFailed(p.id, sansCle(detailTransport(reponse.get()))));
    // A stream cut before its end is not an answer, however much of it came.
    if (!flux.fin && !flux.termine)
        co_return std::unexpected(
            BrainError::launchFailed(p.id, L(QStringLiteral("flux coupé avant la fin (connexion interrompue)"))));
    if (texte.trimmed().isEmpty())
        co_return std::unexpected(BrainError::emptyOutput(p.id));
    record(prompt, texte, task, flux.usage);
    co_return texte;
}

void OpenAICompatBrain::record(const QString &prompt, const QString &reponse, BrainTask task,
                               const std::optional<QJsonObject> &usage) const
{
    BrainUsage u;
    u.ts = QDateTime::currentDateTimeUtc();
    u.brain = p.id;
    u.task = toRaw(task);
    if (usage && usage->value(QStringLiteral("prompt_tokens")).isDouble() &&
        usage->value(QStringLiteral("completion_tokens")).isDouble()) {
        u.inputTokens = BrainMeter::intVal(usage->value(QStringLiteral("prompt_tokens")));
        u.outputTokens = BrainMeter::intVal(usage->value(QStringLiteral("completion_tokens")));
        u.warm = false;
    } else {
        u.inputTokens = BrainMeter::estimerJetons(prompt);
        u.outputTokens = BrainMeter::estimerJetons(reponse);
        u.estimated = true;
    }
    BrainMeter::shared().record(u);
}

QCoro::Task<std::optional<BrainQuota>> OpenAICompatBrain::fetchUsage() const
{
    const auto cle = apiKey();
    if (!p.usagePath || !cle)
        co_return std::nullopt;
    const QUrl url(baseURL() + *p.usagePath, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        co_return std::nullopt;
    if (!adresseSure(url) || refuseeSousTest(url))
        co_return std::nullopt;
    QNetworkRequest requete(url);
    requete.setTransferTimeout(8000);
    requete.setRawHeader("Authorization", "Bearer " + cle->toUtf8());
    for (const auto &[nom, valeur] : p.extraHeaders)
        requete.setRawHeader(nom, valeur);
    Reponse reponse(reseau().get(requete));
    while (!reponse->isFinished())
        co_await AttenteReseau(reponse.get(), AttenteReseau::Quoi::Fin);
    if (statut(reponse.get()) != 200)
        co_return std::nullopt;
    co_return QuotaDecodeur::openrouter(reponse->readAll(), p.id);
}

std::unique_ptr<ForgeProposeur> OpenAICompatBrain::forgeProposeur(const QString &mission) const
{
    const auto cle = apiKey();
    if (p.forgeModeValue != ForgeMode::apiTools || !cle)
        return nullptr;
    const QString systeme =
        QStringLiteral("Tu es un forgeron d'artefacts. Tu travailles DANS un chantier (le dossier courant).\n"
                       "Les fichiers d'entrée sont dans entrants/. Tu écris TOUT livrable dans sortants/.\n"
                       "Règles : reste dans le chantier (jamais de chemin absolu, jamais de ..), n'accède\n"
                       "pas au réseau, produis exactement le livrable demandé par la mission. Quand c'est\n"
                       "fait, annonce en une phrase le fichier produit dans sortants/ et son type.\n"
                       "Mission : ") +
        mission +
        QStringLiteral("\nQuand le livrable est écrit dans sortants/, cesse d'appeler des outils et réponds UNIQUEMENT par un "
                       "objet JSON : {\"artefacts\":[{\"kind\":\"csv|tableur|rapport|html|script|fichier\",\"nom\":\"sortants/…\","
                       "\"lignes\":N,\"resume\":\"…\"}],\"message\":\"une phrase\"}.");
    const QJsonArray messages{
        QJsonObject{{QStringLiteral("role"), QStringLiteral("system")}, {QStringLiteral("content"), systeme}},
        QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                    {QStringLiteral("content"), QStringLiteral("Réalise la mission avec les outils fournis.")}}};
    return std::make_unique<ForgeOpenAIProposeur>(baseURL(), *cle, model(BrainTask::forge), messages);
}
