#include "canvas/ChantierCartes.h"

#include "scenes/LayoutStore.h"

#include <QLineF>

#include <algorithm>
#include <limits>

namespace {

// How far the view's middle moves before the waiting cards are ordered anew.
constexpr double ecartAvantNouveauTri = 200;

} // namespace

ChantierCartes::ChantierCartes(QObject *parent) : QObject(parent)
{
    m_suivante.setSingleShot(true);
    m_suivante.setInterval(0);
    connect(&m_suivante, &QTimer::timeout, this, &ChantierCartes::tranche);
}

void ChantierCartes::setMonde(QQuickItem *monde)
{
    if (m_monde == monde)
        return;
    m_monde = monde;
    m_triee = false;
    emit mondeChanged();
}

QObject *ChantierCartes::geoObjet() const { return m_geo; }

void ChantierCartes::setGeo(QObject *geo)
{
    LayoutStore *store = qobject_cast<LayoutStore *>(geo);
    if (m_geo == store)
        return;
    if (m_geo)
        disconnect(m_geo, nullptr, this, nullptr);
    m_geo = store;
    m_triee = false;
    if (store)
        connect(store, &LayoutStore::positionsChanged, this, [this] { m_triee = false; });
    emit geoChanged();
}

void ChantierCartes::inscrire(QObject *chargeur, const QString &noeudId)
{
    if (!chargeur)
        return;
    m_file.append({chargeur, noeudId});
    m_triee = false;
    m_suivante.start();
}

void ChantierCartes::tranche()
{
    // While the rest of the loop is slow (a large scene takes long to draw), a slice may take
    // up to half of what the loop took since the last one: the cards keep coming at a third of
    // the thread instead of a trickle, and nothing else waits much longer than it already does.
    const std::chrono::milliseconds ailleurs(m_finTranche.isValid() ? m_finTranche.elapsed() : 0);
    const auto part = std::clamp(ailleurs / 2, partParTranche, partMaximale);
    QElapsedTimer duree;
    duree.start();
    if (const auto centre = centreVu();
        centre && (!m_triee || QLineF(*centre, m_centreDuTri).length() > ecartAvantNouveauTri))
        trier(*centre);
    while (!m_file.isEmpty()) {
        const Attente a = m_file.takeLast();
        if (a.chargeur)
            a.chargeur->setProperty("active", true);
        if (std::chrono::nanoseconds(duree.nsecsElapsed()) >= part)
            break;
    }
    if (m_file.isEmpty()) {
        m_finTranche.invalidate();
    } else {
        m_suivante.start();
        m_finTranche.start();
    }
}

std::optional<QPointF> ChantierCartes::centreVu() const
{
    if (!m_monde)
        return std::nullopt;
    QQuickItem *vue = m_monde->parentItem();
    if (!vue || vue->width() <= 0 || vue->height() <= 0)
        return std::nullopt;
    return m_monde->mapFromItem(vue, QPointF(vue->width() / 2, vue->height() / 2));
}

void ChantierCartes::trier(QPointF centre)
{
    m_triee = true;
    m_centreDuTri = centre;
    if (!m_geo)
        return;
    // A node not placed yet counts as the farthest.
    const auto distance = [&](const Attente &a) {
        const auto p = m_geo->position(a.noeudId);
        if (!p)
            return std::numeric_limits<double>::max();
        const QPointF d = *p - centre;
        return QPointF::dotProduct(d, d);
    };
    QList<std::pair<double, Attente>> mesurees;
    mesurees.reserve(m_file.size());
    for (Attente &a : m_file)
        if (a.chargeur) // a note gone before its card was built
            mesurees.append({distance(a), std::move(a)});
    std::ranges::stable_sort(mesurees, std::ranges::greater{}, &std::pair<double, Attente>::first);
    m_file.clear();
    for (auto &[d, a] : mesurees)
        m_file.append(std::move(a));
}
