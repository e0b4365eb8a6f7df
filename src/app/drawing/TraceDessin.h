#pragma once

#include "drawing/FormeDessin.h"

#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QPen>

#include <chrono>
#include <optional>

class QPainter;

// How a shape turns into pixels: the path stroked for it, the pen, and one pass that paints a
// list of shapes by depth.
namespace TraceDessin {
// A handwritten shape strays from its clean path by at most this, in world points.
double amplitudeManuscrite(double epaisseur);
QPainterPath path(const FormeDessin &forme);
QPen stylo(const FormeDessin &forme);
QFont police(const FormeDessin &forme);
// Paints `formes` in world coordinates on `p` (already transformed), by ascending rank,
// shapes of equal rank in list order; `horsChamp` (in world coordinates) skips what lies
// wholly outside it when it is not empty.
void peindre(QPainter &p, const QList<FormeDessin> &formes, const QRectF &horsChamp = {});
} // namespace TraceDessin

// The same painting for a layer that paints frame after frame. A shape's path is built again
// only when the shape changed, and each finished stroke is kept as pixels at the zoom it was
// last painted at: a pan only places those pixels again, and a new zoom makes them again,
// all at once or, with a budget, as many a frame as fit, the others shown from their old zoom
// meanwhile; a stroke with no pixels yet (a drawing just loaded) waits for its frame unseen.
class PeintreDessin {
public:
    // None: every stroke is sharp in the frame that paints it.
    void setBudgetAffinage(std::optional<std::chrono::nanoseconds> budget) { m_budget = budget; }
    void peindre(QPainter &p, const QList<FormeDessin> &formes, const QRectF &horsChamp = {});
    // The last pass showed some strokes from another zoom: a later pass makes them sharp.
    bool aAffiner() const { return m_aAffiner; }
    // Bytes of pixels kept, for the budget below.
    qint64 octetsGardes() const;

    // What the canvas's layer spends a frame on making strokes' pixels again after a zoom.
    static constexpr std::chrono::milliseconds budgetCouche{6};
    // Pixels kept for the strokes out of view beyond this are let go.
    static constexpr qint64 plafondOctets = 64ll << 20;

private:
    struct Pixels {
        QImage image;
        double echelle = 0; // device pixels per world point
        QPointF coin;       // the world point of the image's top-left pixel
    };
    struct Trace {
        FormeDessin forme;
        QPainterPath chemin;
        QRectF boite; // the path's control points grown by the stroke
        QPen stylo;
        Pixels pixels;
        bool changeante = false; // changed since the pass before: the shape being drawn
        quint64 passe = 0;      // the last pass that painted it
    };
    QHash<QString, Trace> m_traces;
    std::optional<std::chrono::nanoseconds> m_budget;
    bool m_aAffiner = false;
    quint64 m_passe = 0;
};
