#pragma once

#include <QColor>
#include <QPointF>
#include <QQuickPaintedItem>

// The dot grid behind the canvas: it follows the pan, spreads as the canvas zooms in, and
// draws only the dots that can be seen (plus one step of margin).
class GrillePoints : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QPointF decalage READ decalage WRITE setDecalage NOTIFY decalageChanged)
    Q_PROPERTY(double echelle READ echelle WRITE setEchelle NOTIFY echelleChanged)
    Q_PROPERTY(QColor couleur READ couleur WRITE setCouleur NOTIFY couleurChanged)
public:
    explicit GrillePoints(QQuickItem *parent = nullptr);
    void paint(QPainter *p) override;

    QPointF decalage() const { return m_decalage; }
    void setDecalage(QPointF v);
    double echelle() const { return m_echelle; }
    void setEchelle(double v);
    QColor couleur() const { return m_couleur; }
    void setCouleur(const QColor &v);

signals:
    void decalageChanged();
    void echelleChanged();
    void couleurChanged();

private:
    QPointF m_decalage;
    double m_echelle = 1;
    QColor m_couleur;
};

// The vignette: clear in the middle, darkening towards the edges. Painted again only when
// its size changes.
class VignetteFond : public QQuickPaintedItem {
    Q_OBJECT
public:
    explicit VignetteFond(QQuickItem *parent = nullptr);
    void paint(QPainter *p) override;
};
