#include "canvas/DessinsFonds.h"

#include "canvas/FondsCanvas.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGTextureMaterial>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <cmath>
#include <memory>
#include <QRadialGradient>

GrillePoints::GrillePoints(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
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

void GrillePoints::geometryChange(const QRectF &nouvelle, const QRectF &ancienne)
{
    QQuickItem::geometryChange(nouvelle, ancienne);
    if (nouvelle.size() != ancienne.size())
        update();
}

QImage GrillePoints::peindre(QPointF decalage, double echelle, QSizeF zone, const QColor &couleur, qreal dpr)
{
    QImage image((zone * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    const FondsCanvas::Grille g = FondsCanvas::grille(decalage, echelle, zone);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(couleur);
    const double d = FondsCanvas::diametrePoint;
    for (int j = 0; j < g.rangees; ++j) {
        const double y = g.y0 + j * g.pas;
        for (int i = 0; i < g.colonnes; ++i)
            p.drawEllipse(QRectF(g.x0 + i * g.pas, y, d, d));
    }
    return image;
}

QImage GrillePoints::cellule(double pas, int cote, const QColor &couleur)
{
    QImage image(cote, cote, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(couleur);
    // The cell spans `pas` points over `cote` texels; its dot starts at the centre.
    const double d = FondsCanvas::diametrePoint * cote / pas;
    p.drawEllipse(QRectF(cote / 2.0, cote / 2.0, d, d));
    return image;
}

QList<GrillePoints::Bande> GrillePoints::bandes(QPointF decalage, double echelle, QSizeF zone)
{
    const FondsCanvas::Grille g = FondsCanvas::grille(decalage, echelle, zone);
    // The dots and the texel that linear filtering reads on either side of them: a dot starts
    // at a texel boundary or at a texel's middle, so one texel and a little more (at most one
    // point) each way, and nothing outside the band would be lit.
    const double marge = 1.1;
    const double hauteur = FondsCanvas::diametrePoint + 2 * marge;
    // x ↦ (x − x0) / pas + 0.5: the dot of x0 + i·pas starts at the middle of cell i.
    const double u0 = 0.5 - g.x0 / g.pas;
    QList<Bande> liste;
    liste.reserve(g.rangees);
    for (int j = 0; j < g.rangees; ++j)
        liste.push_back({QRectF(0, g.y0 + j * g.pas - marge, zone.width(), hauteur),
                         QRectF(u0, 0.5 - marge / g.pas, zone.width() / g.pas, hauteur / g.pas)});
    return liste;
}

namespace {

// The rows' bands with their cell, the cell kept while the spacing and the colour stay the same.
class NoeudGrille : public QSGGeometryNode {
public:
    NoeudGrille() : geometrie(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0)
    {
        geometrie.setDrawingMode(QSGGeometry::DrawTriangles);
        matiere.setHorizontalWrapMode(QSGTexture::Repeat);
        matiere.setFiltering(QSGTexture::Linear);
        setGeometry(&geometrie);
        setMaterial(&matiere);
    }
    QSGGeometry geometrie;
    QSGTextureMaterial matiere;
    std::unique_ptr<QSGTexture> texture;
    double pas = -1;
    int cote = 0;
    QColor couleur;
};

} // namespace

QSGNode *GrillePoints::updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *)
{
    QQuickWindow *w = window();
    const QSizeF zone = size();
    if (!w || zone.isEmpty()) {
        delete ancien;
        return nullptr;
    }
    const qreal dpr = w->effectiveDevicePixelRatio();

    if (w->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        auto *noeud = static_cast<QSGImageNode *>(ancien);
        if (!noeud) {
            noeud = w->createImageNode();
            noeud->setOwnsTexture(true);
        }
        noeud->setTexture(w->createTextureFromImage(peindre(m_decalage, m_echelle, zone, m_couleur, dpr)));
        noeud->setRect(QRectF(QPointF(0, 0), zone));
        return noeud;
    }

    auto *noeud = static_cast<NoeudGrille *>(ancien);
    if (!noeud)
        noeud = new NoeudGrille;
    const FondsCanvas::Grille g = FondsCanvas::grille(m_decalage, m_echelle, zone);
    // One cell in whole device pixels, redrawn only when the spacing or the colour changes.
    const int cote = std::max(2, int(std::ceil(g.pas * dpr)));
    if (g.pas != noeud->pas || cote != noeud->cote || m_couleur != noeud->couleur) {
        noeud->texture.reset(w->createTextureFromImage(cellule(g.pas, cote, m_couleur)));
        noeud->matiere.setTexture(noeud->texture.get());
        noeud->pas = g.pas;
        noeud->cote = cote;
        noeud->couleur = m_couleur;
        noeud->markDirty(QSGNode::DirtyMaterial);
    }
    const QList<Bande> liste = bandes(m_decalage, m_echelle, zone);
    noeud->geometrie.allocate(int(liste.size()) * 6);
    QSGGeometry::TexturedPoint2D *v = noeud->geometrie.vertexDataAsTexturedPoint2D();
    for (const Bande &q : liste) {
        const auto sommet = [&](bool droite, bool bas) {
            v++->set(float(droite ? q.rect.right() : q.rect.left()), float(bas ? q.rect.bottom() : q.rect.top()),
                     float(droite ? q.texture.right() : q.texture.left()),
                     float(bas ? q.texture.bottom() : q.texture.top()));
        };
        sommet(false, false), sommet(true, false), sommet(false, true);
        sommet(true, false), sommet(true, true), sommet(false, true);
    }
    noeud->markDirty(QSGNode::DirtyGeometry);
    return noeud;
}


VignetteFond::VignetteFond(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void VignetteFond::geometryChange(const QRectF &nouvelle, const QRectF &ancienne)
{
    QQuickItem::geometryChange(nouvelle, ancienne);
    if (nouvelle.size() != ancienne.size())
        update();
}

double VignetteFond::opaciteA(double distance, double debut, double fin)
{
    if (fin <= debut)
        return 0;
    const double t = (distance - debut) / (fin - debut);
    return FondsCanvas::opaciteVignette * std::clamp((t - 0.5) / 0.5, 0.0, 1.0);
}

QImage VignetteFond::peindre(QSizeF zone, qreal dpr)
{
    QImage image((zone * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    const FondsCanvas::RayonsVignette r = FondsCanvas::rayonsVignette(zone);
    if (r.fin <= 0)
        return image;
    const QPointF centre(zone.width() / 2, zone.height() / 2);
    QRadialGradient g(centre, r.fin, centre, r.debut);
    g.setColorAt(0, Qt::transparent);
    g.setColorAt(0.5, Qt::transparent);
    g.setColorAt(1, QColor::fromRgbF(0, 0, 0, FondsCanvas::opaciteVignette));
    QPainter p(&image);
    p.fillRect(QRectF(QPointF(0, 0), zone), g);
    return image;
}

QSGNode *VignetteFond::updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *)
{
    QQuickWindow *w = window();
    const QSizeF zone = size();
    const FondsCanvas::RayonsVignette r = FondsCanvas::rayonsVignette(zone);
    if (!w || zone.isEmpty() || r.fin <= 0) {
        delete ancien;
        return nullptr;
    }
    if (w->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        auto *noeud = static_cast<QSGImageNode *>(ancien);
        if (!noeud) {
            noeud = w->createImageNode();
            noeud->setOwnsTexture(true);
        }
        noeud->setTexture(w->createTextureFromImage(peindre(zone, w->effectiveDevicePixelRatio())));
        noeud->setRect(QRectF(QPointF(0, 0), zone));
        return noeud;
    }

    auto *noeud = static_cast<QSGGeometryNode *>(ancien);
    if (!noeud) {
        noeud = new QSGGeometryNode;
        noeud->setGeometry(new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0));
        noeud->geometry()->setDrawingMode(QSGGeometry::DrawTriangles);
        noeud->setFlag(QSGNode::OwnsGeometry);
        noeud->setMaterial(new QSGVertexColorMaterial);
        noeud->setFlag(QSGNode::OwnsMaterial);
    }
    // Rings from where the shade starts out past the corners; the shade grows linearly
    // with the distance, so straight pieces between the rings follow it exactly.
    const QPointF c(zone.width() / 2, zone.height() / 2);
    const double milieu = (r.debut + r.fin) / 2;
    const double coin = std::hypot(c.x(), c.y()) + 2;
    QList<double> rayons{milieu};
    constexpr int pasRadiaux = 6;
    for (int i = 1; i <= pasRadiaux; ++i)
        rayons << milieu + (r.fin - milieu) * i / pasRadiaux;
    if (coin > r.fin)
        rayons << coin;
    constexpr int secteurs = 96;
    QSGGeometry *g = noeud->geometry();
    g->allocate(int(rayons.size() - 1) * secteurs * 6);
    auto *v = g->vertexDataAsColoredPoint2D();
    int n = 0;
    const auto poser = [&](double rayon, int secteur) {
        const double angle = 2 * M_PI * secteur / secteurs;
        // A circle's chords fall inside it: the ring's points stand a little further out.
        const double k = rayon / std::cos(M_PI / secteurs);
        const double a = opaciteA(rayon, r.debut, r.fin);
        const uchar alpha = uchar(std::lround(a * 255));
        // Premultiplied black: only the alpha counts.
        v[n++].set(float(c.x() + k * std::cos(angle)), float(c.y() + k * std::sin(angle)), 0, 0, 0, alpha);
    };
    for (int i = 0; i + 1 < rayons.size(); ++i)
        for (int s = 0; s < secteurs; ++s) {
            poser(rayons[i], s);
            poser(rayons[i + 1], s);
            poser(rayons[i + 1], s + 1);
            poser(rayons[i], s);
            poser(rayons[i + 1], s + 1);
            poser(rayons[i], s + 1);
        }
    noeud->markDirty(QSGNode::DirtyGeometry);
    return noeud;
}
