#include "windows/ModeleFlux.h"

#include "shell/AgentFeedStore.h"
#include "state/AppState.h"

#include <QSet>

ModeleFlux::ModeleFlux(QObject *parent) : QAbstractListModel(parent) {}

QObject *ModeleFlux::appObjet() const
{
    return m_app.data();
}

void ModeleFlux::setAppObjet(QObject *app)
{
    if (m_app == app)
        return;
    disconnect(m_connexion);
    m_app = qobject_cast<AppState *>(app);
    if (m_app)
        m_connexion =
            connect(&m_app->agentFeed(), &QAbstractItemModel::dataChanged, this, &ModeleFlux::relire);
    relire();
    emit sourceChanged();
}

void ModeleFlux::setRole(const QString &role)
{
    if (m_role == role)
        return;
    m_role = role;
    relire();
    emit sourceChanged();
}

void ModeleFlux::relire()
{
    const auto kind = agentKindFromRaw(m_role);
    if (m_app && kind)
        setLogs(m_app->agentFeed().panel(*kind).logs);
}

void ModeleFlux::setLogs(const QList<LogLine> &logs)
{
    const QList<LigneFlux> nouvelles = FluxTerminal::lignes(logs, maxLignes);
    const QUuid ancienneDerniere = m_lignes.isEmpty() ? QUuid() : m_lignes.last().id;
    const bool etaitVide = m_lignes.isEmpty();

    // Lines gone from the head, then lines added at the foot; anything else starts over.
    QSet<QUuid> ids;
    for (const LigneFlux &l : nouvelles)
        ids.insert(l.id);
    qsizetype parties = 0;
    while (parties < m_lignes.size() && !ids.contains(m_lignes[parties].id))
        ++parties;
    const qsizetype restantes = m_lignes.size() - parties;
    bool prefixe = restantes <= nouvelles.size();
    for (qsizetype i = 0; prefixe && i < restantes; ++i)
        prefixe = m_lignes[parties + i].id == nouvelles[i].id;
    if (prefixe) {
        if (parties > 0) {
            beginRemoveRows({}, 0, int(parties - 1));
            m_lignes.remove(0, parties);
            endRemoveRows();
        }
        // The kept rows may have been rewritten (their time text follows the language).
        for (qsizetype i = 0; i < m_lignes.size(); ++i)
            if (!(m_lignes[i] == nouvelles[i])) {
                m_lignes[i] = nouvelles[i];
                emit dataChanged(index(int(i)), index(int(i)));
            }
        if (nouvelles.size() > m_lignes.size()) {
            beginInsertRows({}, int(m_lignes.size()), int(nouvelles.size() - 1));
            m_lignes = nouvelles;
            endInsertRows();
        }
    } else {
        beginResetModel();
        m_lignes = nouvelles;
        endResetModel();
    }
    if (etaitVide != m_lignes.isEmpty())
        emit videChanged();

    const bool nouvelleDerniere = !m_lignes.isEmpty() && m_lignes.last().id != ancienneDerniere;
    if (m_lu && nouvelleDerniere && m_colle)
        emit defiler(dureeSuivi);
    m_lu = true;
}

void ModeleFlux::debrayer()
{
    if (!m_colle)
        return;
    m_colle = false;
    emit colleChanged();
}

void ModeleFlux::suivre()
{
    if (!m_colle) {
        m_colle = true;
        emit colleChanged();
    }
    emit defiler(dureeRappel);
}

int ModeleFlux::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lignes.size());
}

QVariant ModeleFlux::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lignes.size())
        return {};
    const LigneFlux &l = m_lignes[index.row()];
    switch (role) {
    case IdRole:
        return l.id.toString(QUuid::WithoutBraces);
    case GlypheRole:
        return l.glyphe;
    case TexteRole:
        return l.texte;
    case StyleRole:
        return StylesFlux::toRaw(l.style);
    case HeureRole:
        return l.heure;
    default:
        return {};
    }
}

QHash<int, QByteArray> ModeleFlux::roleNames() const
{
    return {{IdRole, "idLigne"},
            {GlypheRole, "glyphe"},
            {TexteRole, "texte"},
            {StyleRole, "style"},
            {HeureRole, "heure"}};
}
