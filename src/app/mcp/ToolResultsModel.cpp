#include "mcp/ToolResultsModel.h"

#include "mcp/MCPHumanize.h"
#include "shell/AppFormat.h"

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

bool ToolResultsModel::setSummary(const QUuid &id, const QString &summary)
{
    const int i = rang(id);
    if (i < 0)
        return false;
    m_cartes[i].summary = summary;
    emit dataChanged(index(i), index(i), {SummaryRole, LuRole});
    return true;
}
