#include "console/CometesEnVol.h"

#include "console/AncreOrbeMicro.h"
#include "console/MateriauConsole.h"
#include "console/MoteurTraits.h"

#include <QQuickWindow>
#include <QSGGeometryNode>

#include <algorithm>

namespace {

struct SommetForme {
    float x, y;            // where it is drawn
    float lx, ly;          // the same point, from the shape's centre
    float rayon, epaisseur;
    float r, g, b, a;      // premultiplied, the shape's opacity in
};

const QSGGeometry::AttributeSet &attributsFormes()
{
    static const QSGGeometry::Attribute attributs[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 2, QSGGeometry::FloatType, QSGGeometry::TexCoordAttribute),
        QSGGeometry::Attribute::createWithAttributeType(2, 2, QSGGeometry::FloatType, QSGGeometry::UnknownAttribute),
        QSGGeometry::Attribute::createWithAttributeType(3, 4, QSGGeometry::FloatType, QSGGeometry::ColorAttribute)};
    static const QSGGeometry::AttributeSet jeu = {4, sizeof(SommetForme), attributs};
    return jeu;
}

// Four vertices a quad, so 16-bit indices hold this many.
constexpr int formesAuPlus = 65536 / 4;

} // namespace

CometesEnVol::CometesEnVol(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }

QObject *CometesEnVol::moteurObjet() const { return m_moteur.data(); }

void CometesEnVol::setMoteur(QObject *objet)
{
    auto *moteur = qobject_cast<MoteurTraits *>(objet);
    if (moteur == m_moteur)
        return;
    if (m_moteur)
        disconnect(m_moteur, nullptr, this, nullptr);
    m_moteur = moteur;
    if (moteur)
        connect(moteur, &MoteurTraits::volsChanged, this, &CometesEnVol::relire);
    relire();
    emit moteurChanged();
}

void CometesEnVol::setCouleur(const QColor &c)
{
    if (c == m_couleur)
        return;
    m_couleur = c;
    emit couleurChanged();
    update();
}

void CometesEnVol::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        suivre(value.window);
}

void CometesEnVol::suivre(QQuickWindow *fenetre)
{
    if (fenetre == m_fenetre)
        return;
    disconnect(m_cadence);
    disconnect(m_suite);
    m_fenetre = fenetre;
    if (!fenetre)
        return;
    // Each frame, once its animations are done: the shapes of that moment, drawn in that frame.
    m_cadence = connect(fenetre, &QQuickWindow::afterAnimating, this, [this] {
        if (!m_formes.isEmpty() || (m_moteur && m_moteur->enVol()))
            relire();
    });
    // A shape changed in a frame asks for no other: the next one is asked for once this one
    // is shown, for as long as there is something to draw or a flight waiting for its delay.
    m_suite = connect(
        fenetre, &QQuickWindow::frameSwapped, this,
        [this] {
            if (m_fenetre && (!m_formes.isEmpty() || (m_moteur && m_moteur->enVol())))
                m_fenetre->update();
        },
        Qt::QueuedConnection);
}

void CometesEnVol::relire()
{
    // An item made with its parent was put in the window before it could hear of it.
    suivre(window());
    const QSizeF viewport(width(), height());
    QList<TraceCausalite::Forme> formes;
    const bool enVol = m_moteur && m_moteur->enVol();
    if (enVol && viewport.width() > 1 && viewport.height() > 1) {
        const QPointF origine = mapToScene(QPointF());
        const auto orbe = AncreOrbeMicro::point();
        formes = TraceCausalite::formes(m_moteur->volsTries(), m_moteur->maintenant(), [&](const MoteurTraits::Vol &v) {
            return TraceCausalite::courbe(v.source, v.cible, v.inverse, origine, viewport, orbe);
        });
    }
    if (formes == m_formes) {
        // A flight still waiting for its delay draws nothing yet, but its frames are asked for.
        if (enVol && m_fenetre)
            m_fenetre->update();
        return;
    }
    m_formes = std::move(formes);
    emit formesChanged();
    update();
}

QSGNode *CometesEnVol::updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *)
{
    QQuickWindow *w = window();
    if (!w || m_formes.isEmpty() || w->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        delete ancien;
        return nullptr;
    }
    auto *noeud = static_cast<QSGGeometryNode *>(ancien);
    if (!noeud) {
        noeud = new QSGGeometryNode;
        noeud->setGeometry(new QSGGeometry(attributsFormes(), 0, 0, QSGGeometry::UnsignedShortType));
        noeud->geometry()->setDrawingMode(QSGGeometry::DrawTriangles);
        noeud->setFlag(QSGNode::OwnsGeometry);
        noeud->setMaterial(new MateriauConsole(MateriauConsole::Sorte::formes));
        noeud->setFlag(QSGNode::OwnsMaterial);
    }
    const int n = std::min(int(m_formes.size()), formesAuPlus);
    QSGGeometry *g = noeud->geometry();
    if (g->vertexCount() != 4 * n) {
        g->allocate(4 * n, 6 * n);
        quint16 *k = g->indexDataAsUShort();
        for (int i = 0; i < n; ++i)
            for (const int j : {0, 1, 2, 0, 2, 3})
                *k++ = quint16(4 * i + j);
    }
    const QColor c = m_couleur.toRgb();
    auto *v = static_cast<SommetForme *>(g->vertexData());
    for (int i = 0; i < n; ++i) {
        const TraceCausalite::Forme &f = m_formes[i];
        const float o = float(std::clamp(f.opacite, 0.0, 1.0) * c.alphaF());
        const float e = float(f.rayon + f.epaisseur / 2 + 1);
        const float cx = float(f.centre.x()), cy = float(f.centre.y());
        for (const auto &[dx, dy] : {std::pair{-e, -e}, {e, -e}, {e, e}, {-e, e}})
            *v++ = {cx + dx, cy + dy, dx, dy, float(f.rayon), float(f.epaisseur),
                    float(c.redF()) * o, float(c.greenF()) * o, float(c.blueF()) * o, o};
    }
    noeud->markDirty(QSGNode::DirtyGeometry);
    return noeud;
}
