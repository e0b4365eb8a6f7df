#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

// The geometry of the canvas's backgrounds: the star field, the dot grid, the vignette and
// the wallpaper's parallax. The views only draw what these say.
namespace FondsCanvas {

// ---- Star field: 70 stars from a fixed SplitMix64 sequence, so they never move ----
struct Etoile {
    QPointF coin; // top-left corner of the star's square
    double diametre = 0;
    double opacite = 0;
    bool operator==(const Etoile &) const = default;
};
QList<Etoile> etoiles(QSizeF taille);

// The published SplitMix64: the state advances by its increment, the draw is the mixed state.
struct SplitMix64 {
    std::uint64_t etat;
    std::uint64_t suivant();
    double fraction(); // the top 53 bits, in [0, 1)
};

// ---- Dot grid ----
struct Grille {
    double pas = 26;
    double x0 = 0; // first column and row, one step before the area
    double y0 = 0;
    int colonnes = 0; // columns and rows drawn, margin included
    int rangees = 0;
    bool operator==(const Grille &) const = default;
};
inline constexpr double diametrePoint = 1.4;
Grille grille(QPointF decalage, double echelle, QSizeF zone);

// ---- Vignette: clear inside, black at 0.55 at the edge ----
struct RayonsVignette {
    double debut = 0;
    double fin = 0;
    bool operator==(const RayonsVignette &) const = default;
};
RayonsVignette rayonsVignette(QSizeF zone);
inline constexpr double opaciteVignette = 0.55;

// ---- Wallpaper ----
// The still image's shift: it overhangs the area by 40 points on each side and moves by a
// twentieth of the pan, never uncovering the area.
QPointF decalageFond(QPointF decalageCanvas);
inline constexpr double debordFond = 40;
// A file whose extension (any case) is mp4, mov or m4v is a video.
bool estVideo(const QUrl &url);
// The poster of a video: the same path with the extension "jpg", when that file exists.
std::optional<QString> affiche(const QString &cheminVideo);

// Where a video of `video` lies in a layer of `calque` that it fills keeping its proportions,
// the excess cropped: centred, overflowing on two sides; empty while the video's size is unknown.
QRectF rectVideoRempli(QSizeF video, QSizeF calque);
// The video wallpaper's line of each layout pass, written while WX_TRACE_FOND is set: its
// bounds, the video layer's size, where the video lies in it, the layer's contents scale and
// the poster's size (zero without one), numbers with a decimal at least.
QString ligneTraceFond(QSizeF bornes, QSizeF calque, QRectF rectVideo, double echelle, QSizeF affiche);

} // namespace FondsCanvas
