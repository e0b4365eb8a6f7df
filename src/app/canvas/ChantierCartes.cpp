#include "canvas/ChantierCartes.h"

#include "canvas/KindNoeud.h"
#include "scenes/LayoutStore.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QString versTexte(int forme)
{
    switch (forme) {
    case 1:
        return QStringLiteral("vignette");
    case 2:
        return QStringLiteral("pastille");
    case 3:
        return QStringLiteral("carte");
    default:
        return QString();
    }
}

} // namespace

ChantierCartes::ChantierCartes(QObject *parent) : QObject(parent)
{
    m_evaluation.setSingleShot(true);
    m_evaluation.setInterval(0);
    connect(&m_evaluation, &QTimer::timeout, this, &ChantierCartes::evaluer);
    m_suivante.setSingleShot(true);
    m_suivante.setInterval(0);
    connect(&m_suivante, &QTimer::timeout, this, &ChantierCartes::tranche);
}

void ChantierCartes::setMonde(QQuickItem *monde)
{
    if (m_monde == monde)
        return;
    m_monde = monde;
    emit mondeChanged();
}

QObject *ChantierCartes::geoObjet() const
{
    return m_geo;
}

void ChantierCartes::setGeo(QObject *geo)
{
    LayoutStore *store = qobject_cast<LayoutStore *>(geo);
    if (m_geo == store)
        return;
    if (m_geo)
        disconnect(m_geo, nullptr, this, nullptr);
    m_geo = store;
    if (store) {
        // A change that names the nodes it touched (one note added, one moved) has only those
        // weighed again; any other, every node.
        const auto changes = [this, store] {
            const std::optional<QStringList> &touches = store->touches();
            if (touches && m_vuEvalue) {
                for (const QString &id : *touches)
                    if (m_noeuds.contains(id))
                        m_aRevoir.insert(id);
            } else {
                m_vuEvalue.reset();
            }
            demanderEvaluation();
        };
        connect(store, &LayoutStore::positionsChanged, this, changes);
        connect(store, &LayoutStore::sizesChanged, this, changes);
    }
    m_vuEvalue.reset();
    demanderEvaluation();
    emit geoChanged();
}

void ChantierCartes::setVu(QRectF vu)
{
    if (m_vu == vu)
        return;
    m_vu = vu;
    demanderEvaluation();
    emit vuChanged();
}

void ChantierCartes::setEchelle(double echelle)
{
    if (m_echelle == echelle)
        return;
    m_echelle = echelle;
    demanderEvaluation();
    emit vuChanged();
}

void ChantierCartes::inscrire(QObject *chargeur, const QString &noeudId)
{
    if (!chargeur)
        return;
    m_noeuds.insert(noeudId, {chargeur, Forme::aucune, {}});
    // A delegate the list dropped takes its entry along, unless a newer one holds the id.
    connect(chargeur, &QObject::destroyed, this, [this, noeudId](QObject *parti) {
        const auto it = m_noeuds.find(noeudId);
        if (it != m_noeuds.end() && (!it->chargeur || it->chargeur == parti))
            m_noeuds.erase(it);
    });
    if (m_vuEvalue)
        m_aRevoir.insert(noeudId);
    demanderEvaluation();
}

void ChantierCartes::empiler(QQuickItem *chargeur, QQuickItem *voisin, bool dessous)
{
    if (!chargeur || !voisin || chargeur == voisin || chargeur->parentItem() != voisin->parentItem())
        return;
    if (dessous)
        chargeur->stackBefore(voisin);
    else
        chargeur->stackAfter(voisin);
}

QRectF ChantierCartes::cadre(const QString &noeudId) const
{
    const auto it = m_noeuds.constFind(noeudId);
    if (it == m_noeuds.cend() || (it->forme != Forme::vignette && it->forme != Forme::pastille))
        return {};
    return it->cadre;
}

int ChantierCartes::nombre(const QString &forme) const
{
    return int(std::count_if(m_noeuds.cbegin(), m_noeuds.cend(),
                             [&](const Noeud &n) { return versTexte(int(n.forme)) == forme; }));
}

bool ChantierCartes::auRepos() const
{
    return m_file.isEmpty() && !m_evaluation.isActive() && !m_suivante.isActive();
}

void ChantierCartes::demanderEvaluation()
{
    if (!m_evaluation.isActive())
        m_evaluation.start();
}

std::optional<QRectF> ChantierCartes::cadreDe(const QString &noeudId) const
{
    const auto p = m_geo->position(noeudId);
    if (!p)
        return std::nullopt;
    const QSizeF t = m_geo->size(noeudId).value_or(
        KindsNoeud::tailleSouhaitee(KindsNoeud::pour(noeudId).value_or(KindNoeud::note)));
    return QRectF(p->x() - t.width() / 2, p->y() - t.height() / 2, t.width(), t.height());
}

QRectF ChantierCartes::vuDuMonde() const
{
    // What the view shows of the world, through the world's own transform when there is one:
    // `vu` tells when it changes.
    if (m_monde) {
        if (const QQuickItem *vue = m_monde->parentItem(); vue && vue->width() > 0 && vue->height() > 0)
            return QRectF(m_monde->mapFromItem(vue, QPointF(0, 0)),
                          m_monde->mapFromItem(vue, QPointF(vue->width(), vue->height())))
                .normalized();
    }
    return m_vu;
}

void ChantierCartes::evaluer()
{
    const QRectF vu = vuDuMonde();
    if (!m_geo || !vu.isValid() || m_echelle <= 0)
        return;
    m_palier = PaliersCanvas::choisir(m_echelle, m_palier, ReglagePalier::actif());
    // The margin built around the view is a quarter of it on every side: a camera still within
    // an eighth of it, at about the same scale and tier, finds every card it shows already there,
    // and only the nodes changed since are weighed, against the view they were all weighed for.
    if (m_vuEvalue && m_palier == m_palierEvalue) {
        const QRectF &avant = *m_vuEvalue;
        const double dx = avant.width() / 8, dy = avant.height() / 8;
        const double rapport = vu.width() / avant.width();
        if (rapport > 0.8 && rapport < 1.25 && avant.adjusted(-dx, -dy, dx, dy).contains(vu)) {
            if (m_aRevoir.isEmpty())
                return;
            const QSet<QString> ids = std::exchange(m_aRevoir, {});
            m_file.removeIf([&ids](const Changement &c) { return ids.contains(c.noeudId); });
            for (const QString &id : ids)
                if (const auto it = m_noeuds.find(id); it != m_noeuds.end())
                    peser(it, avant);
            trier(vu.center());
            if (!m_file.isEmpty())
                m_suivante.start();
            return;
        }
    }
    m_vuEvalue = vu;
    m_palierEvalue = m_palier;
    m_aRevoir.clear();
    m_file.clear();
    for (auto it = m_noeuds.begin(); it != m_noeuds.end(); ++it)
        peser(it, vu);
    trier(vu.center());
    if (!m_file.isEmpty())
        m_suivante.start();
}

void ChantierCartes::peser(QHash<QString, Noeud>::iterator it, const QRectF &vu)
{
    Noeud &n = *it;
    if (!n.chargeur)
        return;
    const double w = vu.width(), h = vu.height();
    const QRectF proche = vu.adjusted(-w / 4, -h / 4, w / 4, h / 4);
    const QRectF garde = vu.adjusted(-w / 2, -h / 2, w / 2, h / 2);
    const Forme vue = m_palier == PalierCanvas::terminal   ? Forme::carte
                      : m_palier == PalierCanvas::vignette ? Forme::vignette
                                                           : Forme::pastille;
    const std::optional<QRectF> cadre = cadreDe(it.key());
    // Built near the view, kept in a wider margin (so a card does not come and go at one
    // edge), let go beyond it or when the zoom tier wants the other form.
    Forme voulue = Forme::aucune;
    if (cadre && (cadre->intersects(proche) || (n.forme == vue && cadre->intersects(garde))))
        voulue = vue;
    if (voulue == n.forme) {
        // A face follows its node here; a card follows it by itself.
        if (voulue != Forme::aucune && voulue != Forme::carte && *cadre != n.cadre)
            appliquer(n, voulue, *cadre);
        return;
    }
    m_file.append({it.key(), voulue, cadre ? cadre->center() : QPointF(1e9, 1e9)});
}

void ChantierCartes::trier(QPointF centre)
{
    m_centreDuTri = centre;
    // What goes is let go first: it frees memory and costs little.
    const auto distance = [centre](const Changement &c) {
        if (c.forme == Forme::aucune)
            return -1.0;
        const QPointF d = c.centre - centre;
        return QPointF::dotProduct(d, d);
    };
    QList<std::pair<double, Changement>> mesures;
    mesures.reserve(m_file.size());
    for (Changement &c : m_file)
        mesures.append({distance(c), std::move(c)});
    std::ranges::stable_sort(mesures, std::ranges::greater{}, &std::pair<double, Changement>::first);
    m_file.clear();
    for (auto &[d, c] : mesures)
        m_file.append(std::move(c));
}

void ChantierCartes::appliquer(Noeud &n, Forme forme, const QRectF &cadre)
{
    const bool face = forme == Forme::vignette || forme == Forme::pastille;
    const bool nouvelleForme = forme != n.forme;
    const bool taille = cadre.size() != n.cadre.size();
    // Kept here, not written to the loader: a rectangle written to a QML property is a new
    // object on the script heap, and thousands of faces moving at each added note made the
    // script engine collect its garbage every few seconds, holding the thread for tens of ms.
    if (face)
        n.cadre = cadre;
    if (nouvelleForme) {
        n.forme = forme;
        n.chargeur->setProperty("forme", versTexte(int(forme)));
    }
    if (!face)
        return;
    // The face is placed here rather than by bindings: when the grid takes another shape, every
    // note moves at once, and thousands of bindings cost a frame. Its size, and the measures
    // drawn from it, change only when the node's does.
    auto *item = qobject_cast<QQuickItem *>(n.chargeur->property("item").value<QObject *>());
    if (!item)
        return;
    if (nouvelleForme || taille)
        item->setProperty("taille", cadre.size());
    item->setPosition(cadre.topLeft());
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
    // Nodes that moved since the changes were decided are weighed again first.
    if (m_evaluation.isActive()) {
        m_evaluation.stop();
        evaluer();
    }
    // The camera may have moved since the order was made: the nearest to where it is now first.
    if (const QRectF vu = vuDuMonde(); vu.isValid() && vu.center() != m_centreDuTri)
        trier(vu.center());
    while (!m_file.isEmpty()) {
        const Changement c = m_file.takeLast();
        const auto it = m_noeuds.find(c.noeudId);
        if (it == m_noeuds.end() || !it->chargeur)
            continue;
        // The node may have moved since the change was decided: a face takes where it is now.
        const std::optional<QRectF> cadre = m_geo ? cadreDe(c.noeudId) : std::nullopt;
        if (c.forme != Forme::aucune && c.forme != Forme::carte && !cadre)
            continue;
        appliquer(*it, c.forme, cadre.value_or(QRectF()));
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
