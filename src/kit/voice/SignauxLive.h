#pragma once

#include "kit/voice/TourRealtime.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// What a live-dialect server event says besides its frame: transcripts, voice time, the back
// model's usage, the end of the session.
struct SignauxLive {
    struct Morceau {
        QString delta;
        std::optional<qint64> debutMs;
        std::optional<qint64> finMs;
        bool operator==(const Morceau &) const = default;
    };

    std::optional<Morceau> transcriptEntree; // what the operator says
    std::optional<QString> transcriptSortie; // what the voice says
    std::optional<qint64> secondesVoix;
    std::optional<TourRealtime> usageDorsal;
    std::optional<QString> fermeture; // the provider's reason for ending the session

    bool operator==(const SignauxLive &) const = default;

    static SignauxLive lire(const QString &type, const QJsonObject &evenement);
    // A cheap look at the raw text: whether the frame can carry a signal at all.
    static bool porteQuelqueChose(const QString &brut);
};
