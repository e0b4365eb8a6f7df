#pragma once

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QRegion>
#include <QSGRenderNode>
#include <QSGRendererInterface>

#include <cmath>

// A picture made for the size it shows on screen, drawn by Qt Quick's software renderer's own
// painter: copied unscaled, one rectangle of the repaint area at a time. Drawn as an image node
// under a repaint area of several rectangles, a translucent picture goes span by span through
// Qt's drawing thread pool, whose waking costs more than the copy; under a clip of one rectangle
// the raster engine copies it straight, on this thread. Scaled (a zoom moving), it is drawn
// stretched.
class NoeudImageLogiciel : public QSGRenderNode {
public:
    void poser(QQuickWindow *fenetre, const QImage &image, const QRectF &cadre)
    {
        m_fenetre = fenetre;
        m_image = image;
        m_cadre = cadre;
        markDirty(QSGNode::DirtyMaterial);
    }
    void render(const RenderState *etat) override
    {
        if (!m_fenetre || m_image.isNull())
            return;
        auto *p = static_cast<QPainter *>(
            m_fenetre->rendererInterface()->getResource(m_fenetre, QSGRendererInterface::PainterResource));
        if (!p)
            return;
        p->save();
        p->resetTransform();
        p->setOpacity(inheritedOpacity());
        const QTransform t = matrix()->toTransform();
        const QRegion *coupe = etat->clipRegion();
        if (!coupe || coupe->isEmpty()) {
            peindre(p, t);
        } else {
            for (const QRect &r : *coupe) {
                p->setClipRect(r);
                peindre(p, t);
            }
        }
        p->restore();
    }
    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return m_cadre; }

private:
    void peindre(QPainter *p, const QTransform &t) const
    {
        const QRectF cible = t.mapRect(m_cadre);
        const double dpr = m_fenetre->effectiveDevicePixelRatio();
        if (t.type() <= QTransform::TxScale && std::abs(cible.width() * dpr - m_image.width()) < 1 &&
            std::abs(cible.height() * dpr - m_image.height()) < 1) {
            QImage image = m_image;
            image.setDevicePixelRatio(dpr);
            p->setTransform(QTransform());
            p->drawImage(QPointF(std::round(cible.x() * dpr) / dpr, std::round(cible.y() * dpr) / dpr),
                         image);
        } else {
            p->setTransform(t);
            p->setRenderHint(QPainter::SmoothPixmapTransform);
            p->drawImage(m_cadre, m_image);
        }
    }

    QQuickWindow *m_fenetre = nullptr;
    QImage m_image;
    QRectF m_cadre;
};
