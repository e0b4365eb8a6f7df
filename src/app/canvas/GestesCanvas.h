#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class AppState;

// What the hand does on the canvas: pan the camera with a drag on the empty canvas, move a
// node, resize it, tap it, press Return on it.
namespace GestesCanvas {

// Pans the camera while a drag on the empty canvas goes on. The offset the drag starts from
// is taken at its first change: a camera moved between two drags (keyboard zoom, layout pass)
// is never pulled back to where the previous drag left it.
class Pan {
public:
    void changement(AppState &app, QPointF translation);
    void fin() { m_depart.reset(); }
    bool enCours() const { return m_depart.has_value(); }

private:
    std::optional<QPointF> m_depart;
};

// With the selection tool and the drawing bar shown, off the stage and the welcome, a drag on
// the empty canvas selects the drawings it meets instead of panning.
bool selectionneLesDessins(const AppState &app);
// The rectangle a drag from `debut` to `courant` spans (view points), and the same in the world.
QRectF rectElastique(QPointF debut, QPointF courant);
QRectF versMonde(QRectF vue, QPointF decalage, double echelle);
// The rubber band as drawn: at least 1 point wide and high, centred where the drag's is.
QRectF rectDessine(QRectF selection);

// Where a node shows: its stage place, else its stored position, else (400, 400).
QPointF positionAffichee(const AppState &app, const QString &id);
// The size it is drawn at: its stage frame, else its laid-out size.
QSizeF tailleAffichee(const AppState &app, const QString &id);

// Moving a node: drawn at `position()` during the drag, written when it ends.
class Deplacement {
public:
    void changement(const AppState &app, const QString &id, QPointF translation);
    void fin(AppState &app, const QString &id);
    const std::optional<QPointF> &position() const { return m_position; }

private:
    std::optional<QPointF> m_depart;
    std::optional<QPointF> m_position;
};

// Resizing a node from its corner grip; each change is stored at once.
class Redimension {
public:
    void changement(AppState &app, const QString &id, QPointF translation);
    void fin() { m_depart.reset(); }

private:
    std::optional<QSizeF> m_depart;
};

// The corner grip shows on windows and "resp." cards, never while a window is on the stage.
bool poigneeVisible(const AppState &app, const QString &id);

void tapSimple(AppState &app, const QString &id);
void tapDouble(AppState &app, const QString &id);
// Return on a node: a terminal keeps the key; elsewhere the node under the gaze is brought
// forward. True when the key is taken.
bool toucheRetour(AppState &app, const QString &id);
// Pins a node, or unpins it and lays the canvas out again.
void basculerEpingle(AppState &app, const QString &id);

} // namespace GestesCanvas
