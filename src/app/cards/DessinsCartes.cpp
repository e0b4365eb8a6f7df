#include "cards/DessinsCartes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGRenderNode>
#include <QSGTextureMaterial>

#include <QHash>
#include <QMutex>

#include <functional>
#include <memory>

#include <cmath>
#include <vector>

BordDegrade::BordDegrade(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    setAntialiasing(true);
}

void BordDegrade::repeindre()
{
    m_aRepeindre = true;
    update();
}

void BordDegrade::geometryChange(const QRectF &nouvelle, const QRectF &ancienne)
{
    QQuickItem::geometryChange(nouvelle, ancienne);
    if (nouvelle.size() != ancienne.size())
        repeindre();
}

void BordDegrade::setBase(const QColor &v)
{
    if (v == m_base)
        return;
    m_base = v;
    emit changeBord();
    repeindre();
}

void BordDegrade::setOpaciteDebut(double v)
{
    if (v == m_debut)
        return;
    m_debut = v;
    emit changeBord();
    repeindre();
}

void BordDegrade::setRayon(double v)
{
    if (v == m_rayon)
        return;
    m_rayon = v;
    emit changeBord();
    repeindre();
}

void BordDegrade::paint(QPainter *p)
{
    const QRectF r = QRectF(QPointF(0, 0), size()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    QColor debut = m_base, fin = m_base;
    debut.setAlphaF(float(m_debut));
    fin.setAlphaF(0.03f);
    g.setColorAt(0, debut);
    g.setColorAt(1, fin);
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(QPen(QBrush(g), 1));
    p->setBrush(Qt::NoBrush);
    p->drawRoundedRect(r, m_rayon, m_rayon);
}

QList<QRectF> BordDegrade::anneau(QSizeF taille, double rayon)
{
    const double w = taille.width(), h = taille.height();
    // The stroke covers the outer point of each side; the corners' arcs stay within `rayon`
    // of the top and bottom edges. One point more either way for the antialiasing.
    const double cote = 2, coin = std::ceil(std::max(rayon, 0.0)) + 2;
    if (w <= 2 * cote || h <= 2 * coin)
        return {QRectF(0, 0, w, h)};
    const QRectF gauche(0, coin, cote, h - 2 * coin), droite(w - cote, coin, cote, h - 2 * coin);
    if (w <= 2 * coin)
        return {QRectF(0, 0, w, coin), QRectF(0, h - coin, w, coin), gauche, droite};
    // Between the corners the top and bottom strokes are straight: one point deep, like the sides.
    return {QRectF(0, 0, coin, coin),
            QRectF(w - coin, 0, coin, coin),
            QRectF(0, h - coin, coin, coin),
            QRectF(w - coin, h - coin, coin, coin),
            QRectF(coin, 0, w - 2 * coin, cote),
            QRectF(coin, h - cote, w - 2 * coin, cote),
            gauche,
            droite};
}

namespace {

// The ring's node on a GPU: textured pieces of the painted border.
struct NoeudAnneau : QSGGeometryNode {
    NoeudAnneau() : geometrie(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0)
    {
        geometrie.setDrawingMode(QSGGeometry::DrawTriangles);
        setGeometry(&geometrie);
        setMaterial(&materiau);
    }
    QSGGeometry geometrie;
    QSGTextureMaterial materiau;
    std::shared_ptr<QSGTexture> texture;
    QString cle;
};

// The picture on the software renderer: an image node over a texture it shares.
struct NoeudImage : QSGNode {
    explicit NoeudImage(QSGImageNode *noeud) : image(noeud)
    {
        image->setOwnsTexture(false);
        appendChildNode(image);
    }
    QSGImageNode *image;
    std::shared_ptr<QSGTexture> texture;
    QString cle;
};

// Cards of one size and look wear the same border and the same shadow: one picture and one
// texture per window for all of them, kept while a node uses it (nodes live and die on the
// render thread).
std::shared_ptr<QSGTexture> texturePartagee(const QString &cle, const std::function<QSGTexture *()> &creer)
{
    static QMutex verrou;
    static QHash<QString, std::weak_ptr<QSGTexture>> textures;
    QMutexLocker garde(&verrou);
    if (auto t = textures.value(cle).lock())
        return t;
    for (auto it = textures.begin(); it != textures.end();)
        it = it->expired() ? textures.erase(it) : std::next(it);
    std::shared_ptr<QSGTexture> t(creer());
    textures.insert(cle, t);
    return t;
}

} // namespace

QSGNode *BordDegrade::updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *)
{
    QQuickWindow *fenetre = window();
    const QSizeF taille = size();
    if (!fenetre || taille.width() < 1 || taille.height() < 1) {
        delete ancien;
        return nullptr;
    }
    const qreal dpr = fenetre->effectiveDevicePixelRatio();
    const auto peindre = [&] {
        QImage image(QSize(std::max(1, int(std::lround(taille.width() * dpr))),
                           std::max(1, int(std::lround(taille.height() * dpr)))),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.scale(image.width() / taille.width(), image.height() / taille.height());
        paint(&p);
        return image;
    };
    const QRgba64 b = m_base.rgba64();
    const QString cle = QStringLiteral("%1/%2x%3@%4/%5/%6.%7.%8.%9/%10")
                            .arg(quintptr(fenetre))
                            .arg(taille.width(), 0, 'g', 17)
                            .arg(taille.height(), 0, 'g', 17)
                            .arg(dpr, 0, 'g', 17)
                            .arg(m_rayon, 0, 'g', 17)
                            .arg(b.red())
                            .arg(b.green())
                            .arg(b.blue())
                            .arg(b.alpha())
                            .arg(m_debut, 0, 'g', 17);
    // The software renderer draws no custom geometry: there the picture covers the item. It is
    // shared all the same: a canvas of a thousand notes holds one picture, not a thousand.
    if (fenetre->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        auto *noeud = static_cast<NoeudImage *>(ancien);
        if (!noeud)
            noeud = new NoeudImage(fenetre->createImageNode());
        if (!noeud->texture || noeud->cle != cle) {
            noeud->texture = texturePartagee(QStringLiteral("bord/") + cle,
                                             [&] { return fenetre->createTextureFromImage(peindre()); });
            noeud->cle = cle;
            noeud->image->setTexture(noeud->texture.get());
        }
        m_aRepeindre = false;
        noeud->image->setRect(QRectF(QPointF(0, 0), taille));
        noeud->image->setFiltering(QSGTexture::Linear);
        return noeud;
    }
    auto *noeud = static_cast<NoeudAnneau *>(ancien);
    if (!noeud)
        noeud = new NoeudAnneau;
    if (!noeud->texture || noeud->cle != cle) {
        noeud->texture = texturePartagee(QStringLiteral("bord/") + cle, [&] {
            QSGTexture *t = fenetre->createTextureFromImage(peindre());
            t->setFiltering(QSGTexture::Linear);
            return t;
        });
        noeud->cle = cle;
        noeud->materiau.setTexture(noeud->texture.get());
        noeud->materiau.setFiltering(QSGTexture::Linear);
        noeud->markDirty(QSGNode::DirtyMaterial);
    }
    m_aRepeindre = false;
    // Each piece samples the picture where the whole item would have.
    const QList<QRectF> pieces = anneau(taille, m_rayon);
    noeud->geometrie.allocate(int(pieces.size()) * 6);
    auto *v = noeud->geometrie.vertexDataAsTexturedPoint2D();
    const auto poser = [&](double x, double y) {
        v++->set(float(x), float(y), float(x / taille.width()), float(y / taille.height()));
    };
    for (const QRectF &r : pieces) {
        poser(r.left(), r.top()), poser(r.right(), r.top()), poser(r.right(), r.bottom());
        poser(r.left(), r.top()), poser(r.right(), r.bottom()), poser(r.left(), r.bottom());
    }
    noeud->markDirty(QSGNode::DirtyGeometry);
    return noeud;
}

ItemOmbre::ItemOmbre(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

AnneauOmbre::AnneauOmbre(QQuickItem *parent) : ItemOmbre(parent) {}

void ItemOmbre::setCouleur(const QColor &v)
{
    if (v == m_couleur)
        return;
    m_couleur = v;
    emit changeOmbre();
    update();
}

void ItemOmbre::setFlou(double v)
{
    if (v == m_flou)
        return;
    m_flou = v;
    emit changeOmbre();
    update();
}

void ItemOmbre::setCoins(double v)
{
    if (v == m_coins)
        return;
    m_coins = v;
    emit changeOmbre();
    update();
}

void AnneauOmbre::setForme(const QRectF &v)
{
    if (v == m_forme)
        return;
    m_forme = v;
    emit changeOmbre();
    update();
}

void AnneauOmbre::setCentre(bool v)
{
    if (v == m_centre)
        return;
    m_centre = v;
    emit changeOmbre();
    update();
}

QVariantList AnneauOmbre::formesCarrees() const
{
    QVariantList l;
    for (const QRectF &r : m_formesCarrees)
        l.push_back(r);
    return l;
}

void AnneauOmbre::setFormesCarrees(const QVariantList &v)
{
    QList<QRectF> formes;
    for (const QVariant &r : v)
        if (const QRectF f = r.toRectF(); !f.isEmpty())
            formes.push_back(f);
    if (formes == m_formesCarrees)
        return;
    m_formesCarrees = std::move(formes);
    emit changeOmbre();
    update();
}

QList<AnneauOmbre::Piece> AnneauOmbre::pieces(QSizeF taille, int bord, int cote, const QRectF &forme,
                                              double rayon, bool centre)
{
    return pieces(taille, bord, cote, QList<Decoupe>{{forme, rayon}}, centre);
}

QList<AnneauOmbre::Piece> AnneauOmbre::pieces(QSizeF taille, int bord, int cote, const QList<Decoupe> &formes,
                                              bool centre)
{
    QList<Piece> resultat = pieces(taille, bord, cote, centre);
    for (const Decoupe &d : formes) {
        if (d.forme.isEmpty())
            continue;
        // The shape's fill surely lies over its cross: its rectangle less the corners' squares.
        const QRectF plein = d.forme.adjusted(1, 1, -1, -1);
        const double r = std::max(0.0, d.rayon);
        const QRectF croix[2] = {plein.adjusted(r, 0, -r, 0), plein.adjusted(0, r, 0, -r)};
        for (const QRectF &cache : croix) {
            if (cache.width() <= 0 || cache.height() <= 0)
                continue;
            QList<Piece> restes;
            for (const Piece &p : std::as_const(resultat)) {
                const QRectF commun = p.cible.intersected(cache);
                if (commun.width() <= 0 || commun.height() <= 0) {
                    restes.push_back(p);
                    continue;
                }
                // A part of the piece: the same stretch, so its source is the matching part.
                const auto part = [&](QRectF c) {
                    if (c.width() <= 0 || c.height() <= 0)
                        return;
                    const QRectF &t = p.cible, &s = p.source;
                    const auto u = [&](double x) {
                        return s.left() + (x - t.left()) * s.width() / t.width();
                    };
                    const auto v = [&](double y) {
                        return s.top() + (y - t.top()) * s.height() / t.height();
                    };
                    restes.push_back(
                        {c, QRectF(QPointF(u(c.left()), v(c.top())), QPointF(u(c.right()), v(c.bottom())))});
                };
                const QRectF &t = p.cible;
                part(QRectF(QPointF(t.left(), t.top()), QPointF(t.right(), commun.top())));
                part(QRectF(QPointF(t.left(), commun.bottom()), QPointF(t.right(), t.bottom())));
                part(QRectF(QPointF(t.left(), commun.top()), QPointF(commun.left(), commun.bottom())));
                part(QRectF(QPointF(commun.right(), commun.top()), QPointF(t.right(), commun.bottom())));
            }
            resultat = std::move(restes);
        }
    }
    return resultat;
}

QList<QList<AnneauOmbre::Piece>> AnneauOmbre::groupes(const QList<Piece> &pieces, const QRectF &dedans)
{
    if (dedans.isEmpty())
        return pieces.isEmpty() ? QList<QList<Piece>>{} : QList<QList<Piece>>{pieces};
    // The cuts leave a pixel of the ring under the shape's edges.
    constexpr double marge = 1.5;
    QList<Piece> cotes[4];
    QList<QList<Piece>> resultat;
    for (const Piece &p : pieces) {
        const QRectF &c = p.cible;
        if (c.bottom() <= dedans.top() + marge)
            cotes[0].push_back(p);
        else if (c.top() >= dedans.bottom() - marge)
            cotes[1].push_back(p);
        else if (c.right() <= dedans.left() + marge)
            cotes[2].push_back(p);
        else if (c.left() >= dedans.right() - marge)
            cotes[3].push_back(p);
        else
            resultat.push_back({p});
    }
    for (QList<Piece> &g : cotes)
        if (!g.isEmpty())
            resultat.push_back(std::move(g));
    return resultat;
}

QList<AnneauOmbre::Piece> AnneauOmbre::sansBordVide(const QList<Piece> &pieces, int cote, int vide)
{
    // Up to the middle of the rim's innermost pixel: the filter reads only the rim there.
    const double m = vide - 0.5;
    if (vide <= 0 || 2 * m >= cote)
        return pieces;
    const QRectF garde(m, m, cote - 2 * m, cote - 2 * m);
    QList<Piece> resultat;
    for (const Piece &p : pieces) {
        const QRectF s = p.source.intersected(garde);
        if (s.width() <= 0 || s.height() <= 0)
            continue;
        if (s == p.source) {
            resultat.push_back(p);
            continue;
        }
        const QRectF &c = p.cible, &o = p.source;
        const auto x = [&](double u) { return c.left() + (u - o.left()) * c.width() / o.width(); };
        const auto y = [&](double v) { return c.top() + (v - o.top()) * c.height() / o.height(); };
        resultat.push_back(
            {QRectF(QPointF(x(s.left()), y(s.top())), QPointF(x(s.right()), y(s.bottom()))), s});
    }
    return resultat;
}

int AnneauOmbre::bordVide(const QImage &image)
{
    const int w = image.width(), h = image.height();
    const auto ligneVide = [&](int y) {
        for (int x = 0; x < w; ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
        return true;
    };
    const auto colonneVide = [&](int x) {
        for (int y = 0; y < h; ++y)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
        return true;
    };
    int n = 0;
    while (2 * (n + 1) <= std::min(w, h) && ligneVide(n) && ligneVide(h - 1 - n) && colonneVide(n) &&
           colonneVide(w - 1 - n))
        ++n;
    return n;
}

QList<AnneauOmbre::Piece> AnneauOmbre::pieces(QSizeF taille, int bord, int cote, bool centre)
{
    const double w = taille.width(), h = taille.height();
    if (w <= 0 || h <= 0 || bord <= 0 || cote <= 2 * bord)
        return {};
    const double bx = std::min<double>(bord, w / 2), by = std::min<double>(bord, h / 2);
    const double xs[4] = {0, bx, w - bx, w}, ys[4] = {0, by, h - by, h};
    const double us[4] = {0, double(bord), double(cote - bord), double(cote)};
    QList<Piece> resultat;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !centre)
                continue;
            const QRectF cible(QPointF(xs[i], ys[j]), QPointF(xs[i + 1], ys[j + 1]));
            if (cible.width() <= 0 || cible.height() <= 0)
                continue;
            resultat.push_back({cible, QRectF(QPointF(us[i], us[j]), QPointF(us[i + 1], us[j + 1]))});
        }
    return resultat;
}

namespace {

// A kind of shadow, as its picture and its texture are known by: eight bits a channel.
QString cleOmbre(double flou, const QColor &couleur, double coins)
{
    return QString::number(flou) + u'/' + couleur.name(QColor::HexArgb) + u'/' + QString::number(coins);
}

// One picture per kind of shadow, made on whichever thread draws first.
QImage imageOmbre(double flou, const QColor &couleur, double coins)
{
    static QMutex verrou;
    static QHash<QString, QImage> images;
    const QString cle = cleOmbre(flou, couleur, coins);
    QMutexLocker garde(&verrou);
    auto it = images.find(cle);
    if (it == images.end())
        it = images.insert(cle, OmbresCartes::image(flou, couleur, coins));
    return *it;
}

struct NoeudOmbre : QSGGeometryNode {
    NoeudOmbre() : geometrie(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0)
    {
        geometrie.setDrawingMode(QSGGeometry::DrawTriangles);
        setGeometry(&geometrie);
        setMaterial(&materiau);
    }
    QSGGeometry geometrie;
    QSGTextureMaterial materiau;
    std::shared_ptr<QSGTexture> texture;
    QString cle;
};

} // namespace

void AnneauOmbre::itemChange(ItemChange change, const ItemChangeData &valeur)
{
    QQuickItem::itemChange(change, valeur);
    if (change == ItemVisibleHasChanged && valeur.boolValue)
        update();
}

QSGNode *AnneauOmbre::updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *)
{
    QQuickWindow *fenetre = window();
    // A hidden ring (the shadow drawn whole instead) makes no picture: a new kind of shadow
    // costs tens of milliseconds to blur.
    if (!fenetre || !isVisible() || m_couleur.alpha() == 0 ||
        fenetre->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        delete ancien;
        return nullptr;
    }
    // The colour as the nine-patch image's address carries it: eight bits a channel.
    const QImage image = imageOmbre(m_flou, QColor::fromRgba(m_couleur.rgba()), m_coins);
    QList<Decoupe> formes{{m_forme, m_coins}};
    QRectF carre;
    for (const QRectF &f : m_formesCarrees) {
        formes.push_back({f, 0});
        carre = carre.united(f);
    }
    const QList<QList<Piece>> parNoeud = groupes(
        sansBordVide(pieces(size(), OmbresCartes::bordure(m_flou, m_coins), image.width(), formes, m_centre),
                     image.width(), bordVide(image)),
        carre);
    if (parNoeud.isEmpty()) {
        delete ancien;
        return nullptr;
    }
    // One node per group under a plain parent; every node shows the window's one texture of
    // this kind of shadow, so they all draw in one batch.
    QSGNode *racine = ancien ? ancien : new QSGNode;
    while (racine->childCount() > parNoeud.size()) {
        QSGNode *enTrop = racine->lastChild();
        racine->removeChildNode(enTrop);
        delete enTrop;
    }
    while (racine->childCount() < parNoeud.size()) {
        auto *n = new NoeudOmbre;
        n->setFlag(QSGNode::OwnedByParent, true);
        racine->appendChildNode(n);
    }
    const QString cle = cleOmbre(m_flou, m_couleur, m_coins);
    std::shared_ptr<QSGTexture> texture;
    const double tw = image.width(), th = image.height();
    auto *noeud = static_cast<NoeudOmbre *>(racine->firstChild());
    for (const QList<Piece> &morceaux : parNoeud) {
        if (!noeud->texture || noeud->cle != cle) {
            if (!texture)
                texture = texturePartagee(QStringLiteral("ombre/%1/").arg(quintptr(fenetre)) + cle, [&] {
                    QSGTexture *t = fenetre->createTextureFromImage(image);
                    t->setFiltering(QSGTexture::Linear);
                    return t;
                });
            noeud->texture = texture;
            noeud->materiau.setTexture(noeud->texture.get());
            noeud->materiau.setFiltering(QSGTexture::Linear);
            noeud->cle = cle;
            noeud->markDirty(QSGNode::DirtyMaterial);
        }
        noeud->geometrie.allocate(int(morceaux.size()) * 6);
        auto *v = noeud->geometrie.vertexDataAsTexturedPoint2D();
        const auto poser = [&](double x, double y, double u, double w) {
            v++->set(float(x), float(y), float(u / tw), float(w / th));
        };
        for (const Piece &m : morceaux) {
            const QRectF &c = m.cible, &s = m.source;
            poser(c.left(), c.top(), s.left(), s.top()), poser(c.right(), c.top(), s.right(), s.top());
            poser(c.right(), c.bottom(), s.right(), s.bottom());
            poser(c.left(), c.top(), s.left(), s.top()), poser(c.right(), c.bottom(), s.right(), s.bottom());
            poser(c.left(), c.bottom(), s.left(), s.bottom());
        }
        noeud->markDirty(QSGNode::DirtyGeometry);
        noeud = static_cast<NoeudOmbre *>(noeud->nextSibling());
    }
    return racine;
}

namespace OmbresCartes {

int etendue(double flou)
{
    return int(std::ceil(std::max(flou, 0.0) * 2));
}

int bordure(double flou, double coins)
{
    return etendue(flou) + int(std::ceil(coins));
}

namespace {

// Three box blurs of the alpha channel: close to a Gaussian of sigma ≈ flou / 2.
void flouter(std::vector<float> &a, int w, int h, double flou)
{
    const double sigma = std::max(flou / 2, 0.01);
    const int r = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    std::vector<float> tmp(a.size());
    for (int passe = 0; passe < 3; ++passe) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float s = 0;
                for (int k = -r; k <= r; ++k) {
                    const int xx = x + k;
                    if (xx >= 0 && xx < w)
                        s += a[y * w + xx];
                }
                tmp[y * w + x] = s / float(2 * r + 1);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float s = 0;
                for (int k = -r; k <= r; ++k) {
                    const int yy = y + k;
                    if (yy >= 0 && yy < h)
                        s += tmp[yy * w + x];
                }
                a[y * w + x] = s / float(2 * r + 1);
            }
    }
}

} // namespace

QImage image(double flou, const QColor &couleur, double coins)
{
    const int m = etendue(flou);
    const int b = bordure(flou, coins);
    const int cote = 2 * b + 1; // spread and corner on each side, one stretched pixel between
    QImage masque(cote, cote, QImage::Format_ARGB32_Premultiplied);
    masque.fill(Qt::transparent);
    {
        QPainter p(&masque);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(m, m, cote - 2 * m, cote - 2 * m), coins, coins);
    }
    std::vector<float> alpha(size_t(cote) * size_t(cote));
    for (int y = 0; y < cote; ++y)
        for (int x = 0; x < cote; ++x)
            alpha[size_t(y) * cote + x] = float(qAlpha(masque.pixel(x, y))) / 255.f;
    if (flou > 0)
        flouter(alpha, cote, cote, flou);
    QImage sortie(cote, cote, QImage::Format_ARGB32);
    for (int y = 0; y < cote; ++y)
        for (int x = 0; x < cote; ++x) {
            QColor c = couleur;
            c.setAlphaF(couleur.alphaF() * alpha[size_t(y) * cote + x]);
            sortie.setPixelColor(x, y, c);
        }
    return sortie;
}

namespace {

// "point/<blur>/<rgba hex>/<radius>": a disc of that colour over its glow (the colour at 0.75,
// blurred over `blur` points), as one nine-patch picture: the pill of every note at far zoom
// shows it, one picture for them all.
QImage imagePoint(double flou, const QColor &couleur, double coins)
{
    static QMutex verrou;
    static QHash<QString, QImage> images;
    const QString cle = cleOmbre(flou, couleur, coins);
    QMutexLocker garde(&verrou);
    auto it = images.find(cle);
    if (it == images.end()) {
        QColor halo = couleur;
        halo.setAlphaF(couleur.alphaF() * 0.75);
        QImage point = imageOmbre(flou, halo, coins).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage disque = imageOmbre(0, couleur, coins);
        const int m = etendue(flou);
        {
            QPainter p(&point);
            p.drawImage(QPointF(m, m), disque);
        }
        it = images.insert(cle, point);
    }
    return *it;
}

} // namespace

QImage Fournisseur::requestImage(const QString &id, QSize *taille, const QSize &)
{
    QStringList parts = id.split(u'/');
    if (parts.size() == 4 && parts[0] == QLatin1StringView("point")) {
        parts.removeFirst();
        const QImage img =
            imagePoint(parts[0].toDouble(), QColor::fromString(u'#' + parts[1]), parts[2].toDouble());
        if (taille)
            *taille = img.size();
        return img;
    }
    if (parts.size() != 3) {
        if (taille)
            *taille = QSize(1, 1);
        QImage vide(1, 1, QImage::Format_ARGB32);
        vide.fill(Qt::transparent);
        return vide;
    }
    QColor couleur = QColor::fromString(u'#' + parts[1]); // #AARRGGBB
    const QImage img = imageOmbre(parts[0].toDouble(), couleur, parts[2].toDouble());
    if (taille)
        *taille = img.size();
    return img;
}

} // namespace OmbresCartes

OmbreLogicielle::OmbreLogicielle(QQuickItem *parent) : ItemOmbre(parent) {}

void OmbreLogicielle::geometryChange(const QRectF &nouvelle, const QRectF &ancienne)
{
    QQuickItem::geometryChange(nouvelle, ancienne);
    if (nouvelle.size() != ancienne.size())
        update();
}

namespace {

// The nine-patch stretched over the item, as the window would stretch it; the cards of one size
// share it.
QImage ombreEtiree(const OmbreLogicielle::Cle &cle)
{
    static QMutex verrou;
    static std::vector<std::pair<OmbreLogicielle::Cle, QImage>> recentes;
    QMutexLocker garde(&verrou);
    for (const auto &[c, image] : recentes)
        if (c == cle)
            return image;
    const QImage source = OmbresCartes::image(cle.flou, QColor::fromRgba(cle.couleur), cle.coins);
    QImage image(cle.taille, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.scale(cle.taille.width() / cle.logique.width(), cle.taille.height() / cle.logique.height());
        for (const AnneauOmbre::Piece &piece : AnneauOmbre::pieces(
                 cle.logique, OmbresCartes::bordure(cle.flou, cle.coins), source.width(), true))
            p.drawImage(piece.cible, source, piece.source);
    }
    if (recentes.size() >= 8)
        recentes.erase(recentes.begin());
    recentes.emplace_back(cle, image);
    return image;
}

// The shadow's picture made at the size it is shown and copied one rectangle of the repaint
// area at a time. Qt's raster engine copies a picture straight under a clip of one rectangle;
// stretched to the canvas's zoom under a repaint area of several, it went span by span through
// its drawing thread pool, for every card round a change at every frame.
class NoeudOmbreLogicielle : public QSGRenderNode {
public:
    void poser(QQuickWindow *fenetre, const OmbreLogicielle::Cle &cle)
    {
        m_fenetre = fenetre;
        m_cle = cle;
        markDirty(QSGNode::DirtyMaterial);
    }
    void render(const RenderState *etat) override
    {
        auto *p = m_fenetre ? static_cast<QPainter *>(m_fenetre->rendererInterface()->getResource(
                                  m_fenetre, QSGRendererInterface::PainterResource))
                            : nullptr;
        const QRegion *coupe = etat->clipRegion();
        if (!p || (coupe && coupe->isEmpty()))
            return;
        const QTransform t = matrix()->toTransform();
        const double dpr = m_fenetre->effectiveDevicePixelRatio();
        const QRectF cadre(QPointF(0, 0), m_cle.logique);
        const QRectF cible = t.mapRect(cadre);
        // Zoomed (or not) without turning: the picture at the size it shows, on whole pixels.
        // A card turning over stretches the one made at its own size.
        const bool copie = t.type() <= QTransform::TxScale;
        OmbreLogicielle::Cle cle = m_cle;
        if (copie)
            cle.taille = QSize(std::max(1, int(std::lround(cible.width() * dpr))),
                               std::max(1, int(std::lround(cible.height() * dpr))));
        // Kept by the node: the cards of one size share the pictures, made again only for a new
        // size on screen.
        if (!(cle == m_cleImage)) {
            m_image = ombreEtiree(cle);
            m_cleImage = cle;
        }
        const QPointF coin(std::round(cible.x() * dpr) / dpr, std::round(cible.y() * dpr) / dpr);
        p->save();
        p->resetTransform();
        p->setOpacity(inheritedOpacity());
        const auto peindre = [&] {
            if (copie) {
                p->setTransform(QTransform());
                p->drawImage(QRectF(coin, QSizeF(m_image.size()) / dpr), m_image);
            } else {
                p->setTransform(t);
                p->setRenderHint(QPainter::SmoothPixmapTransform);
                p->drawImage(cadre, m_image);
            }
        };
        if (!coupe) {
            peindre();
        } else {
            for (const QRect &r : *coupe) {
                p->setClipRect(r);
                peindre();
            }
        }
        p->restore();
    }
    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return QRectF(QPointF(0, 0), m_cle.logique); }

private:
    QQuickWindow *m_fenetre = nullptr;
    OmbreLogicielle::Cle m_cle, m_cleImage;
    QImage m_image;
};

} // namespace

QSGNode *OmbreLogicielle::updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *)
{
    QQuickWindow *w = window();
    const double dpr = w ? w->effectiveDevicePixelRatio() : 1;
    const QSize taille(int(std::round(width() * dpr)), int(std::round(height() * dpr)));
    if (!w || m_couleur.alpha() == 0 || taille.isEmpty()) {
        delete ancien;
        m_cle = {};
        return nullptr;
    }
    auto *noeud = static_cast<NoeudOmbreLogicielle *>(ancien);
    if (!noeud) {
        noeud = new NoeudOmbreLogicielle;
        m_cle = {};
    }
    const Cle cle{taille, m_couleur.rgba(), m_flou, m_coins, size()};
    if (!(cle == m_cle)) {
        noeud->poser(w, cle);
        m_cle = cle;
    }
    return noeud;
}
