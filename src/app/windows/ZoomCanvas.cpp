#include "windows/ZoomCanvas.h"

#include "canvas/Choregraphe.h"
#include "canvas/PalierCanvas.h"
#include "canvas/RaccourcisCanvas.h"
#include "kit/temps/Horloge.h"
#include "scenes/CadrageCanvas.h"
#include "scenes/FicheRecette.h"
#include "scenes/LayoutStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "windows/FenetresStore.h"

#include <algorithm>
#include <cmath>

namespace ZoomCanvas {

double cible(double s, double f, double minimum)
{
    return std::min(std::max(f * s, minimum), ReglagePalier::echelleMax);
}

std::optional<Camera> zoomer(const Camera &camera, QSizeF viewport, double f, double minimum)
{
    const double s = camera.echelle;
    if (!(s > 0) || !(f > 0))
        return std::nullopt;
    const double t = cible(s, f, minimum);
    if (t == s)
        return std::nullopt;
    const QPointF c(viewport.width() * 0.5, viewport.height() * 0.5);
    return Camera{c - (c - camera.decalage) * (t / s), t};
}

QString lecture(double echelle)
{
    return QString::number(std::isfinite(echelle) ? std::lround(echelle * 100) : 100) + u'%';
}

} // namespace ZoomCanvas

CadranZoom::CadranZoom(QObject *parent) : QObject(parent) {}

CadranZoom::~CadranZoom() = default;

QObject *CadranZoom::appObjet() const { return m_app; }

void CadranZoom::setApp(QObject *app) { setApp(qobject_cast<AppState *>(app)); }

void CadranZoom::setApp(AppState *app)
{
    if (app == m_app)
        return;
    disconnect(m_lien);
    m_app = app;
    m_vue.reset();
    if (app) {
        m_vue = ZoomCanvas::Camera{app->geo().canvasOffset(), app->geo().canvasScale()};
        m_lien = connect(&app->geo(), &LayoutStore::cameraChanged, this, &CadranZoom::cameraChangee);
    }
    emit appChanged();
    emit cameraLue();
}

QString CadranZoom::lecture() const { return ZoomCanvas::lecture(m_app ? m_app->geo().canvasScale() : 1); }

QString CadranZoom::libelleLecture() const
{
    const double s = m_app ? m_app->geo().canvasScale() : 1;
    return Lf(QStringLiteral("Zoom %lld pour cent — cliquer pour revenir à 100 %%"),
              qint64(std::isfinite(s) ? std::lround(s * 100) : 100));
}

// The store also says "changed" for a write of the same camera with another animation: only a
// real move counts, the first values excepted.
void CadranZoom::cameraChangee()
{
    const ZoomCanvas::Camera vue{m_app->geo().canvasOffset(), m_app->geo().canvasScale()};
    if (m_vue == vue)
        return;
    m_vue = vue;
    emit cameraLue();
    reveiller();
}

void CadranZoom::reveiller()
{
    if (!m_app)
        return;
    if (!m_visible) {
        m_visible = true;
        emit visibleChanged();
    }
    m_extinction = m_app->horloge().apres(std::chrono::milliseconds(ZoomCanvas::extinctionMs), [this] {
        m_extinction.reset();
        m_visible = false;
        emit visibleChanged();
    });
}

void CadranZoom::zoomer(double facteur)
{
    if (!m_app || m_app->fenetres().stageActif())
        return;
    LayoutStore &geo = m_app->geo();
    const auto camera = ZoomCanvas::zoomer({geo.canvasOffset(), geo.canvasScale()}, m_app->choregraphe().viewport(),
                                           facteur, ReglagePalier::echelleMin());
    if (!camera)
        return;
    RaccourcisCanvas::cameraMueeALaMain(*m_app);
    geo.setCamera(camera->decalage, camera->echelle, AnimationLayout::easeOut(0.18));
}

void CadranZoom::revenirA100()
{
    if (!m_app || m_app->fenetres().stageActif())
        return;
    RaccourcisCanvas::cameraMueeALaMain(*m_app);
    m_app->geo().setCamera(m_app->geo().canvasOffset(), 1.0, AnimationLayout::easeOut(0.2));
}

void CadranZoom::recadrer()
{
    if (m_app)
        CadrageCanvas::recadrerCanvas(*m_app);
}

void CadranZoom::sauverRecette()
{
    if (m_app)
        FicheRecette::partage().ouvrir(*m_app);
}
