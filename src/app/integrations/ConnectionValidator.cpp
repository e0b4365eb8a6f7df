#include "integrations/ConnectionValidator.h"

#include "brains/BrainQuota.h"
#include "brains/HTTPCerveau.h"
#include "brains/OpenAICompatBrain.h"
#include "integrations/EnvFile.h"
#include "integrations/Integrations.h"
#include "integrations/ServiceCatalog.h"
#include "kit/texte/Pliage.h"
#include "kit/voice/RealtimeProvider.h"
#include "shell/Traduction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSet>
#include <QUrl>

#include <functional>
#include <optional>

namespace ConnectionValidator {

namespace {

ParsedValidation valide(const QString &message, QMap<QString, QString> updates = {})
{
    return {Valid{message}, std::move(updates)};
}
ParsedValidation refusee(const QString &message)
{
    return {Refused{message}, {}};
}
ParsedValidation echouee(const QString &message)
{
    return {Failed{message}, {}};
}

std::optional<QJsonObject> objet(const QByteArray &corps)
{
    QJsonParseError erreur{};
    const QJsonDocument doc = QJsonDocument::fromJson(corps, &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// A busy or broken service says nothing about the key: it is no refusal.
bool serviceEnPanne(int statut)
{
    return statut == 429 || statut >= 500;
}

QString montant(double solde)
{
    return QString::number(solde, 'f', solde < 1 ? 3 : 2).replace(u'.', u',');
}

struct Envoi {
    QString adresse;
    QByteArray methode;
    QList<QPair<QByteArray, QByteArray>> entetes;
    QByteArray corps;
};

struct Verification {
    const char *id;
    const char *cle;
    std::function<Envoi(const QString &cle, const QMap<QString, QString> &values)> envoi;
    std::function<ParsedValidation(const QByteArray &, int)> lire;
    // The verdict on an answer too large to read.
    std::function<ParsedValidation(int)> inattendue;
};

QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The named base when the values or the key file give one, else the vendor's.
QString base(const QMap<QString, QString> &values, const QString &cle, const char *defaut)
{
    QString b = values.value(cle);
    if (b.isEmpty())
        b = EnvFile::load().valeur(cle);
    return b.isEmpty() ? QString::fromLatin1(defaut) : b;
}

QJsonObject ping(const char *modele)
{
    return QJsonObject{{QStringLiteral("model"), QLatin1StringView(modele)},
                       {QStringLiteral("messages"), QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                                                           {QStringLiteral("content"), QStringLiteral("ping")}}}},
                       {QStringLiteral("max_tokens"), 1}};
}

QByteArray porteur(const QString &cle)
{
    return "Bearer " + cle.toUtf8();
}

const QList<Verification> &verifications()
{
    static const QList<Verification> table{
        {"linear", "LINEAR_API_KEY",
         [](const QString &cle, const QMap<QString, QString> &) {
             return Envoi{Integrations::racineLinear() + QStringLiteral("/graphql"),
                          "POST",
                          {{"Authorization", Integrations::autorisationLinear(cle).toUtf8()}, {"Content-Type", "application/json"}},
                          compact(QJsonObject{{QStringLiteral("query"), QStringLiteral("{ viewer { name } }")}})};
         },
         parseLinear, [](int) { return echouee(L(QStringLiteral("Réponse inattendue de Linear"))); }},
        {"notion", "NOTION_TOKEN",
         [](const QString &cle, const QMap<QString, QString> &) {
             return Envoi{Integrations::racineNotion() + QStringLiteral("/v1/users/me"),
                          "GET",
                          {{"Authorization", porteur(cle)}, {"Notion-Version", "2022-06-28"}},
                          {}};
         },
         parseNotion, [](int) { return echouee(L(QStringLiteral("Réponse inattendue de Notion"))); }},
        {"slack", "SLACK_BOT_TOKEN",
         [](const QString &cle, const QMap<QString, QString> &) {
             return Envoi{Integrations::racineSlack() + QStringLiteral("/api/auth.test"), "POST", {{"Authorization", porteur(cle)}}, {}};
         },
         parseSlack, [](int) { return echouee(L(QStringLiteral("Réponse inattendue de Slack"))); }},
        {"openrouter", "OPENROUTER_API_KEY",
         [](const QString &cle, const QMap<QString, QString> &values) {
             Envoi e{base(values, QStringLiteral("OPENROUTER_BASE_URL"), "https://openrouter.ai/api/v1") + QStringLiteral("/credits"),
                     "GET",
                     {{"Authorization", porteur(cle)}},
                     {}};
             e.entetes += OpenRouterModeles::entetes();
             return e;
         },
         parseOpenRouter, [](int) { return echouee(L(QStringLiteral("Réponse inattendue d'OpenRouter"))); }},
        {"cerebras", "CEREBRAS_API_KEY",
         [](const QString &cle, const QMap<QString, QString> &values) {
             return Envoi{base(values, QStringLiteral("CEREBRAS_BASE_URL"), "https://api.cerebras.ai/v1") + QStringLiteral("/models"),
                          "GET",
                          {{"Authorization", porteur(cle)}},
                          {}};
         },
         parseCerebras, [](int) { return echouee(L(QStringLiteral("Réponse inattendue de Cerebras"))); }},
        {"bedrock", "BEDROCK_API_KEY",
         [](const QString &cle, const QMap<QString, QString> &values) {
             return Envoi{base(values, QStringLiteral("BEDROCK_BASE_URL"), ServiceCatalog::baseBedrockParDefaut)
                              + QStringLiteral("/chat/completions"),
                          "POST",
                          {{"Authorization", porteur(cle)}, {"Content-Type", "application/json"}},
                          compact(ping("openai.gpt-oss-120b-1:0"))};
         },
         parseBedrock,
         [](int statut) { return echouee(Lf(QStringLiteral("Réponse inattendue de Bedrock (HTTP %lld)"), qint64(statut))); }},
        {"anthropic", "ANTHROPIC_API_KEY",
         [](const QString &cle, const QMap<QString, QString> &) {
             return Envoi{Integrations::racineAnthropic() + QStringLiteral("/v1/messages"),
                          "POST",
                          {{"x-api-key", cle.toUtf8()}, {"anthropic-version", "2023-06-01"}, {"Content-Type", "application/json"}},
                          compact(ping("claude-haiku-4-5"))};
         },
         parseAnthropic,
         [](int statut) { return echouee(Lf(QStringLiteral("Réponse inattendue d'Anthropic (HTTP %lld)"), qint64(statut))); }},
    };
    return table;
}

QCoro::Task<ParsedValidation> verifier(const Verification &v, QMap<QString, QString> values)
{
    const QString cle = values.value(QLatin1StringView(v.cle));
    if (cle.isEmpty())
        co_return refusee(L(QStringLiteral("Clé absente")));
    const Envoi envoi = v.envoi(cle, values);
    const QUrl adresse(envoi.adresse, QUrl::StrictMode);
    if (!adresse.isValid() || adresse.scheme().isEmpty() || adresse.host().isEmpty())
        co_return echouee(L(QStringLiteral("URL invalide")));
    // A key goes only where nobody on the way can read it.
    if (!HTTPCerveau::adresseSure(adresse))
        co_return echouee(L(QStringLiteral("Adresse refusée : une clé ne part qu'en https ou vers cette machine.")));
    if (HTTPCerveau::refuseeSousTest(adresse))
        co_return echouee(HTTPCerveau::detailRefusSousTest());
    QNetworkRequest requete(adresse);
    requete.setTransferTimeout(8000);
    for (const auto &[nom, valeur] : envoi.entetes)
        requete.setRawHeader(nom, valeur);
    HTTPCerveau::Reponse reponse(HTTPCerveau::reseau().sendCustomRequest(requete, envoi.methode, envoi.corps));
    const auto corps = co_await Integrations::lireBorne(reponse.get());
    const auto statut = HTTPCerveau::statut(reponse.get());
    if (!corps)
        co_return v.inattendue(statut.value_or(0));
    if (!statut && reponse->error() != QNetworkReply::NoError)
        co_return echouee(L(QStringLiteral("Pas de réseau")));
    co_return v.lire(*corps, statut.value_or(0));
}

} // namespace

QString ParsedValidation::message() const
{
    return std::visit([](const auto &cas) { return cas.message; }, result);
}

QCoro::Task<ParsedValidation> validate(QString serviceId, QMap<QString, QString> values)
{
    if (serviceId == u"github")
        co_return valide(L(QStringLiteral("clé enregistrée")));
    if (serviceId == u"realtime")
        co_return verdictRealtime(values);
    for (const Verification &v : verifications())
        if (serviceId == QLatin1StringView(v.id)) {
            ParsedValidation verdict = co_await verifier(v, std::move(values));
            co_return verdict;
        }
    co_return echouee(L(QStringLiteral("Service inconnu")));
}

ParsedValidation parseLinear(const QByteArray &corps, int statut)
{
    if (statut == 400 || statut == 401 || statut == 403)
        return refusee(L(QStringLiteral("Clé refusée par Linear")));
    const auto o = objet(corps);
    if (!o || serviceEnPanne(statut))
        return echouee(L(QStringLiteral("Réponse inattendue de Linear")));
    const QJsonValue nom = o->value(QStringLiteral("data")).toObject().value(QStringLiteral("viewer")).toObject().value(QStringLiteral("name"));
    if (nom.isString())
        return valide(Lf(QStringLiteral("connecté — %@"), nom.toString()));
    if (o->contains(QStringLiteral("errors")))
        return refusee(L(QStringLiteral("Clé refusée par Linear")));
    return echouee(L(QStringLiteral("Réponse inattendue de Linear")));
}

ParsedValidation parseNotion(const QByteArray &corps, int statut)
{
    if (statut == 401 || statut == 403)
        return refusee(L(QStringLiteral("Clé refusée par Notion")));
    const auto o = objet(corps);
    if (!o || serviceEnPanne(statut))
        return echouee(L(QStringLiteral("Réponse inattendue de Notion")));
    if (statut != 200)
        return refusee(L(QStringLiteral("Clé refusée par Notion")));
    if (const QJsonValue nom = o->value(QStringLiteral("name")); nom.isString())
        return valide(Lf(QStringLiteral("connecté — %@"), nom.toString()));
    if (const QJsonValue espace = o->value(QStringLiteral("bot")).toObject().value(QStringLiteral("workspace_name"));
        espace.isString())
        return valide(Lf(QStringLiteral("connecté — %@"), espace.toString()));
    return valide(L(QStringLiteral("connecté")));
}

ParsedValidation parseSlack(const QByteArray &corps, int statut)
{
    const auto o = objet(corps);
    if (!o || serviceEnPanne(statut))
        return echouee(L(QStringLiteral("Réponse inattendue de Slack")));
    if (o->value(QStringLiteral("ok")) != QJsonValue(true))
        return refusee(L(QStringLiteral("Clé refusée par Slack")));
    const QJsonValue equipe = o->value(QStringLiteral("team"));
    QMap<QString, QString> updates;
    if (const QString id = o->value(QStringLiteral("team_id")).toString(); !id.isEmpty())
        updates.insert(QStringLiteral("SLACK_TEAM_ID"), id);
    return valide(Lf(QStringLiteral("workspace %@"), equipe.isString() ? equipe.toString() : QStringLiteral("workspace")),
                  std::move(updates));
}

ParsedValidation parseOpenRouter(const QByteArray &corps, int statut)
{
    if (statut == 200) {
        const auto quota = QuotaDecodeur::openrouter(corps, QStringLiteral("openrouter"));
        if (quota && quota->soldeUSD)
            return valide(Lf(QStringLiteral("connecté — %@ $ restants"), montant(*quota->soldeUSD)));
        return echouee(L(QStringLiteral("Réponse inattendue d'OpenRouter")));
    }
    if (statut == 401 || statut == 403)
        return refusee(L(QStringLiteral("Clé refusée par OpenRouter")));
    return echouee(L(QStringLiteral("Réponse inattendue d'OpenRouter")));
}

ParsedValidation parseCerebras(const QByteArray &corps, int statut)
{
    if (statut == 401 || statut == 403)
        return refusee(L(QStringLiteral("Clé refusée par Cerebras")));
    const auto o = objet(corps);
    if (!o || serviceEnPanne(statut))
        return echouee(L(QStringLiteral("Réponse inattendue de Cerebras")));
    const QJsonValue donnees = o->value(QStringLiteral("data"));
    const auto objets = [](const QJsonArray &a) {
        return std::all_of(a.begin(), a.end(), [](const QJsonValue &v) { return v.isObject(); });
    };
    if (statut == 200 && donnees.isArray() && objets(donnees.toArray()))
        return valide(Lf(QStringLiteral("connecté — %lld modèles"), qint64(donnees.toArray().size())));
    return refusee(L(QStringLiteral("Clé refusée par Cerebras")));
}

ParsedValidation parseBedrock(const QByteArray &, int statut)
{
    switch (statut) {
    case 200:
        return valide(L(QStringLiteral("connecté — gpt-oss-120b")));
    case 400:
    case 404:
        return refusee(L(QStringLiteral("Modèle injoignable — vérifiez la région (BEDROCK_BASE_URL) et l'accès gpt-oss dans la console")));
    case 401:
    case 403:
        return refusee(L(QStringLiteral("Clé refusée par Bedrock")));
    default:
        return echouee(Lf(QStringLiteral("Réponse inattendue de Bedrock (HTTP %lld)"), qint64(statut)));
    }
}

ParsedValidation parseAnthropic(const QByteArray &, int statut)
{
    switch (statut) {
    case 200:
        return valide(L(QStringLiteral("connecté — API directe (Haiku/Sonnet)")));
    case 400:
        return refusee(L(QStringLiteral("Clé sans accès au modèle — vérifiez la console Anthropic")));
    case 401:
    case 403:
        return refusee(L(QStringLiteral("Clé refusée par Anthropic")));
    default:
        return echouee(Lf(QStringLiteral("Réponse inattendue d'Anthropic (HTTP %lld)"), qint64(statut)));
    }
}

ParsedValidation verdictRealtime(const QMap<QString, QString> &values)
{
    for (const RealtimeProvider &p : RealtimeProvider::tous())
        if (!Pliage::rognerEspacesTabs(values.value(p.cleEnv)).isEmpty())
            return valide(L(QStringLiteral("clé enregistrée")));
    return refusee(L(QStringLiteral("Collez au moins une des deux clés.")));
}

} // namespace ConnectionValidator
