#include "canvas/GestesCanvas.h"

#include "canvas/Choregraphe.h"
#include "canvas/KindNoeud.h"
#include "canvas/TaillesCartes.h"
#include "drawing/StoreDessin.h"
#include "scenes/LayoutStore.h"
#include "state/AppState.h"
#include "state/CartesCockpit.h"
#include "state/HudStore.h"
#include "windows/FenetresStore.h"
#include "windows/StageFenetres.h"

#include <cmath>

namespace GestesCanvas {

void Pan::changement(AppState &app, QPointF translation)
{
    if (app.fenetres().stageActif())
        return;
    LayoutStore &geo = app.geo();
    if (!m_depart)
        m_depart = geo.canvasOffset();
    Choregraphe &choreo = app.choregraphe();
    choreo.gesteCameraJusqua = app.horloge().maintenant().addMSecs(500);
    choreo.cameraPanneeParLHumain = true;
    geo.setCanvasOffset(*m_depart + translation, AnimationLayout::aucune());
}

bool selectionneLesDessins(const AppState &app)
{
    const StoreDessin &dessin = StoreDessin::partage();
    return dessin.outilCourant() == OutilDessin::selection && dessin.barreVisible() &&
           !app.fenetres().stageActif() && !app.accueilVisible();
}

QRectF rectElastique(QPointF debut, QPointF courant)
{
    return QRectF(std::min(debut.x(), courant.x()), std::min(debut.y(), courant.y()),
                  std::abs(courant.x() - debut.x()), std::abs(courant.y() - debut.y()));
}

QRectF rectDessine(QRectF selection)
{
    const QSizeF taille(std::max(selection.width(), 1.0), std::max(selection.height(), 1.0));
    QRectF r(QPointF(), taille);
    r.moveCenter(selection.center());
    return r;
}

QRectF versMonde(QRectF vue, QPointF decalage, double echelle)
{
    return QRectF((vue.x() - decalage.x()) / echelle, (vue.y() - decalage.y()) / echelle,
                  vue.width() / echelle, vue.height() / echelle);
}

QPointF positionAffichee(const AppState &app, const QString &id)
{
    if (const auto place = StageFenetres::placeStage(app, id))
        return place->centre;
    return app.geo().position(id).value_or(QPointF(400, 400));
}

QSizeF tailleAffichee(const AppState &app, const QString &id)
{
    if (const auto place = StageFenetres::placeStage(app, id); place && place->cadre)
        return *place->cadre;
    return TaillesCartes::tailleRangee(app, id);
}

void Deplacement::changement(const AppState &app, const QString &id, QPointF translation)
{
    if (app.fenetres().stageActif())
        return;
    if (!m_depart)
        m_depart = positionAffichee(app, id);
    const double s = app.geo().canvasScale();
    m_position = *m_depart + translation / s;
    // The grid magnet puts cards on the dots, as it puts shapes.
    if (StoreDessin::partage().aimantGrille()) {
        const double pas = StoreDessin::pasGrille;
        m_position =
            QPointF(pas * std::round(m_position->x() / pas), pas * std::round(m_position->y() / pas));
    }
}

void Deplacement::fin(AppState &app, const QString &id)
{
    const std::optional<QPointF> position = m_position;
    m_position.reset();
    m_depart.reset();
    if (app.fenetres().stageActif() || !position)
        return;
    app.geo().setPosition(id, *position, AnimationLayout::aucune());
    app.choregraphe().snapDraggedCard(id);
}

void Redimension::changement(AppState &app, const QString &id, QPointF translation)
{
    if (!m_depart)
        m_depart = TaillesCartes::tailleRangee(app, id);
    const double s = app.geo().canvasScale();
    TaillesCartes::setSize(
        app, id, QSizeF(m_depart->width() + translation.x() / s, m_depart->height() + translation.y() / s));
}

bool poigneeVisible(const AppState &app, const QString &id)
{
    if (app.fenetres().stageActif())
        return false;
    return KindsNoeud::pour(id).has_value() || id.startsWith(QLatin1StringView("resp."));
}

void tapSimple(AppState &app, const QString &id)
{
    if (KindsNoeud::pour(id))
        StageFenetres::focusFenetreLibre(app, id);
    else
        app.hud().setFocusedCardId(id);
}

void tapDouble(AppState &app, const QString &id)
{
    if (KindsNoeud::pour(id))
        StageFenetres::focusFenetreLibre(app, id);
}

bool toucheRetour(AppState &app, const QString &id)
{
    if (id.startsWith(QLatin1StringView("term.")))
        return false;
    if (const auto focus = app.hud().focusedCardId())
        CartesCockpit::focusCard(app, *focus);
    return true;
}

void basculerEpingle(AppState &app, const QString &id)
{
    Choregraphe &choreo = app.choregraphe();
    QSet<QString> epingles = choreo.epingles();
    if (epingles.remove(id)) {
        choreo.setEpingles(std::move(epingles));
        app.choreograph(QStringLiteral("desepingle"));
        return;
    }
    choreo.epingler(id);
}

} // namespace GestesCanvas
