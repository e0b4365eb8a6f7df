#pragma once

#include "kit/theme/SegmentTrace.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

// A publisher's mark as path data in a 24-unit square (y down), with its brand colour.
struct MarqueEditeur {
    QStringList traces;             // all drawn, in order, into one path
    std::optional<QString> couleur; // six hex digits without "#", or none of its own

    static constexpr int cote = 24;

    // One segment list per trace, or nothing when any trace is malformed. Read once per
    // process and then served from a shared cache; a malformed mark is never cached.
    std::optional<QList<QList<SegmentTrace>>> segments() const;

    // Bounds of every point, control points included; nothing when unreadable or empty.
    std::optional<QRectF> cadre() const;

    // The mark of an agent tool by its exact identifier; nothing for a tool without one.
    static std::optional<MarqueEditeur> pour(const QString &id);

    static std::optional<MarqueEditeur> claude();
    static std::optional<MarqueEditeur> codex();
    static std::optional<MarqueEditeur> grok();
    static std::optional<MarqueEditeur> gemini();
    static std::optional<MarqueEditeur> hermes();
    static std::optional<MarqueEditeur> kimi();
    static std::optional<MarqueEditeur> cursor();
    static std::optional<MarqueEditeur> opencode();
    static std::optional<MarqueEditeur> goose();
    static std::optional<MarqueEditeur> amp();

    // "#RRGGBB" or "RRGGBB" as an opaque sRGB colour; nothing when unreadable.
    static std::optional<QColor> couleurHex(const QString &texte);

    bool operator==(const MarqueEditeur &) const = default;
};
