#include "windows/ModeleMiniCarte.h"

#include "canvas/Choregraphe.h"
#include "canvas/TaillesCartes.h"
#include "drawing/StoreDessin.h"
#include "scenes/LayoutStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "windows/FenetresStore.h"
#include "windows/StageFenetres.h"

ModeleMiniCarte::ModeleMiniCarte(QObject *parent) : QObject(parent)
{
    dessins = [] { return StoreDessin::partage().cadres(); };
}

ModeleMiniCarte::~ModeleMiniCarte() = default;

QObject *ModeleMiniCarte::appObjet() const
{
    return m_app.data();
}

void ModeleMiniCarte::setAppObjet(QObject *app)
{
    setApp(qobject_cast<AppState *>(app));
}

void ModeleMiniCarte::setApp(AppState *app)
{
    if (m_app == app)
        return;
    for (const auto &c : m_connexions)
        disconnect(c);
    m_connexions.clear();
    m_pouls.reset();
    m_app = app;
    if (m_app) {
        // Shown for its first 4 seconds.
        m_dernierChangement = m_maintenant = m_app->horloge().maintenant();
        const auto recalcul = [this] { recalculer(); };
        FenetresStore *f = &m_app->fenetres();
        for (auto signal :
             {&FenetresStore::ordreChanged, &FenetresStore::focusIdChanged, &FenetresStore::stageIdChanged,
              &FenetresStore::agrandieIdChanged, &FenetresStore::masqueesChanged})
            m_connexions.append(connect(f, signal, this, recalcul));
        LayoutStore *geo = &m_app->geo();
        for (auto signal :
             {&LayoutStore::positionsChanged, &LayoutStore::sizesChanged, &LayoutStore::cameraChanged,
              &LayoutStore::sceneActiveChanged, &LayoutStore::scenesChanged})
            m_connexions.append(connect(geo, signal, this, recalcul));
        m_connexions.append(connect(&m_app->choregraphe(), &Choregraphe::viewportMisAJour, this, recalcul));
        m_connexions.append(connect(&StoreDessin::partage(), &StoreDessin::formesChangees, this, recalcul));
        armerPouls();
    }
    recalculer();
    emit appChanged();
    emit montreeChanged();
}

QStringList ModeleMiniCarte::montrees(const QStringList &ordonnes, const std::optional<QString> &stage,
                                      const QSet<QString> &masquees, const std::optional<QString> &agrandie)
{
    QStringList ids;
    for (const QString &id : ordonnes) {
        const bool garde = stage ? id == *stage : !masquees.contains(id) && (!agrandie || id == *agrandie);
        if (garde)
            ids.append(id);
    }
    return ids;
}

QRectF ModeleMiniCarte::cadreVisible(double echelle, QPointF decalage, QSizeF viewport)
{
    const double s = std::max(echelle, echelleMin);
    return QRectF(-decalage.x() / s, -decalage.y() / s, viewport.width() / s, viewport.height() / s);
}

bool ModeleMiniCarte::visible(bool survol, const QDateTime &maintenant, const QDateTime &dernierChangement)
{
    return survol || dernierChangement.msecsTo(maintenant) < dureeVisible.count();
}

QRectF ModeleMiniCarte::place(QSizeF viewport)
{
    return QRectF(viewport.width() - 18 - 108, viewport.height() - 74 - 66, 108, 66);
}

QRectF ModeleMiniCarte::rectFenetre(const QString &id) const
{
    const LayoutStore &geo = m_app->geo();
    const QPointF centre = geo.positions().value(id);
    QSizeF taille;
    if (const auto t = geo.sizes().find(id); t != geo.sizes().end())
        taille = *t;
    else if (const auto role =
                 id.startsWith(QLatin1StringView("agent.")) ? agentKindFromRaw(id.mid(6)) : std::nullopt)
        taille = TaillesCartes::agentAutoSize(*m_app, *role);
    else
        taille = TaillesCartes::defaultSize(*m_app, id);
    return QRectF(centre - QPointF(taille.width() / 2, taille.height() / 2), taille);
}

void ModeleMiniCarte::recalculer()
{
    QStringList ids;
    MiniCarteSpatiale::Projection projection;
    bool recouvre = false;
    if (m_app) {
        const FenetresStore &f = m_app->fenetres();
        ids = montrees(f.idsOrdonnes(), f.stageId(), f.masquees(), f.agrandieId());
        QList<QRectF> rects;
        for (const QString &id : ids)
            rects.append(rectFenetre(id));
        const LayoutStore &geo = m_app->geo();
        const QRectF coin = place(m_app->choregraphe().viewport());
        const double s = std::max(geo.canvasScale(), echelleMin);
        for (const QRectF &r : std::as_const(rects))
            recouvre =
                recouvre || QRectF(geo.canvasOffset() + r.topLeft() * s, r.size() * s).intersects(coin);
        projection = MiniCarteSpatiale::projeter(
            rects, dessins ? dessins() : QList<QRectF>(),
            cadreVisible(geo.canvasScale(), geo.canvasOffset(), m_app->choregraphe().viewport()), zone);
    }
    const bool change = projection != m_projection || ids != m_ids;
    const bool etaitMontree = montree();
    m_recouvre = recouvre;
    m_ids = ids;
    m_projection = projection;
    if (change && m_app)
        m_dernierChangement = m_app->horloge().maintenant();
    // The focus colours a rectangle without moving it: redrawn all the same.
    emit projectionChanged();
    if (montree() != etaitMontree)
        emit montreeChanged();
}

void ModeleMiniCarte::armerPouls()
{
    m_pouls = m_app->horloge().apres(periodePouls, [this] {
        const bool etaitMontree = montree();
        m_maintenant = m_app->horloge().maintenant();
        if (montree() != etaitMontree)
            emit montreeChanged();
        armerPouls();
    });
}

void ModeleMiniCarte::setSurvol(bool valeur)
{
    if (m_survol == valeur)
        return;
    m_survol = valeur;
    emit montreeChanged();
}

bool ModeleMiniCarte::sceneDistante() const
{
    return m_app && m_app->geo().sceneCourante().hote.has_value();
}

QString ModeleMiniCarte::libelle() const
{
    const qsizetype n = m_app ? m_app->fenetres().idsOrdonnes().size() : 0;
    return Lf(QStringLiteral("Plan des fenêtres — %d ouverte(s)"), int(n));
}

QVariantList ModeleMiniCarte::fenetresPourVue() const
{
    QVariantList l;
    const std::optional<QString> focus = m_app ? m_app->fenetres().focusId() : std::nullopt;
    for (qsizetype i = 0; i < m_ids.size() && i < m_projection.fenetres.size(); ++i) {
        const QRectF &r = m_projection.fenetres[i];
        l.append(QVariantMap{{QStringLiteral("id"), m_ids[i]},
                             {QStringLiteral("x"), r.x()},
                             {QStringLiteral("y"), r.y()},
                             {QStringLiteral("width"), r.width()},
                             {QStringLiteral("height"), r.height()},
                             {QStringLiteral("focus"), focus == m_ids[i]}});
    }
    return l;
}

QVariantList ModeleMiniCarte::dessinsPourVue() const
{
    QVariantList l;
    for (const QRectF &r : m_projection.dessins)
        l.append(r);
    return l;
}

void ModeleMiniCarte::cliquer(const QString &id)
{
    if (m_app && m_ids.contains(id))
        StageFenetres::focusFenetreLibre(*m_app, id);
}
