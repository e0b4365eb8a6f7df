#include "console/HaloBord.h"

#include "console/MasquesBord.h"
#include "console/MateriauConsole.h"
#include "console/TraceCausalite.h"
#include "scenes/LayoutStore.h"
#include "state/AppState.h"
#include "terminals/AnimationCarte.h"
#include "voice/FXVocalBus.h"
#include "voice/VoiceEngine.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGGeometryNode>

#include <cmath>

namespace {

struct SommetBord {
    float x, y;             // where it is drawn
    float px, py, l, h;     // the same point in the glow's coordinates, the glow's size
    float sx, sy, spot, zen;
    float r, g, b, a;       // straight
};

const QSGGeometry::AttributeSet &attributsBord()
{
    static const QSGGeometry::Attribute attributs[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 4, QSGGeometry::FloatType, QSGGeometry::TexCoordAttribute),
        QSGGeometry::Attribute::createWithAttributeType(2, 4, QSGGeometry::FloatType, QSGGeometry::UnknownAttribute),
        QSGGeometry::Attribute::createWithAttributeType(3, 4, QSGGeometry::FloatType, QSGGeometry::ColorAttribute)};
    static const QSGGeometry::AttributeSet jeu = {4, sizeof(SommetBord), attributs};
    return jeu;
}

// The mask stretched to `cible`: its corners and edge bands keep their size, its middle stretches.
void neufParts(QPainter &p, const QImage &masque, const QRectF &cible, int encart)
{
    const double w = cible.width(), h = cible.height();
    const int m = masque.width();
    const double e = std::min({double(encart), w / 2, h / 2});
    const double xs[] = {0, e, w - e, w}, ys[] = {0, e, h - e, h};
    const int us[] = {0, encart, m - encart, m};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            p.drawImage(QRectF(xs[j], ys[i], xs[j + 1] - xs[j], ys[i + 1] - ys[i]), masque,
                        QRectF(us[j], us[i], us[j + 1] - us[j], us[i + 1] - us[i]));
}

} // namespace

HaloBord::HaloBord(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    m_cadence.setInterval(33);
    m_cadence.setSingleShot(true);
    connect(&m_cadence, &QTimer::timeout, this, &HaloBord::lireNiveau);
    connect(this, &QQuickItem::widthChanged, this, [this] { relire(); update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { relire(); update(); });
}

std::optional<QPointF> HaloBord::ancreEcran(const AppState &app)
{
    const FXVocalBus &fx = app.fxVocal();
    if (fx.etatBord() != FXVocalBus::EtatBord::ecoute || !fx.ciblePartielle())
        return std::nullopt;
    const LayoutStore &geo = app.geo();
    const auto it = geo.positions().constFind(*fx.ciblePartielle());
    if (it == geo.positions().cend())
        return std::nullopt;
    return *it * geo.canvasScale() + geo.canvasOffset();
}

double HaloBord::arrondi(double x) { return std::round(x * 10) / 10; }

double HaloBord::ressortSpring() { return AnimationsCarte::ressortQt(0.5, 0.85).spring; }

double HaloBord::ressortDamping() { return AnimationsCarte::ressortQt(0.5, 0.85).damping; }

QObject *HaloBord::appObjet() const { return m_app.data(); }

void HaloBord::setApp(QObject *objet)
{
    auto *app = qobject_cast<AppState *>(objet);
    if (app == m_app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    if (app) {
        connect(&app->fxVocal(), &FXVocalBus::changed, this, &HaloBord::relire);
        connect(&app->geo(), &LayoutStore::positionsChanged, this, &HaloBord::relire);
        connect(&app->geo(), &LayoutStore::cameraChanged, this, &HaloBord::relire);
        if (auto *voix = dynamic_cast<VoiceEngine *>(&app->parole()))
            connect(voix, &VoiceEngine::changed, this, [this] {
                if (!m_cadence.isActive())
                    m_cadence.start();
            });
    }
    relire();
    emit appChanged();
}

void HaloBord::setCouleur(const QColor &c)
{
    if (c == m_couleur)
        return;
    m_couleur = c;
    emit peintureChanged();
    update();
}

void HaloBord::setZen(bool z)
{
    if (z == m_zen)
        return;
    m_zen = z;
    emit peintureChanged();
    update();
}

void HaloBord::setSpot(QPointF p)
{
    if (p == m_spot)
        return;
    m_spot = p;
    emit spotChanged();
    if (m_spotVisible)
        update();
}

void HaloBord::setSpotVisible(bool v)
{
    if (v == m_spotVisible)
        return;
    m_spotVisible = v;
    emit spotChanged();
    update();
}

void HaloBord::relire()
{
    const int etat = m_app ? int(m_app->fxVocal().etatBord()) : 0;
    if (etat != m_etat) {
        m_etat = etat;
        m_niveau = 0;
        emit etatChanged();
        emit niveauChanged();
    }
    const auto ancre =
        m_app ? TraceCausalite::surLeBord(ancreEcran(*m_app), QSizeF(width(), height())) : std::nullopt;
    if (ancre != m_ancre) {
        m_ancre = ancre;
        emit ancreChanged();
    }
}

void HaloBord::lireNiveau()
{
    auto *voix = m_app ? dynamic_cast<VoiceEngine *>(&m_app->parole()) : nullptr;
    if (!voix || m_etat != int(FXVocalBus::EtatBord::ecoute))
        return;
    const double n = arrondi(voix->audioLevel());
    if (std::abs(n - m_niveau) > 0.001) {
        m_niveau = n;
        emit niveauChanged();
    }
}

void HaloBord::paint(QPainter *p)
{
    const QRectF cadre = boundingRect();
    if (cadre.width() <= 1 || cadre.height() <= 1)
        return;
    if (m_zen) {
        QColor c = m_couleur;
        c.setAlphaF(0.55 * c.alphaF());
        p->setPen(QPen(c, 1));
        p->setBrush(Qt::NoBrush);
        p->drawRect(cadre.adjusted(0.5, 0.5, -0.5, -0.5));
        return;
    }
    QImage halo(cadre.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    halo.fill(m_couleur);
    QPainter h(&halo);
    h.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_spotVisible) {
        h.setCompositionMode(QPainter::CompositionMode_Plus);
        h.drawImage(QRectF(m_spot.x() - 210, m_spot.y() - 210, 420, 420), MasquesBord::lobe());
    }
    h.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    neufParts(h, MasquesBord::bord(), QRectF(QPointF(), cadre.size()), MasquesBord::encart);
    h.end();
    p->drawImage(cadre.topLeft(), halo);
}

QSGNode *HaloBord::updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *donnees)
{
    QQuickWindow *w = window();
    if (w && w->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
        return QQuickPaintedItem::updatePaintNode(ancien, donnees);
    const double l = width(), h = height();
    if (!w || l <= 1 || h <= 1) {
        delete ancien;
        return nullptr;
    }
    auto *noeud = static_cast<QSGGeometryNode *>(ancien);
    if (!noeud) {
        noeud = new QSGGeometryNode;
        noeud->setGeometry(new QSGGeometry(attributsBord(), 16, 24, QSGGeometry::UnsignedShortType));
        noeud->geometry()->setDrawingMode(QSGGeometry::DrawTriangles);
        noeud->setFlag(QSGNode::OwnsGeometry);
        noeud->setMaterial(new MateriauConsole(MateriauConsole::Sorte::bord));
        noeud->setFlag(QSGNode::OwnsMaterial);
        quint16 *k = noeud->geometry()->indexDataAsUShort();
        for (quint16 i = 0; i < 16; i += 4)
            for (const quint16 j : {0, 1, 2, 0, 2, 3})
                *k++ = quint16(i + j);
    }
    // The band's depth, or the hairline's (nothing shows deeper in); the strips along the top
    // and bottom run the whole width, those along the sides between them.
    const double e = std::min({m_zen ? 1.0 : double(MasquesBord::profondeur), l / 2, h / 2});
    const QRectF bandes[4] = {QRectF(0, 0, l, e), QRectF(0, h - e, l, e), QRectF(0, e, e, h - 2 * e),
                              QRectF(l - e, e, e, h - 2 * e)};
    const QColor c = m_couleur.toRgb();
    const bool spot = m_spotVisible && !m_zen;
    auto *v = static_cast<SommetBord *>(noeud->geometry()->vertexData());
    for (const QRectF &b : bandes)
        for (const QPointF &p : {b.topLeft(), b.topRight(), b.bottomRight(), b.bottomLeft()})
            *v++ = {float(p.x()), float(p.y()), float(p.x()), float(p.y()), float(l), float(h),
                    float(m_spot.x()), float(m_spot.y()), spot ? 1.f : 0.f, m_zen ? 1.f : 0.f,
                    float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF())};
    noeud->markDirty(QSGNode::DirtyGeometry);
    return noeud;
}
