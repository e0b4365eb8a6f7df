#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

// One entry of the memory, identified by (source, sourceId).
struct MemoireEntry {
    QString source{};
    QString sourceId{};
    QString artefact{};       // the compact card text shown and searched
    QString reformulations{}; // other phrasings and keywords, searched
    QString brut{};           // raw text, searched
    QMap<QString, QString> metadata{};
    std::optional<QDateTime> resolvedAt{};

    bool operator==(const MemoireEntry &) const = default;
};
