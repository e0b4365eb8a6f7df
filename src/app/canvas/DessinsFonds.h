#pragma once

#include <QColor>
#include <QPointF>
#include <QImage>
#include <QQuickItem>
#include <QQuickPaintedItem>

// The dot grid behind the canvas: it follows the pan, spreads as the canvas zooms in, and
// draws only the dots that can be seen (plus one step of margin). On a GPU it is one quad
// tiled with a single cell, so a moving camera costs no repaint; the software renderer,
// which cannot tile, gets the dots painted into one image.
class GrillePoints : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QPointF decalage READ decalage WRITE setDecalage NOTIFY decalageChanged)
    Q_PROPERTY(double echelle READ echelle WRITE setEchelle NOTIFY echelleChanged)
    Q_PROPERTY(QColor couleur READ couleur WRITE setCouleur NOTIFY couleurChanged)
public:
    explicit GrillePoints(QQuickItem *parent = nullptr);

    QPointF decalage() const { return m_decalage; }
    void setDecalage(QPointF v);
    double echelle() const { return m_echelle; }
    void setEchelle(double v);
    QColor couleur() const { return m_couleur; }
    void setCouleur(const QColor &v);

    // The dots of the visible zone, painted (the software renderer's image).
    static QImage peindre(QPointF decalage, double echelle, QSizeF zone, const QColor &couleur, qreal dpr);
    // One cell of the grid, `cote` texels a side, its dot at the cell's centre.
    static QImage cellule(double pas, int cote, const QColor &couleur);

signals:
    void decalageChanged();
    void echelleChanged();
    void couleurChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &nouvelle, const QRectF &ancienne) override;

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
