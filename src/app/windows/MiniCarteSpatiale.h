#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

// The canvas seen from afar: windows, drawings and the visible part of the canvas fitted into
// the minimap's drawing area with one scale, centred, with a margin, none thinner than 2 points.
namespace MiniCarteSpatiale {

struct Projection {
    QList<QRectF> fenetres;
    QList<QRectF> dessins;
    QRectF viewport;
    bool operator==(const Projection &) const = default;
};

inline constexpr double marge = 0.05;
inline constexpr double coteMin = 2;

// Rectangles in canvas coordinates, the result in the area's (origin at its top left).
Projection projeter(const QList<QRectF> &fenetres, const QList<QRectF> &dessins, const QRectF &viewport,
                    const QSizeF &dans);

} // namespace MiniCarteSpatiale
