#include "canvas/RevealBord.h"

#include "canvas/Choregraphe.h"
#include "scenes/CadrageCanvas.h"
#include "scenes/LayoutStore.h"
#include "state/AppState.h"
#include "windows/FenetresStore.h"

#include <QRectF>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace RevealBord {

QString toRaw(Bord bord)
{
    switch (bord) {
    case Bord::haut:
        return QStringLiteral("haut");
    case Bord::bas:
        return QStringLiteral("bas");
    case Bord::gauche:
        return QStringLiteral("gauche");
    case Bord::droite:
        break;
    }
    return QStringLiteral("droite");
}

QList<Rappel> rappels(const QStringList &candidats, const QHash<QString, QPointF> &centres,
                      const std::function<QSizeF(const QString &)> &tailleMonde, const Camera &camera)
{
    const double W = camera.viewport.width(), H = camera.viewport.height(), s = camera.echelle;
    QList<Rappel> liste;
    if (W <= 1 || H <= 1 || !(s > 0) || candidats.isEmpty())
        return liste;
    const QRectF vue(0, 0, W, H);
    QSet<QString> vus;
    for (const QString &id : candidats) {
        if (vus.contains(id))
            continue;
        vus.insert(id);
        const auto centre = centres.constFind(id);
        if (centre == centres.cend())
            continue;
        const QSizeF t = tailleMonde(id);
        const QRectF ecran(camera.decalage.x() + s * (centre->x() - t.width() / 2),
                           camera.decalage.y() + s * (centre->y() - t.height() / 2), s * t.width(), s * t.height());
        // Any overlap counts, even by a node of zero width (which QRectF::intersects refuses).
        if (ecran.left() < vue.right() && ecran.right() > vue.left() && ecran.top() < vue.bottom()
            && ecran.bottom() > vue.top())
            continue;
        const QPointF m = ecran.center();
        const QPointF a(std::min(W - retrait, std::max(retrait, m.x())), std::min(H - retrait, std::max(retrait, m.y())));
        const double dx = m.x() - a.x(), dy = m.y() - a.y();
        Bord bord;
        if (std::abs(dy) <= std::abs(dx))
            bord = dx < 0 ? Bord::gauche : Bord::droite;
        else
            bord = dy < 0 ? Bord::haut : Bord::bas;
        liste.append({id, bord, a});
    }
    return liste;
}

QList<Rappel> rappels(const AppState &app)
{
    const Choregraphe &choreo = app.choregraphe();
    const LayoutStore &geo = app.geo();
    return rappels(choreo.choreoVisibleCardIds() + app.fenetres().idsOrdonnes(), geo.positions(),
                   [&choreo](const QString &id) { return choreo.choreoWorldSize(id); },
                   {choreo.viewport(), geo.canvasOffset(), geo.canvasScale()});
}

} // namespace RevealBord

ModeleRappelsBord::ModeleRappelsBord(QObject *parent) : QAbstractListModel(parent) {}

QObject *ModeleRappelsBord::appObjet() const { return m_app; }

void ModeleRappelsBord::setApp(QObject *objet)
{
    auto *app = qobject_cast<AppState *>(objet);
    if (app == m_app)
        return;
    for (const auto &lien : std::as_const(m_liens))
        disconnect(lien);
    m_liens.clear();
    m_app = app;
    if (app) {
        const auto refaire = [this] { recalculer(); };
        LayoutStore &geo = app->geo();
        m_liens << connect(&geo, &LayoutStore::cameraChanged, this, refaire)
                << connect(&geo, &LayoutStore::positionsChanged, this, refaire)
                << connect(&geo, &LayoutStore::sizesChanged, this, refaire)
                << connect(&app->fenetres(), &FenetresStore::ordreChanged, this, refaire)
                << connect(&app->fenetres(), &FenetresStore::fenetresChanged, this, refaire)
                << connect(&app->choregraphe(), &Choregraphe::viewportMisAJour, this, refaire);
    }
    recalculer();
    emit appChanged();
}

void ModeleRappelsBord::amener(const QString &id)
{
    if (m_app)
        CadrageCanvas::amenerAuRegard(*m_app, id);
}

// Rows of nodes back in view go, rows of nodes still out move, and new ones join at the end.
void ModeleRappelsBord::recalculer()
{
    const QList<RevealBord::Rappel> liste = m_app ? RevealBord::rappels(*m_app) : QList<RevealBord::Rappel>();
    QHash<QString, RevealBord::Rappel> parId;
    for (const RevealBord::Rappel &r : liste)
        parId.insert(r.id, r);
    for (int i = int(m_rappels.size()) - 1; i >= 0; --i) {
        if (parId.contains(m_rappels[i].id))
            continue;
        beginRemoveRows({}, i, i);
        m_rappels.removeAt(i);
        endRemoveRows();
    }
    for (int i = 0; i < m_rappels.size(); ++i) {
        const RevealBord::Rappel r = parId.take(m_rappels[i].id);
        if (r == m_rappels[i])
            continue;
        m_rappels[i] = r;
        emit dataChanged(index(i), index(i));
    }
    for (const RevealBord::Rappel &r : liste) {
        if (!parId.contains(r.id))
            continue;
        beginInsertRows({}, int(m_rappels.size()), int(m_rappels.size()));
        m_rappels.append(r);
        endInsertRows();
    }
}

int ModeleRappelsBord::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rappels.size());
}

QVariant ModeleRappelsBord::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rappels.size())
        return {};
    const RevealBord::Rappel &r = m_rappels.at(index.row());
    switch (role) {
    case IdRole:
        return r.id;
    case BordRole:
        return RevealBord::toRaw(r.bord);
    case XRole:
        return r.ancre.x();
    case YRole:
        return r.ancre.y();
    default:
        return {};
    }
}

QHash<int, QByteArray> ModeleRappelsBord::roleNames() const
{
    return {{IdRole, "identifiant"}, {BordRole, "bord"}, {XRole, "ax"}, {YRole, "ay"}};
}
