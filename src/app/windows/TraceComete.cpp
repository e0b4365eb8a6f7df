#include "windows/TraceComete.h"

#include "console/MateriauConsole.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGMaterial>
#include <QSGRenderNode>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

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
    float x, y;   // where it is drawn
    float tx, ty; // the same point, in the tile's coordinates
    float demiL, demiH, rayon, phase;
    float r, g, b, a;
};

const QSGGeometry::AttributeSet &attributsComete()
{
    static const QSGGeometry::Attribute attributs[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType,
                                                        QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 2, QSGGeometry::FloatType,
                                                        QSGGeometry::TexCoordAttribute),
        QSGGeometry::Attribute::createWithAttributeType(2, 4, QSGGeometry::FloatType,
                                                        QSGGeometry::UnknownAttribute),
        QSGGeometry::Attribute::createWithAttributeType(3, 4, QSGGeometry::FloatType,
                                                        QSGGeometry::ColorAttribute)};
    static const QSGGeometry::AttributeSet jeu = {4, sizeof(SommetComete), attributs};
    return jeu;
}

} // namespace

// Under the software renderer: the light as the canvas would paint it, a stroke whose colour
// follows the conic gradient over a blurred glow, but with the costly part done once per size
// on screen. For each pixel round the border its place in the lap (an arctangent), the stroke's
// coverage and the glow's strength are kept; a frame then only looks up two colour tables,
// shifted by the phase. Every comet turns in step, so the cards of one size and accent share
// one painting a frame. Only four strips along the border are drawn, not the card's whole frame.
namespace {

constexpr int pasTour = 2048;   // steps in one lap of the gradient
constexpr double margeHalo = 8; // how far past the tile's edge the glow is drawn
constexpr double flouHalo = 7;  // the glow's blur, as a canvas shadow's

// A comet's pixels at one size on screen: for each strip, its place in the padded picture and,
// per pixel, the place in the lap (bits 0-15), the stroke's coverage (16-23) and the glow's (24-31).
struct Gabarit {
    struct Bande {
        QRect zone;
        std::vector<quint32> points;
    };
    QSize taille;
    std::array<Bande, 4> bandes;
};

struct CleGabarit {
    int l, h, rayon, echelleX, echelleY;
    bool operator==(const CleGabarit &) const = default;
};

// A box blur of width 2r + 1, three times, along one line of n values a pas apart, zero beyond.
void flouLigne(float *v, int n, std::ptrdiff_t pas, int r, std::vector<float> &tampon)
{
    tampon.resize(size_t(n));
    const float k = 1.f / float(2 * r + 1);
    for (int passe = 0; passe < 3; ++passe) {
        for (int i = 0; i < n; ++i)
            tampon[size_t(i)] = v[i * pas];
        float somme = 0;
        for (int i = 0; i < std::min(r, n); ++i)
            somme += tampon[size_t(i)];
        for (int i = 0; i < n; ++i) {
            if (i + r < n)
                somme += tampon[size_t(i + r)];
            if (i - r - 1 >= 0)
                somme -= tampon[size_t(i - r - 1)];
            v[i * pas] = somme * k;
        }
    }
}

std::shared_ptr<const Gabarit> construireGabarit(double l, double h, double rayon, double ex, double ey)
{
    auto g = std::make_shared<Gabarit>();
    const QSize taille(std::max(1, int(std::lround((l + 2 * margeHalo) * ex))),
                       std::max(1, int(std::lround((h + 2 * margeHalo) * ey))));
    g->taille = taille;
    const double sx = taille.width() / (l + 2 * margeHalo), sy = taille.height() / (h + 2 * margeHalo);

    // The stroke, antialiased, as the canvas strokes it.
    QImage trait(taille, QImage::Format_ARGB32_Premultiplied);
    trait.fill(Qt::transparent);
    {
        QPainter p(&trait);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(sx, sy);
        p.translate(margeHalo, margeHalo);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        const double r = std::max(0.0, std::min({rayon, l / 2, h / 2}) - 1);
        p.drawRoundedRect(QRectF(1, 1, l - 2, h - 2), r, r);
    }
    // Its shadow, blurred beyond the picture's edge and cut back to it.
    const int flou = std::max(1, int(std::lround(flouHalo / 2 * std::sqrt(sx * sy))));
    const int bord = 3 * flou;
    const int lf = taille.width() + 2 * bord, hf = taille.height() + 2 * bord;
    std::vector<float> ombre(size_t(lf) * size_t(hf), 0.f);
    for (int y = 0; y < taille.height(); ++y) {
        const auto *ligne = reinterpret_cast<const QRgb *>(trait.constScanLine(y));
        for (int x = 0; x < taille.width(); ++x)
            ombre[size_t(y + bord) * size_t(lf) + size_t(x + bord)] = float(qAlpha(ligne[x])) / 255.f;
    }
    std::vector<float> tampon;
    for (int y = 0; y < hf; ++y)
        flouLigne(ombre.data() + size_t(y) * size_t(lf), lf, 1, flou, tampon);
    for (int x = 0; x < lf; ++x)
        flouLigne(ombre.data() + x, hf, lf, flou, tampon);

    // Past the stroke and the blur's reach, nothing: the strips hold the rest. The corners'
    // arcs reach further in than the straight edges.
    const double r = std::max(0.0, std::min({rayon, l / 2, h / 2}) - 1);
    const int portee = 3 * flou + 2;
    const int dx = int(std::ceil((margeHalo + 2) * sx)) + portee;
    const int dy = int(std::ceil((margeHalo + 2) * sy)) + portee;
    const int coinY = int(std::ceil((margeHalo + 1 + r) * sy)) + portee + 1;
    const int W = taille.width(), H = taille.height();
    const int haut = std::min({std::max(dy, coinY), H / 2 + 1, H});
    const int bas = std::max(haut, H - std::max(dy, coinY));
    const int gauche = std::min(dx, W / 2 + 1), droite = std::max(gauche, W - dx);
    const QRect zones[4] = {QRect(0, 0, W, haut), QRect(0, bas, W, H - bas),
                            QRect(0, haut, gauche, bas - haut), QRect(droite, haut, W - droite, bas - haut)};
    const double cx = W / 2.0, cy = H / 2.0;
    for (int i = 0; i < 4; ++i) {
        Gabarit::Bande &b = g->bandes[size_t(i)];
        b.zone = zones[i];
        if (b.zone.isEmpty())
            continue;
        b.points.resize(size_t(b.zone.width()) * size_t(b.zone.height()));
        quint32 *p = b.points.data();
        for (int y = b.zone.top(); y <= b.zone.bottom(); ++y) {
            const auto *ligne = reinterpret_cast<const QRgb *>(trait.constScanLine(y));
            for (int x = b.zone.left(); x <= b.zone.right(); ++x) {
                const double s = qAlpha(ligne[x]) / 255.0;
                const double flouV = ombre[size_t(y + bord) * size_t(lf) + size_t(x + bord)];
                // The canvas's halo: the white shadow under the white stroke, the stroke cut out.
                const double halo = (s + (1 - s) * flouV) * (1 - s);
                const double angle = std::atan2(y + 0.5 - cy, x + 0.5 - cx) / (2 * M_PI);
                const auto place =
                    quint32(std::lround((angle - std::floor(angle)) * pasTour)) & (pasTour - 1);
                *p++ = place | quint32(qAlpha(ligne[x])) << 16 |
                       quint32(std::clamp(std::lround(halo * 255), 0L, 255L)) << 24;
            }
        }
    }
    return g;
}

std::shared_ptr<const Gabarit> gabarit(double l, double h, double rayon, double ex, double ey)
{
    static std::vector<std::pair<CleGabarit, std::shared_ptr<const Gabarit>>> recents;
    const CleGabarit cle{int(std::lround(l * 16)), int(std::lround(h * 16)), int(std::lround(rayon * 16)),
                         int(std::lround(ex * 1024)), int(std::lround(ey * 1024))};
    const auto vu =
        std::find_if(recents.begin(), recents.end(), [&](const auto &e) { return e.first == cle; });
    if (vu != recents.end()) {
        std::rotate(recents.begin(), vu, vu + 1);
        return recents.front().second;
    }
    if (recents.size() >= 8)
        recents.pop_back();
    recents.insert(recents.begin(), {cle, construireGabarit(l, h, rayon, ex, ey)});
    return recents.front().second;
}

// The gradient's colours round one lap, premultiplied: the stroke's, and the glow's (the accent
// at 45 % of the stroke's opacity there).
struct Teintes {
    QRgb accent;
    std::vector<quint32> trait, lueur;
};

const Teintes &teintes(const QColor &couleur)
{
    static std::vector<std::shared_ptr<Teintes>> recents;
    const QRgb accent = couleur.rgba();
    const auto vu =
        std::find_if(recents.begin(), recents.end(), [&](const auto &t) { return t->accent == accent; });
    if (vu != recents.end())
        return **vu;
    if (recents.size() >= 8)
        recents.erase(recents.begin());
    auto t = std::make_shared<Teintes>();
    t->accent = accent;
    t->trait.resize(pasTour);
    t->lueur.resize(pasTour);
    const QColor a = couleur.toRgb();
    struct Arret {
        double place;
        double r, g, b, opacite;
    };
    const Arret arrets[] = {
        {0, a.redF(), a.greenF(), a.blueF(), 0},       {0.55, a.redF(), a.greenF(), a.blueF(), 0.12},
        {0.82, a.redF(), a.greenF(), a.blueF(), 0.95}, {0.86, 1, 1, 1, 0.95},
        {0.92, a.redF(), a.greenF(), a.blueF(), 0},    {1, a.redF(), a.greenF(), a.blueF(), 0}};
    const auto octet = [](double v) { return uint(std::clamp(std::lround(v * 255), 0L, 255L)); };
    for (int i = 0; i < pasTour; ++i) {
        const double place = double(i) / pasTour;
        size_t k = 1;
        while (k + 1 < std::size(arrets) && place > arrets[k].place)
            ++k;
        const Arret &d = arrets[k - 1], &f = arrets[k];
        const double u = std::clamp((place - d.place) / (f.place - d.place), 0.0, 1.0);
        const auto mele = [&](double x, double y) { return x + (y - x) * u; };
        const double o = mele(d.opacite, f.opacite);
        t->trait[size_t(i)] = qRgba(int(octet(mele(d.r * d.opacite, f.r * f.opacite))),
                                    int(octet(mele(d.g * d.opacite, f.g * f.opacite))),
                                    int(octet(mele(d.b * d.opacite, f.b * f.opacite))), int(octet(o)));
        const double ol = 0.45 * o;
        t->lueur[size_t(i)] = qRgba(int(octet(a.redF() * ol)), int(octet(a.greenF() * ol)),
                                    int(octet(a.blueF() * ol)), int(octet(ol)));
    }
    recents.push_back(std::move(t));
    return *recents.back();
}

// Each of the four channels times a / 255.
inline quint32 fois(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}

// The four strips of one comet at one phase, shared by every comet of that size and accent.
struct Peinture {
    QRgb accent;
    int phase;
    double dpr;
    std::array<QImage, 4> images;
};

const Peinture &peinture(const std::shared_ptr<const Gabarit> &g, const QColor &accent, double phase,
                         double dpr)
{
    static std::vector<std::pair<std::shared_ptr<const Gabarit>, Peinture>> recents;
    const int p = int(std::lround((phase - std::floor(phase)) * pasTour)) & (pasTour - 1);
    const QRgb a = accent.rgba();
    for (auto &[gab, pe] : recents)
        if (gab == g && pe.accent == a && pe.phase == p && pe.dpr == dpr)
            return pe;
    if (recents.size() >= 16)
        recents.erase(recents.begin());
    const Teintes &t = teintes(accent);
    Peinture pe{a, p, dpr, {}};
    for (size_t i = 0; i < 4; ++i) {
        const Gabarit::Bande &b = g->bandes[i];
        if (b.zone.isEmpty())
            continue;
        QImage image(b.zone.size(), QImage::Format_ARGB32_Premultiplied);
        const quint32 *point = b.points.data();
        for (int y = 0; y < image.height(); ++y) {
            auto *ligne = reinterpret_cast<quint32 *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const quint32 v = *point++;
                const quint32 s = (v >> 16) & 0xff, h = v >> 24;
                if ((s | h) == 0) {
                    ligne[x] = 0;
                    continue;
                }
                // Where the phase puts this pixel in the gradient.
                const quint32 k = ((v & 0xffff) - quint32(p)) & (pasTour - 1);
                const quint32 lueur = h ? fois(t.lueur[k], h) : 0;
                if (!s) {
                    ligne[x] = lueur;
                    continue;
                }
                const quint32 trait = fois(t.trait[k], s);
                ligne[x] = trait + fois(lueur, 255 - (trait >> 24));
            }
        }
        image.setDevicePixelRatio(dpr);
        pe.images[i] = std::move(image);
    }
    recents.emplace_back(g, std::move(pe));
    return recents.back().second;
}

// The four strips, drawn by the software renderer's painter. What it repaints for them is one
// rectangle, the comet's whole frame: the strips' own four made of each card a patchwork, every
// node beneath then drawn piece by piece, and sixteen busy cards took longer a frame.
class NoeudComete : public QSGRenderNode {
public:
    void poser(QQuickWindow *fenetre, const std::array<QImage, 4> &images, const std::array<QRectF, 4> &zones,
               const QRectF &cadre)
    {
        m_fenetre = fenetre;
        m_images = images;
        m_zones = zones;
        m_cadre = cadre;
        markDirty(QSGNode::DirtyMaterial);
    }
    void render(const RenderState *etat) override
    {
        if (!m_fenetre)
            return;
        auto *p = static_cast<QPainter *>(
            m_fenetre->rendererInterface()->getResource(m_fenetre, QSGRendererInterface::PainterResource));
        if (!p)
            return;
        p->save();
        p->resetTransform();
        p->setOpacity(inheritedOpacity());
        const QTransform t = matrix()->toTransform();
        // Qt's raster engine copies an image straight under a clip of one rectangle; under a
        // clip of several it goes span by span and hands the larger blends to its thread pool,
        // whose waking costs more than the copy. So one rectangle of the clip at a time.
        const QRegion *coupe = etat->clipRegion();
        if (!coupe || coupe->isEmpty()) {
            peindre(p, t, QRectF());
        } else {
            for (const QRect &r : *coupe) {
                p->setClipRect(r);
                peindre(p, t, r);
            }
        }
        p->restore();
    }
    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return m_cadre; }

private:
    // The strips that reach into `dans` (anywhere when empty).
    void peindre(QPainter *p, const QTransform &t, const QRectF &dans) const
    {
        for (size_t i = 0; i < 4; ++i) {
            const QImage &image = m_images[i];
            if (image.isNull())
                continue;
            const QRectF cible = t.mapRect(m_zones[i]);
            if (!dans.isEmpty() && !cible.intersects(dans))
                continue;
            const QSizeF vue = image.deviceIndependentSize();
            const double dpr = image.devicePixelRatio();
            // Painted at the size it is shown (its pixels were made for this scale, the size
            // rounded to whole pixels): a plain copy. Between a zoom and the comet's next tick
            // it is stretched.
            if (t.type() <= QTransform::TxScale && std::abs(cible.width() - vue.width()) < 1 / dpr &&
                std::abs(cible.height() - vue.height()) < 1 / dpr) {
                p->setTransform(QTransform());
                p->drawImage(QPointF(std::round(cible.x() * dpr) / dpr, std::round(cible.y() * dpr) / dpr),
                             image);
            } else {
                p->setTransform(t);
                p->setRenderHint(QPainter::SmoothPixmapTransform);
                p->drawImage(m_zones[i], image);
            }
        }
    }

    QQuickWindow *m_fenetre = nullptr;
    std::array<QImage, 4> m_images;
    std::array<QRectF, 4> m_zones;
    QRectF m_cadre;
};

QSGNode *noeudLogiciel(QSGNode *ancien, QQuickItem *item, const QColor &accent, double rayon, double phase)
{
    QQuickWindow *w = item->window();
    const double l = item->width(), h = item->height();
    const double dpr = w->effectiveDevicePixelRatio();
    const QRectF vue = item->mapRectToScene(QRectF(0, 0, l, h));
    const double ex = vue.width() / l * dpr, ey = vue.height() / h * dpr;
    if (ex <= 0 || ey <= 0) {
        delete ancien;
        return nullptr;
    }
    auto *noeud = static_cast<NoeudComete *>(ancien);
    if (!noeud)
        noeud = new NoeudComete;
    const auto g = gabarit(l, h, rayon, ex, ey);
    const Peinture &pe = peinture(g, accent, phase, dpr);
    const double sx = g->taille.width() / (l + 2 * margeHalo), sy = g->taille.height() / (h + 2 * margeHalo);
    std::array<QRectF, 4> zones;
    for (size_t i = 0; i < 4; ++i) {
        const QRect z = g->bandes[i].zone;
        zones[i] = QRectF(z.x() / sx - margeHalo, z.y() / sy - margeHalo, z.width() / sx, z.height() / sy);
    }
    noeud->poser(w, pe.images, zones, QRectF(-margeHalo, -margeHalo, l + 2 * margeHalo, h + 2 * margeHalo));
    return noeud;
}

} // namespace

QSGNode *TraceComete::updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *)
{
    QQuickWindow *w = window();
    const double l = width(), h = height();
    if (!w || l < 3 || h < 3) {
        delete ancien;
        return nullptr;
    }
    const bool logiciel = w->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    // The node of the other road, after a move to a window of the other renderer.
    if (ancien && (ancien->type() == QSGNode::GeometryNodeType) == logiciel) {
        delete ancien;
        ancien = nullptr;
    }
    if (logiciel)
        return noeudLogiciel(ancien, this, m_accent, m_rayon, m_phase);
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
            *v++ = {float(c.x()), float(c.y()),   float(c.x()), float(c.y()), float(l / 2), float(h / 2),
                    float(rayon), float(m_phase), a.redF(),     a.greenF(),   a.blueF(),    1.f};
    noeud->markDirty(QSGNode::DirtyGeometry);
    return noeud;
}
