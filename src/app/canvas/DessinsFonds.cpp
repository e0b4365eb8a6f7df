#include "canvas/DessinsFonds.h"

#include "canvas/FondsCanvas.h"

#include <QPainter>
#include <QRadialGradient>

GrillePoints::GrillePoints(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setOpaquePainting(false);
}

void GrillePoints::setDecalage(QPointF v)
{
    if (v == m_decalage)
        return;
    m_decalage = v;
    emit decalageChanged();
    update();
}

void GrillePoints::setEchelle(double v)
{
    if (v == m_echelle)
        return;
    m_echelle = v;
    emit echelleChanged();
    update();
}

void GrillePoints::setCouleur(const QColor &v)
{
    if (v == m_couleur)
        return;
    m_couleur = v;
    emit couleurChanged();
    update();
}

void GrillePoints::paint(QPainter *p)
{
    const FondsCanvas::Grille g = FondsCanvas::grille(m_decalage, m_echelle, size());
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(Qt::NoPen);
    p->setBrush(m_couleur);
    const double d = FondsCanvas::diametrePoint;
    for (int j = 0; j < g.rangees; ++j) {
        const double y = g.y0 + j * g.pas;
        for (int i = 0; i < g.colonnes; ++i)
            p->drawEllipse(QRectF(g.x0 + i * g.pas, y, d, d));
    }
}

VignetteFond::VignetteFond(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setOpaquePainting(false);
}

void VignetteFond::paint(QPainter *p)
{
    const QSizeF zone = size();
    const FondsCanvas::RayonsVignette r = FondsCanvas::rayonsVignette(zone);
    if (r.fin <= 0)
        return;
    const QPointF centre(zone.width() / 2, zone.height() / 2);
    QRadialGradient g(centre, r.fin, centre, r.debut);
    g.setColorAt(0, Qt::transparent);
    g.setColorAt(0.5, Qt::transparent);
    g.setColorAt(1, QColor::fromRgbF(0, 0, 0, FondsCanvas::opaciteVignette));
    p->fillRect(QRectF(QPointF(0, 0), zone), g);
}
