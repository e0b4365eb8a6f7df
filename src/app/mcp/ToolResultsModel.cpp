#include "mcp/ToolResultsModel.h"

#include "mcp/MCPHumanize.h"
#include "shell/AppFormat.h"

int ToolResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cartes.size());
}

QVariant ToolResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_cartes.size())
        return {};
    const ToolResultCardModel &c = m_cartes.at(index.row());
    switch (role) {
    case IdRole:
        return c.id.toString(QUuid::WithoutBraces).toUpper();
    case ToolRole:
        return c.toolQualified;
    case TitleRole:
        return c.title.value_or(QString());
    case TextRole:
        return c.text;
    case SummaryRole:
        return c.summary.value_or(QString());
    case TimeRole:
        return c.time;
    case TitreRole:
        return MCPHumanize::title(c.toolQualified, c.title);
    case HeureRole:
        return AppFormat::heure(c.time);
    case LuRole:
        return c.summary.has_value();
    default:
        return {};
    }
}

QHash<int, QByteArray> ToolResultsModel::roleNames() const
{
    return {{IdRole, "cardId"}, {ToolRole, "toolQualified"}, {TitleRole, "title"},
            {TextRole, "text"},  {SummaryRole, "summary"},    {TimeRole, "time"},
            {TitreRole, "titre"}, {HeureRole, "heure"}, {LuRole, "lu"}};
}

QList<ToolResultCardModel> ToolResultsModel::ajouter(ToolResultCardModel carte)
{
    beginInsertRows({}, 0, 0);
    m_cartes.prepend(std::move(carte));
    endInsertRows();
    QList<ToolResultCardModel> sorties;
    while (m_cartes.size() > maximum) {
        const int derniere = int(m_cartes.size()) - 1;
        beginRemoveRows({}, derniere, derniere);
        sorties.append(m_cartes.takeLast());
        endRemoveRows();
    }
    return sorties;
}

bool ToolResultsModel::setSummary(const QUuid &id, const QString &summary)
{
    for (int i = 0; i < m_cartes.size(); ++i) {
        if (m_cartes[i].id != id)
            continue;
        m_cartes[i].summary = summary;
        emit dataChanged(index(i), index(i), {SummaryRole, LuRole});
        return true;
    }
    return false;
}

bool ToolResultsModel::retirer(const QUuid &id)
{
    for (int i = 0; i < m_cartes.size(); ++i) {
        if (m_cartes[i].id != id)
            continue;
        beginRemoveRows({}, i, i);
        m_cartes.removeAt(i);
        endRemoveRows();
        return true;
    }
    return false;
}
