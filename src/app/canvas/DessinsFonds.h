#pragma once

#include <QColor>
#include <QPointF>
#include <QImage>
#include <QQuickItem>
#include <QQuickPaintedItem>

// The dot grid behind the canvas: it follows the pan, spreads as the canvas zooms in, and
// draws only the dots that can be seen (plus one step of margin). On a GPU each row of dots
// is a thin band tiled with the middle of one cell image, so a moving camera costs no repaint
// and only a seventh of the window is shaded, in a hundred triangles at most (a window-sized
// blended pass, or a pair of triangles per dot, costs milliseconds a frame on a software
// rasteriser); the software renderer gets the dots painted into one image.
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
    // Where each row's band stands and which part of the tiled cells it shows (texture
    // coordinates count cells): the cells' dots land where the painted grid has them.
    struct Bande {
        QRectF rect;
        QRectF texture;
    };
    static QList<Bande> bandes(QPointF decalage, double echelle, QSizeF zone);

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

// The vignette: clear in the middle, darkening towards the edges. On a GPU only the ring
// that darkens is drawn, as a mesh whose corners carry the shade; the software renderer
// gets it painted into one image. Either is made again only when the size changes.
class VignetteFond : public QQuickItem {
    Q_OBJECT
public:
    explicit VignetteFond(QQuickItem *parent = nullptr);
    // The shade at a distance from the centre: nothing inside the middle of the two radii,
    // then darker up to the outer radius, and as dark beyond.
    static double opaciteA(double distance, double debut, double fin);
    static QImage peindre(QSizeF zone, qreal dpr);

protected:
    QSGNode *updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &nouvelle, const QRectF &ancienne) override;
};
