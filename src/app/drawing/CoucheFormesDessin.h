#pragma once

#include "drawing/TraceDessin.h"

#include <QPointF>
#include <QPointer>
#include <QQuickPaintedItem>

class StoreDessin;
Q_MOC_INCLUDE("drawing/StoreDessin.h")

// The shapes layer: every shape of the store, and the one being drawn, painted in one pass.
// It stands where the camera shows the world, the size of the view, so that strokes stay sharp
// at every zoom; it takes no pointer and writes nothing. It is in the scene only while the
// store holds a shape or one is being drawn.
class CoucheFormesDessin : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(StoreDessin *store READ store WRITE setStore NOTIFY storeChanged)
    // The camera: a world point p lands at p × echelle + decalage in this item.
    Q_PROPERTY(QPointF decalage READ decalage WRITE setDecalage NOTIFY cameraChanged)
    Q_PROPERTY(double echelle READ echelle WRITE setEchelle NOTIFY cameraChanged)
public:
    explicit CoucheFormesDessin(QQuickItem *parent = nullptr);

    StoreDessin *store() const { return m_store; }
    void setStore(StoreDessin *s);
    QPointF decalage() const { return m_decalage; }
    void setDecalage(QPointF d);
    double echelle() const { return m_echelle; }
    void setEchelle(double e);

    void paint(QPainter *p) override;

signals:
    void storeChanged();
    void cameraChanged();

private:
    void suivre();

    QPointer<StoreDessin> m_store;
    QMetaObject::Connection m_connexion;
    QPointF m_decalage;
    double m_echelle = 1;
    PeintreDessin m_peintre;
};
