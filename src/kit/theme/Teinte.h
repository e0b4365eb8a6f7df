#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

#include <tuple>

// One colour: sRGB components and opacity, each 0 to 1, fixed once built.
struct Teinte {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    // "#RRGGBB" or "RRGGBB" at the given opacity; anything else is magenta, so a mistyped
    // colour is plain to see on screen rather than silently black.
    static Teinte hex(const QString &texte, double alpha = 1);

    // Same colour, opacity replaced (not multiplied).
    constexpr Teinte opacite(double alpha) const { return {r, g, b, alpha}; }

    QColor color() const;
    constexpr std::tuple<double, double, double, double> rgba() const { return {r, g, b, a}; }

    bool operator==(const Teinte &) const = default;
};

size_t qHash(const Teinte &t, size_t seed = 0) noexcept;
