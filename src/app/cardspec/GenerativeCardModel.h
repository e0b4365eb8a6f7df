#pragma once

#include "cardspec/CardSpec.h"

#include <QDateTime>
#include <QUuid>

// One generated card on the canvas: identity, request, state and the live settings. Two cards
// are the same card when their ids are equal.

struct BuildLine {
    QUuid id = QUuid::createUuid();
    QString glyph;
    QString text;
};

struct BuildSite {
    enum class Phase { courses, thinking, drawing };
    std::optional<QString> title;
    std::optional<QString> subtitle;
    QList<CardBlock> blocks;
    QList<BuildLine> log;
    Phase phase = Phase::thinking;
};

struct GenerativeCardModel {
    struct Failed {
        QString message;
    };
    using State = std::variant<BuildSite, CardSpec, Failed>;

    QUuid id = QUuid::createUuid();
    QString request;
    State state = BuildSite{};
    QDateTime startedAt = QDateTime::currentDateTimeUtc();
    bool restored = false;
    bool streamed = false;
    bool editing = false;
    std::optional<CardRecipe> recipe;
    bool pinned = false;
    bool paused = false;
    std::optional<QDateTime> lastRefreshed;
    bool sourceMuted = false;
    QList<bool> thresholdArmed;

    bool sameCard(const GenerativeCardModel &autre) const { return id == autre.id; }

    // Layout points; both estimates stop at 560.
    static double estimatedHeight(const CardSpec &spec);
    static double buildingHeight(const BuildSite &site);
};
