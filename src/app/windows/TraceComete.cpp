#include "windows/TraceComete.h"

#include "console/MateriauConsole.h"

#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGMaterial>

#include <algorithm>

TraceComete::TraceComete(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void TraceComete::setAccent(const QColor &v)
{
    if (v == m_accent)
        return;
    m_accent = v;
    emit changeTrace();
    update();
}

void TraceComete::setPhase(double v)
{
    if (v == m_phase)
        return;
    m_phase = v;
    emit changeTrace();
    update();
}

void TraceComete::setRayon(double v)
{
    if (v == m_rayon)
        return;
    m_rayon = v;
    emit changeTrace();
    update();
}

void TraceComete::geometryChange(const QRectF &nouvelle, const QRectF &ancienne)
{
    QQuickItem::geometryChange(nouvelle, ancienne);
    if (nouvelle.size() != ancienne.size())
        update();
}

namespace {

// The shader's uniforms are the matrix and the opacity: everything else rides on the vertices,
// so one material fits every comet and the renderer may batch them where the drawing order allows.
class MateriauComete : public QSGMaterial {
public:
    MateriauComete() { setFlag(Blending); }
    QSGMaterialType *type() const override
    {
        static QSGMaterialType t;
        return &t;
    }
    QSGMaterialShader *createShader(QSGRendererInterface::RenderMode) const override
    {
        return new ShaderMatriceOpacite(QStringLiteral(":/wexmoor/windows/shaders/comete.vert.qsb"),
                                        QStringLiteral(":/wexmoor/windows/shaders/comete.frag.qsb"));
    }
    int compare(const QSGMaterial *) const override { return 0; }
};

struct SommetComete {
    float x, y;        // where it is drawn
    float tx, ty;      // the same point, in the tile's coordinates
    float demiL, demiH, rayon, phase;
    float r, g, b, a;
};

const QSGGeometry::AttributeSet &attributsComete()
{
    static const QSGGeometry::Attribute attributs[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 2, QSGGeometry::FloatType, QSGGeometry::TexCoordAttribute),
        QSGGeometry::Attribute::createWithAttributeType(2, 4, QSGGeometry::FloatType, QSGGeometry::UnknownAttribute),
        QSGGeometry::Attribute::createWithAttributeType(3, 4, QSGGeometry::FloatType, QSGGeometry::ColorAttribute)};
    static const QSGGeometry::AttributeSet jeu = {4, sizeof(SommetComete), attributs};
    return jeu;
}

} // namespace

QSGNode *TraceComete::updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *)
{
    QQuickWindow *w = window();
    const double l = width(), h = height();
    if (!w || l < 3 || h < 3 || w->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        // The software renderer draws no custom material (the view paints a canvas there).
        delete ancien;
        return nullptr;
    }
    auto *noeud = static_cast<QSGGeometryNode *>(ancien);
    if (!noeud) {
        noeud = new QSGGeometryNode;
        noeud->setGeometry(new QSGGeometry(attributsComete(), 16, 24, QSGGeometry::UnsignedShortType));
        noeud->geometry()->setDrawingMode(QSGGeometry::DrawTriangles);
        noeud->setFlag(QSGNode::OwnsGeometry);
        noeud->setMaterial(new MateriauComete);
        noeud->setFlag(QSGNode::OwnsMaterial);
        // Two triangles for each of the four quads; only the vertices change afterwards.
        quint16 *k = noeud->geometry()->indexDataAsUShort();
        for (quint16 i = 0; i < 16; i += 4)
            for (const quint16 j : {0, 1, 2, 0, 2, 3})
                *k++ = quint16(i + j);
    }
    // The line's corner radius, as the stroke's middle runs 1 point inside the tile.
    const double rayon = std::clamp(std::min({m_rayon, l / 2, h / 2}) - 1, 0.0, std::min(l, h) / 2 - 1);
    // A frame round the border, as wide as the glow reaches, and inside the corners' arcs.
    const double dehors = largeurTrait / 2 + largeurHalo - 1;
    const double dedans = std::min({std::max(largeurTrait / 2 + largeurHalo + 1, rayon + 1), l / 2, h / 2});
    const QRectF ext(-dehors, -dehors, l + 2 * dehors, h + 2 * dehors);
    const QRectF in(dedans, dedans, l - 2 * dedans, h - 2 * dedans);
    const QRectF bandes[4] = {QRectF(ext.left(), ext.top(), ext.width(), in.top() - ext.top()),
                              QRectF(ext.left(), in.bottom(), ext.width(), ext.bottom() - in.bottom()),
                              QRectF(ext.left(), in.top(), in.left() - ext.left(), in.height()),
                              QRectF(in.right(), in.top(), ext.right() - in.right(), in.height())};
    QSGGeometry *g = noeud->geometry();
    auto *v = static_cast<SommetComete *>(g->vertexData());
    const QColor a = m_accent.toRgb();
    for (const QRectF &b : bandes)
        for (const QPointF &c : {b.topLeft(), b.topRight(), b.bottomRight(), b.bottomLeft()})
            *v++ = {float(c.x()), float(c.y()), float(c.x()), float(c.y()), float(l / 2), float(h / 2), float(rayon),
                    float(m_phase), a.redF(), a.greenF(), a.blueF(), 1.f};
    noeud->markDirty(QSGNode::DirtyGeometry);
    return noeud;
}
