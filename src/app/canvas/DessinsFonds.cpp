#include "canvas/DessinsFonds.h"

#include "canvas/FondsCanvas.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGTextureMaterial>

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

namespace {

// The grid's quad with its cell, kept while the spacing and the colour stay the same.
class NoeudGrille : public QSGGeometryNode {
public:
    NoeudGrille() : geometrie(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4)
    {
        matiere.setHorizontalWrapMode(QSGTexture::Repeat);
        matiere.setVerticalWrapMode(QSGTexture::Repeat);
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
    // Texture coordinates count cells: the dot of x0 + i·pas starts at the middle of cell i.
    const QRectF cellules(0.5 - g.x0 / g.pas, 0.5 - g.y0 / g.pas, zone.width() / g.pas, zone.height() / g.pas);
    QSGGeometry::updateTexturedRectGeometry(&noeud->geometrie, QRectF(QPointF(0, 0), zone), cellules);
    noeud->markDirty(QSGNode::DirtyGeometry);
    return noeud;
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
