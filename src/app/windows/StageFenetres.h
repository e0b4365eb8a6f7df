#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class AppState;

// Where and how the staged window is drawn.
namespace StageLentille {
struct Place {
    QPointF centre{}; // world coordinates
    std::optional<QSizeF> cadre{};
    double echelle = 1;
    bool hero = false;
    bool operator==(const Place &) const = default;
};
} // namespace StageLentille

// The three ways of bringing one window forward (the focus, the maximised window and the
// stage), the clean-up that keeps them on visible windows, and the stacking of windows.
namespace StageFenetres {

// The stage zone in world coordinates: the viewport less the bars, through the camera.
QRectF zoneStage(const AppState &app);
std::optional<StageLentille::Place> placeStage(const AppState &app, const QString &id);
// Puts a window on the stage (the given one, else the maximised, else the focused, else the
// first visible); false when no window is visible.
bool entrerSurLeStage(AppState &app, const std::optional<QString> &id = std::nullopt);
// False when no window was on the stage.
bool sortirDuStage(AppState &app);
void basculerAgrandirFenetre(AppState &app, const QString &id);
void restaurerLesFenetres(AppState &app);
bool fenetreReduite(const AppState &app, const QString &id);
double zIndexFenetre(const AppState &app, const QString &id);
void focusFenetreLibre(AppState &app, const QString &id);
void defocaliserFenetres(AppState &app);
// After windows went away: the maximised and staged ids point at visible windows again.
void rangerAgrandissementOrphelin(AppState &app);

} // namespace StageFenetres
