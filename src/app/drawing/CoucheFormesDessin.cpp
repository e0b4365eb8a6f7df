#include "drawing/CoucheFormesDessin.h"

#include "drawing/StoreDessin.h"

#include <QPainter>

CoucheFormesDessin::CoucheFormesDessin(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAntialiasing(true);
    // A zoom makes the strokes' pixels again a few at a time, so the frames keep their pace.
    m_peintre.setBudgetAffinage(PeintreDessin::budgetCouche);
}

void CoucheFormesDessin::setStore(StoreDessin *s)
{
    if (s == m_store)
        return;
    disconnect(m_connexion);
    m_store = s;
    if (s)
        m_connexion = connect(s, &StoreDessin::change, this, [this] { suivre(); });
    emit storeChanged();
    suivre();
}

void CoucheFormesDessin::suivre()
{
    // With no shape the layer leaves the scene: the scene graph's OpenGL road redraws the whole
    // window at each frame, and a texture the size of the view costs a pass over every pixel,
    // the most of a frame on a software rasteriser, for a layer that shows nothing.
    setVisible(m_store && m_store->enUsage());
    update();
}

void CoucheFormesDessin::setDecalage(QPointF d)
{
    if (d == m_decalage)
        return;
    m_decalage = d;
    emit cameraChanged();
    update();
}

void CoucheFormesDessin::setEchelle(double e)
{
    if (e == m_echelle || e <= 0)
        return;
    m_echelle = e;
    emit cameraChanged();
    update();
}

void CoucheFormesDessin::paint(QPainter *p)
{
    if (!m_store)
        return;
    QList<FormeDessin> liste;
    const auto &edition = m_store->editionIdCourant();
    for (const FormeDessin &f : m_store->formes())
        if (!edition || f.id != *edition)
            liste.append(f);
    if (const auto &e = m_store->enCours())
        liste.append(*e);
    p->translate(m_decalage);
    p->scale(m_echelle, m_echelle);
    // What lies wholly outside the view is not stroked.
    const QRectF vue((-m_decalage.x()) / m_echelle, (-m_decalage.y()) / m_echelle, width() / m_echelle,
                     height() / m_echelle);
    m_peintre.peindre(*p, liste, vue);
    // Painting may run on the scene graph's thread: the next frame is asked for from ours.
    if (m_peintre.aAffiner())
        QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
}
