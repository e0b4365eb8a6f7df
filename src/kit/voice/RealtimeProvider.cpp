#include "kit/voice/RealtimeProvider.h"

std::optional<QUrl> RealtimeProvider::url(const QString &model) const
{
    QString texte = endpoint;
    if (dialecte != DialecteRealtime::live) {
        // The query characters of RFC 3986 stay as they are; anything else is escaped.
        texte +=
            QStringLiteral("?model=") +
            QString::fromLatin1(QUrl::toPercentEncoding(model, QByteArrayLiteral("!$&'()*+,-./:;=?@_~")));
    }
    const QUrl lien(texte, QUrl::StrictMode);
    if (!lien.isValid() || lien.scheme().isEmpty() || lien.host().isEmpty())
        return std::nullopt;
    return lien;
}

const RealtimeProvider &RealtimeProvider::openai()
{
    static const RealtimeProvider p{QStringLiteral("openai"),
                                    QStringLiteral("OpenAI Realtime 2.1 mini"),
                                    QStringLiteral("OpenAI"),
                                    QStringLiteral("wss://api.openai.com/v1/realtime"),
                                    QStringLiteral("gpt-realtime-2.1-mini"),
                                    QStringLiteral("marin"),
                                    QStringLiteral("OPENAI_API_KEY"),
                                    DialecteRealtime::openai};
    return p;
}

const RealtimeProvider &RealtimeProvider::openai21()
{
    static const RealtimeProvider p{
        QStringLiteral("openai-2.1"),       QStringLiteral("OpenAI Realtime 2.1"),
        QStringLiteral("OpenAI"),           QStringLiteral("wss://api.openai.com/v1/realtime"),
        QStringLiteral("gpt-realtime-2.1"), QStringLiteral("marin"),
        QStringLiteral("OPENAI_API_KEY"),   DialecteRealtime::openai};
    return p;
}

const RealtimeProvider &RealtimeProvider::openaiLive()
{
    static const RealtimeProvider p{
        QStringLiteral("openai-live"),    QStringLiteral("OpenAI GPT-Live 1"),
        QStringLiteral("OpenAI"),         QStringLiteral("wss://api.openai.com/v1/live/sessions"),
        QStringLiteral("gpt-live-1"),     QStringLiteral("marin"),
        QStringLiteral("OPENAI_API_KEY"), DialecteRealtime::live};
    return p;
}

const RealtimeProvider &RealtimeProvider::grok()
{
    static const RealtimeProvider p{QStringLiteral("grok"),
                                    QStringLiteral("Grok Voice"),
                                    QStringLiteral("xAI"),
                                    QStringLiteral("wss://api.x.ai/v1/realtime"),
                                    QStringLiteral("grok-voice-think-fast-2.0"),
                                    QStringLiteral("eve"),
                                    QStringLiteral("XAI_API_KEY"),
                                    DialecteRealtime::xai};
    return p;
}

const QList<RealtimeProvider> &RealtimeProvider::tous()
{
    static const QList<RealtimeProvider> liste{openai(), openai21(), openaiLive(), grok()};
    return liste;
}

std::optional<RealtimeProvider> RealtimeProvider::parId(const std::optional<QString> &id)
{
    if (!id || id->isEmpty())
        return std::nullopt;
    for (const RealtimeProvider &p : tous())
        if (p.id == *id)
            return p;
    return std::nullopt;
}

std::optional<RealtimeProvider> RealtimeProvider::actif(const QSet<QString> &clesPresentes,
                                                        const std::optional<QString> &choisi)
{
    if (const auto p = parId(choisi); p && clesPresentes.contains(p->cleEnv))
        return p;
    for (const RealtimeProvider &p : tous())
        if (clesPresentes.contains(p.cleEnv))
            return p;
    return std::nullopt;
}

QList<OffreRealtime> RealtimeProvider::offre(const QSet<QString> &clesPresentes)
{
    QList<OffreRealtime> liste;
    for (const RealtimeProvider &p : tous())
        liste.append({p, clesPresentes.contains(p.cleEnv)});
    return liste;
}

QStringList RealtimeProvider::clesDistinctes()
{
    QStringList cles;
    for (const RealtimeProvider &p : tous())
        if (!cles.contains(p.cleEnv))
            cles.append(p.cleEnv);
    return cles;
}
