#pragma once

#include "kit/voice/DialecteRealtime.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

struct OffreRealtime;

// One entry of the realtime voice providers: where to connect, with which default model and
// voice, which key of the workspace key file holds its API key, and which dialect it speaks.
// A value: tests make entries of their own that point at a local server.
struct RealtimeProvider {
    QString id; // stable, stored in the settings
    QString titre;
    QString editeur;
    QString endpoint; // full WebSocket URL
    QString modeleParDefaut;
    QString voixParDefaut;
    QString cleEnv;
    DialecteRealtime dialecte = DialecteRealtime::openai;

    bool operator==(const RealtimeProvider &) const = default;

    // The URL a session opens: the live dialect names its model in its first event, the
    // others in the "model" query member. Nothing when the text does not form a URL.
    std::optional<QUrl> url(const QString &model) const;

    static const RealtimeProvider &openai();
    static const RealtimeProvider &openai21();
    static const RealtimeProvider &openaiLive();
    static const RealtimeProvider &grok();
    // The catalogue, in the order that decides every "first".
    static const QList<RealtimeProvider> &tous();

    // Exact, case-sensitive; nothing for a missing or empty id.
    static std::optional<RealtimeProvider> parId(const std::optional<QString> &id);
    // The chosen entry when its key is present, else the first entry whose key is.
    static std::optional<RealtimeProvider> actif(const QSet<QString> &clesPresentes,
                                                 const std::optional<QString> &choisi);
    static QList<OffreRealtime> offre(const QSet<QString> &clesPresentes);
    static QStringList clesDistinctes();
};

// One catalogue entry with whether its key is present.
struct OffreRealtime {
    RealtimeProvider provider;
    bool disponible = false;
    bool operator==(const OffreRealtime &) const = default;
};
