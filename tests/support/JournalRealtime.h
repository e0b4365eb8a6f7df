#pragma once

#include "kit/voice/RealtimeClient.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <algorithm>

namespace wxtest {

// What the owner of a realtime client sees, one line per call in order ("ready", "erreur …",
// "fermeture …", "outil nom args id", …), with the audio and usages kept as they came.
struct JournalRealtime {
    QStringList lignes;
    QList<QByteArray> audio;
    QList<TourRealtime> usages;

    RealtimeClient::Handlers handlers()
    {
        RealtimeClient::Handlers h;
        h.onReady = [this] { lignes.append(QStringLiteral("ready")); };
        h.onToolCall = [this](const QString &nom, const QString &args, const QString &id) {
            lignes.append(QStringLiteral("outil %1 %2 %3").arg(nom, args, id));
        };
        h.onAudioDelta = [this](const QByteArray &pcm) {
            lignes.append(QStringLiteral("audio"));
            audio.append(pcm);
        };
        h.onDone = [this] { lignes.append(QStringLiteral("done")); };
        h.onError = [this](const QString &e) { lignes.append(QStringLiteral("erreur ") + e); };
        h.onUsage = [this](const TourRealtime &t) {
            lignes.append(QStringLiteral("usage"));
            usages.append(t);
        };
        h.onItemCree = [this](const QString &id) { lignes.append(QStringLiteral("item ") + id); };
        h.onFermeture = [this](const std::optional<QString> &r) {
            lignes.append(QStringLiteral("fermeture ") + r.value_or(QStringLiteral("-")));
        };
        h.onTranscriptionEntree = [this](const QString &t) {
            lignes.append(QStringLiteral("transcription ") + t);
        };
        h.onEcouteEntree = [this](bool parle) {
            lignes.append(parle ? QStringLiteral("parle") : QStringLiteral("se tait"));
        };
        h.onSecondesVoix = [this](qint64 s) { lignes.append(QStringLiteral("secondes %1").arg(s)); };
        return h;
    }

    bool contient(const QString &ligne) const { return lignes.contains(ligne); }
    int compte(const QString &debut) const
    {
        return int(std::count_if(lignes.begin(), lignes.end(),
                                 [&](const QString &l) { return l.startsWith(debut); }));
    }
};

} // namespace wxtest
