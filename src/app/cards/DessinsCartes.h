#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QRectF>

// A card's border outside zen mode: a rounded rectangle stroked 1 point inside its bounds by
// a gradient from the top-leading corner (the base colour at `opaciteDebut`) to the
// bottom-trailing one (at 0.03). Painted again only when its inputs or its size change; the
// window draws the picture only over the ring where the stroke lies, not over the whole card
// (every card of a zoomed-out canvas would otherwise be blended once more).
class BordDegrade : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QColor base READ base WRITE setBase NOTIFY changeBord)
    Q_PROPERTY(double opaciteDebut READ opaciteDebut WRITE setOpaciteDebut NOTIFY changeBord)
    Q_PROPERTY(double rayon READ rayon WRITE setRayon NOTIFY changeBord)
public:
    explicit BordDegrade(QQuickItem *parent = nullptr);
    void paint(QPainter *p);

    // The parts of the item the stroke can touch: the four corners' squares and thin bands
    // along the sides between them. Bands as deep as the corners along the top and bottom when
    // the corners would meet across the item, the whole item when the sides would.
    static QList<QRectF> anneau(QSizeF taille, double rayon);

    QColor base() const { return m_base; }
    void setBase(const QColor &v);
    double opaciteDebut() const { return m_debut; }
    void setOpaciteDebut(double v);
    double rayon() const { return m_rayon; }
    void setRayon(double v);

signals:
    void changeBord();

protected:
    QSGNode *updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &nouvelle, const QRectF &ancienne) override;

private:
    void repeindre();

    bool m_aRepeindre = true;
    QColor m_base = Qt::white;
    double m_debut = 0.13;
    double m_rayon = 14;
};

// What every shadow item takes from QML: its colour, its blur and the radius of the corners it
// lies under; a change is drawn at the next frame.
class ItemOmbre : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QColor couleur READ couleur WRITE setCouleur NOTIFY changeOmbre)
    Q_PROPERTY(double flou READ flou WRITE setFlou NOTIFY changeOmbre)
    Q_PROPERTY(double coins READ coins WRITE setCoins NOTIFY changeOmbre)
public:
    explicit ItemOmbre(QQuickItem *parent = nullptr);

    QColor couleur() const { return m_couleur; }
    void setCouleur(const QColor &v);
    double flou() const { return m_flou; }
    void setFlou(double v);
    double coins() const { return m_coins; }
    void setCoins(double v);

signals:
    void changeOmbre();

protected:
    QColor m_couleur = Qt::black;
    double m_flou = 12;
    double m_coins = 14;
};

// A shadow's nine-patch without its middle, for a card whose own fill hides what lies under it
// (the middle would be blended under every such card for nothing). Same picture and same
// stretch as the nine-patch image drawn whole; the views use it on a GPU only. `forme` is
// where the card itself stands (in this item's coordinates) with the radius of its corners:
// the ring's cells are not drawn where the card's fill lies over them either. A card that does
// not fill its own middle draws it too (`centre`), less the part that its opaque content
// hides (`forme`), when it has one. Square-cornered opaque content (`formesCarrees`) is cut out
// too, and the ring around it then drawn in several nodes, none reaching over that content: what
// the card draws over it can then merge with the same draws of the cards around.
class AnneauOmbre : public ItemOmbre {
    Q_OBJECT
    Q_PROPERTY(QRectF forme READ forme WRITE setForme NOTIFY changeOmbre)
    Q_PROPERTY(bool centre READ centre WRITE setCentre NOTIFY changeOmbre)
    Q_PROPERTY(QVariantList formesCarrees READ formesCarrees WRITE setFormesCarrees NOTIFY changeOmbre)
public:
    explicit AnneauOmbre(QQuickItem *parent = nullptr);

    QRectF forme() const { return m_forme; }
    void setForme(const QRectF &v);
    // The middle cell is drawn too (a shape that does not fill its own middle), less `forme`.
    bool centre() const { return m_centre; }
    void setCentre(bool v);
    QVariantList formesCarrees() const;
    void setFormesCarrees(const QVariantList &v);

    // The eight outer cells of a nine-patch of `cote` pixels with `bord` on each side (all nine
    // with `centre`), laid over `taille`: where each is drawn and which pixels of the picture it
    // shows. Corners stay unscaled, sides stretch the picture's middle row or column, borders
    // shrink evenly when the size cannot hold two of them.
    struct Piece {
        QRectF cible;
        QRectF source;
    };
    static QList<Piece> pieces(QSizeF taille, int bord, int cote, bool centre = false);
    // The same pieces less what a rounded shape at `forme` covers (its straight-edged cross,
    // one pixel in from its edges, whose anti-aliased rim lets the shadow through): each piece
    // cut there keeps, for every point it still covers, the pixel the whole piece showed.
    static QList<Piece> pieces(QSizeF taille, int bord, int cote, const QRectF &forme, double rayon,
                               bool centre = false);
    // A shape cut out of the ring: where it stands and the radius of its corners.
    struct Decoupe {
        QRectF forme;
        double rayon = 0;
    };
    static QList<Piece> pieces(QSizeF taille, int bord, int cote, const QList<Decoupe> &formes,
                               bool centre = false);
    // The pieces in groups, one node each: those wholly above, below, left or right of `dedans`
    // (give or take the pixel the cuts leave) in four groups, every other piece on its own, so
    // that no group's bounds reach over `dedans` further than one of its pieces does. An empty
    // `dedans`: one group.
    static QList<QList<Piece>> groupes(const QList<Piece> &pieces, const QRectF &dedans);
    // The pieces less what lies over the picture's transparent rim, `vide` pixels deep on each
    // side: a point left out would have sampled only transparent pixels there (the linear
    // filter reaches half a pixel), so it drew nothing.
    static QList<Piece> sansBordVide(const QList<Piece> &pieces, int cote, int vide);
    // How many of a picture's outer rows and columns are wholly transparent, all round.
    static int bordVide(const QImage &image);

protected:
    QSGNode *updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *) override;
    void itemChange(ItemChange change, const ItemChangeData &valeur) override;

private:
    QRectF m_forme;
    QList<QRectF> m_formesCarrees;
    bool m_centre = false;
};

// The shadow's nine-patch under Qt Quick's software renderer: stretched once into a picture of
// the size it shows at (the canvas's zoom included), copied unscaled one rectangle of the repaint
// area at a time. The nine-patch's cells, or one picture stretched to the zoom, smoothly scaled
// at each frame under a repaint area of several rectangles, went span by span through Qt's
// drawing thread pool for every card round a change.
class OmbreLogicielle : public ItemOmbre {
    Q_OBJECT
public:
    explicit OmbreLogicielle(QQuickItem *parent = nullptr);

    // What a picture is made from: its size in pixels, the shadow's look, the size it covers.
    struct Cle {
        QSize taille;
        QRgb couleur = 0;
        double flou = 0, coins = 0;
        QSizeF logique;
        bool operator==(const Cle &) const = default;
    };

protected:
    QSGNode *updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &nouvelle, const QRectF &ancienne) override;

private:
    // The picture the node shows.
    Cle m_cle;
};

// Shadows and glows as nine-patch images, made once per kind and stretched by the views, so
// no card renders an offscreen pass per frame. "image://ombres/<blur>/<rgba hex>/<corner>":
// a rounded rectangle of the given corner radius in that colour, blurred over `blur` points.
namespace OmbresCartes {

// The image and its nine-patch border (blur extent plus corner) on each side.
QImage image(double flou, const QColor &couleur, double coins);
int bordure(double flou, double coins);
int etendue(double flou); // how far the blur reaches past the card

class Fournisseur : public QQuickImageProvider {
public:
    Fournisseur() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString &id, QSize *taille, const QSize &voulue) override;
};

} // namespace OmbresCartes
