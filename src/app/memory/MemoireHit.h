#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

// One result of the memory search, best first in its list.
struct MemoireHit {
    QString source{};
    QString sourceId{};
    QString artefact{};
    QString brut{};
    QMap<QString, QString> metadata{};
    std::optional<QDateTime> resolvedAt{};
    double score = 0; // higher is better

    bool operator==(const MemoireHit &) const = default;
};

// The scene a search is made from: canvas notes of other scenes are left out.
struct PorteeScene {
    QString id{};
    QString libelle{};
    bool operator==(const PorteeScene &) const = default;
};
