#pragma once

#include <variant>

// One drawing step of a path in absolute coordinates; whatever draws a path needs only these.
struct PointTrace {
    double x = 0;
    double y = 0;
    bool operator==(const PointTrace &) const = default; // exact, unlike QPointF's fuzzy compare
};

namespace Segments {

struct Aller {
    PointTrace point;
    bool operator==(const Aller &) const = default;
};
struct Ligne {
    PointTrace point;
    bool operator==(const Ligne &) const = default;
};
// End point first, then the two control points.
struct Courbe {
    PointTrace fin;
    PointTrace controle1;
    PointTrace controle2;
    bool operator==(const Courbe &) const = default;
};
struct Fermer {
    bool operator==(const Fermer &) const = default;
};

} // namespace Segments

using SegmentTrace = std::variant<Segments::Aller, Segments::Ligne, Segments::Courbe, Segments::Fermer>;
