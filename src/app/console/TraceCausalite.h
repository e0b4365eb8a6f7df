#pragma once

#include "console/MoteurTraits.h"
#include "voice/FXVocalBus.h"

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <optional>

// The geometry of a causality trace: where it starts, where it ends and how it bows.
namespace TraceCausalite {

struct Courbe {
    QPointF debut;
    QPointF fin;
    QPointF controle;
    bool operator==(const Courbe &) const = default;
};

// The point of the viewport's edge nearest to `p`, once `p` is brought inside; ties go left,
// then right, then top, then bottom. Nothing for no point or a viewport of a point or less.
std::optional<QPointF> surLeBord(const std::optional<QPointF> &p, QSizeF viewport);

// From the source to the target (a backward trace the other way), in the layer's
// coordinates; `orbe` is the microphone's centre in window coordinates when it has been laid out.
Courbe courbe(FXVocalBus::SourceTrait source, QPointF cible, bool inverse, QPointF origine, QSizeF viewport,
              const std::optional<QPointF> &orbe);
// The midpoint, pushed sideways by 0.18 of the length: a horizontal trace bows upwards.
QPointF controle(QPointF a, QPointF b);

// A shape of one frame: a disc filled (`epaisseur` 0) or a circle stroked that wide, in the
// trace's colour at that opacity.
struct Forme {
    QPointF centre;
    double rayon = 0;
    double epaisseur = 0;
    double opacite = 0;
    bool operator==(const Forme &) const = default;
};

// Every shape of the flights at `maintenant`, in drawing order: for each flight, the comet's
// samples from its head to its tail, then its ring. At most ten a flight.
QList<Forme> formes(const QList<MoteurTraits::Vol> &vols, const QDateTime &maintenant,
                    const std::function<Courbe(const MoteurTraits::Vol &)> &courbeDe);

} // namespace TraceCausalite
