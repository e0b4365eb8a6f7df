#include "missions/ModeleMissions.h"

#include "intents/PlanPropose.h"
#include "missions/MissionActions.h"
#include "missions/MissionRunner.h"
#include "missions/MissionStore.h"
#include "missions/RepriseFenetree.h"
#include "missions/VueCarteMission.h"
#include "state/AppState.h"

ModeleMissions::ModeleMissions(QObject *parent) : QAbstractListModel(parent) {}

QObject *ModeleMissions::app() const { return m_app; }

void ModeleMissions::setApp(QObject *app)
{
    auto *etat = qobject_cast<AppState *>(app);
    if (etat == m_app)
        return;
    disconnect(m_lien);
    m_app = etat;
    if (etat)
        m_lien = connect(&etat->missionStore(), &MissionStore::missionsChanged, this, &ModeleMissions::relire);
    relire();
    emit appChanged();
}

// The same missions in the same order repaint their rows alone; any other change resets.
void ModeleMissions::relire()
{
    QStringList ids;
    if (m_app)
        for (const Mission &m : m_app->missionStore().missions())
            ids << m.id;
    if (ids == m_ids) {
        if (!ids.isEmpty())
            emit dataChanged(index(0), index(int(ids.size()) - 1), {VueRole});
        return;
    }
    beginResetModel();
    m_ids = ids;
    endResetModel();
}

void ModeleMissions::suspendre(const QString &missionId, const QString &tacheId)
{
    if (m_app)
        m_app->missionRunner().suspendre(tacheId, missionId, {});
}

void ModeleMissions::reprendre(const QString &missionId)
{
    if (m_app)
        reprendreMission(*m_app, missionId);
}

void ModeleMissions::annuler(const QString &missionId)
{
    if (!m_app)
        return;
    const std::optional<Mission> m = m_app->missionStore().mission(missionId);
    if (m && m->attenteValidation)
        rejeterPlanPropose(*m_app, missionId);
    else
        annulerMission(*m_app, missionId);
}

void ModeleMissions::fermer(const QString &missionId)
{
    if (m_app)
        fermerMission(*m_app, missionId);
}

void ModeleMissions::partir(const QString &missionId)
{
    if (m_app)
        validerPlanPropose(*m_app, missionId);
}

void ModeleMissions::montrer(const QString &tacheId)
{
    if (m_app)
        montrerTacheEnFenetre(*m_app, tacheId);
}

int ModeleMissions::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_ids.size());
}

QVariant ModeleMissions::data(const QModelIndex &index, int role) const
{
    if (!m_app || !index.isValid() || index.row() >= m_ids.size())
        return {};
    const QString id = m_ids.at(index.row());
    switch (role) {
    case IdRole:
        return id;
    case NoeudRole:
        return QStringLiteral("mission.") + id;
    case VueRole:
        if (const std::optional<Mission> m = m_app->missionStore().mission(id))
            return VueCarteMission::de(*m, {true, true, true, true, true}).versCarte();
        return QVariantMap{};
    default:
        return {};
    }
}

QHash<int, QByteArray> ModeleMissions::roleNames() const
{
    return {{IdRole, "identifiant"}, {NoeudRole, "noeud"}, {VueRole, "carteVue"}};
}
