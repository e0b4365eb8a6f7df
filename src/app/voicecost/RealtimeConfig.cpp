#include "voicecost/RealtimeConfig.h"

#include "integrations/EnvFile.h"
#include "integrations/Secrets.h"
#include "kit/voice/CatalogueVoix.h"
#include "kit/voice/TonVoix.h"
#include "platform/UserDefaults.h"
#include "shell/Traduction.h"

#include <QHostAddress>
#include <QUrl>

namespace {

QString sansBlancs(QString t)
{
    while (!t.isEmpty() && (t.front() == u' ' || t.front() == u'\t'))
        t.remove(0, 1);
    while (!t.isEmpty() && (t.back() == u' ' || t.back() == u'\t'))
        t.chop(1);
    return t;
}


QSet<QString> presentes(const EnvFile &env)
{
    QStringList noms = RealtimeProvider::clesDistinctes();
    if (!noms.contains(QStringLiteral("XAI_API_KEY")))
        noms << QStringLiteral("XAI_API_KEY");
    QSet<QString> p;
    for (const QString &n : noms) {
        const auto v = Secrets::resolve(n, env);
        if (v && !sansBlancs(*v).isEmpty())
            p.insert(n);
    }
    return p;
}

std::optional<QString> cleDe(const RealtimeProvider &provider, const EnvFile &env)
{
    const auto v = Secrets::resolve(provider.cleEnv, env);
    if (!v)
        return std::nullopt;
    const QString t = sansBlancs(*v);
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

bool boucleLocale(const QString &hote)
{
    if (hote.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress a(hote);
    return !a.isNull() && a.isLoopback();
}

} // namespace

QString RealtimeConfig::suffixe(DialecteRealtime d)
{
    switch (d) {
    case DialecteRealtime::openai:
        return {};
    case DialecteRealtime::xai:
        return QStringLiteral("_GROK");
    case DialecteRealtime::live:
        return QStringLiteral("_LIVE");
    }
    return {};
}

QSet<QString> RealtimeConfig::clesPresentes() { return presentes(EnvFile::load()); }

std::optional<QString> RealtimeConfig::choix()
{
    const QString t = sansBlancs(UserDefaults::ouvrir()->value(QStringLiteral("realtimeProvider")).toString());
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

std::optional<QString> RealtimeConfig::apiKey()
{
    const EnvFile env = EnvFile::load();
    const auto provider = RealtimeProvider::actif(presentes(env), choix());
    if (!provider)
        return std::nullopt;
    return cleDe(*provider, EnvFile::load());
}

QString RealtimeConfig::resolveModel(const QMap<QString, QString> &env, const RealtimeProvider &provider)
{
    const QString v = sansBlancs(env.value(QStringLiteral("REALTIME_MODEL") + RealtimeConfig::suffixe(provider.dialecte)));
    return v.isEmpty() ? provider.modeleParDefaut : v;
}

QString RealtimeConfig::resolveVoice(const QMap<QString, QString> &env, const RealtimeProvider &provider,
                                     const TonVoix &ton)
{
    const QString v = sansBlancs(env.value(QStringLiteral("REALTIME_VOICE") + RealtimeConfig::suffixe(provider.dialecte)));
    if (!v.isEmpty())
        return v;
    if (ton.voixSuggeree && CatalogueVoix::parId(*ton.voixSuggeree, provider.dialecte))
        return *ton.voixSuggeree;
    return provider.voixParDefaut;
}

QString RealtimeConfig::endpointPour(const QMap<QString, QString> &env, const RealtimeProvider &provider)
{
    const QString nom = provider.cleEnv == u"XAI_API_KEY" ? QStringLiteral("XAI_REALTIME_BASE_URL")
                                                           : QStringLiteral("OPENAI_REALTIME_BASE_URL");
    const QString brut = sansBlancs(env.value(nom));
    if (brut.isEmpty())
        return provider.endpoint;
    const QUrl base(brut);
    const QString schema = base.scheme().toLower();
    if (!base.isValid() || base.host().isEmpty() || (schema != u"wss" && schema != u"ws"))
        return provider.endpoint;
    // The key rides in the handshake: in the clear only to this machine.
    if (schema == u"ws" && !boucleLocale(base.host()))
        return provider.endpoint;
    QUrl url(provider.endpoint);
    url.setScheme(schema);
    url.setHost(base.host());
    url.setPort(base.port());
    return url.toString();
}

std::optional<RealtimeConfig::Releve> RealtimeConfig::releve(const TonVoix &ton)
{
    const EnvFile env = EnvFile::load();
    const auto provider = RealtimeProvider::actif(presentes(env), choix());
    if (!provider)
        return std::nullopt;
    const auto cle = cleDe(*provider, env);
    if (!cle)
        return std::nullopt;
    RealtimeProvider p = *provider;
    p.endpoint = endpointPour(env.values, *provider);
    return Releve{p, *cle, resolveModel(env.values, *provider), resolveVoice(env.values, *provider, ton)};
}

QString RealtimeReglage::sousTitre(const std::optional<RealtimeProvider> &actif)
{
    if (actif)
        return Lf(QStringLiteral("%@ — audio envoyé au cloud pendant la pression"), actif->titre);
    return Lf(QStringLiteral("aucune clé — %@ ou %@ dans Connexions ▸ Voix temps réel"), RealtimeProvider::openai().cleEnv,
              RealtimeProvider::grok().cleEnv);
}

bool ContratRealtimeReglage::actif(const QVariant &valeur)
{
    if (!valeur.isValid() || valeur.isNull())
        return true;
    switch (valeur.typeId()) {
    case QMetaType::Bool:
        return valeur.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return valeur.toDouble() != 0;
    default:
        return true;
    }
}

bool ContratRealtimeReglage::actif()
{
    return actif(UserDefaults::ouvrir()->value(QStringLiteral("realtimeContratV2")));
}
