#include "shell/AgentFeedStore.h"

#include <QUuid>

#include "shell/AppFormat.h"

#include <QVariantList>
#include <QVariantMap>

AgentFeedStore::AgentFeedStore(QObject *parent) : QAbstractListModel(parent)
{
    for (AgentKind k : AgentKinds::tous)
        m_agents << AgentPanel{.kind = k};
}

void AgentFeedStore::setStatus(AgentKind kind, AgentStatus status)
{
    if (m_agents[int(kind)].status == status)
        return;
    m_agents[int(kind)].status = status;
    rangeeChangee(kind, {StatusRole, StatusLabelRole, ErrorRemedyRole});
}

void AgentFeedStore::appendLog(AgentKind kind, const LogLine &ligne, qsizetype garder)
{
    QList<LogLine> &logs = m_agents[int(kind)].logs;
    logs << ligne;
    if (logs.size() > garder)
        logs.remove(0, logs.size() - std::max<qsizetype>(garder, 0));
    rangeeChangee(kind, {LogsRole, ErrorRemedyRole});
}

void AgentFeedStore::rangeeChangee(AgentKind kind, const QList<int> &roles)
{
    const QModelIndex i = index(int(kind));
    emit dataChanged(i, i, roles);
}

int AgentFeedStore::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_agents.size());
}

QVariant AgentFeedStore::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_agents.size())
        return {};
    const AgentPanel &p = m_agents[index.row()];
    switch (role) {
    case KindRole:
        return toRaw(p.kind);
    case TitleRole:
        return AgentKinds::title(p.kind);
    case StatusRole:
        return toRaw(p.status);
    case StatusLabelRole:
        return AgentStatuses::label(p.status);
    case ErrorRemedyRole:
        return p.errorRemedy().value_or(QString());
    case LogsRole: {
        QVariantList lignes;
        for (const LogLine &l : p.logs)
            lignes << QVariantMap{{QStringLiteral("id"), l.id.toString(QUuid::WithoutBraces)},
                                  {QStringLiteral("glyph"), l.glyph},
                                  {QStringLiteral("text"), l.text},
                                  {QStringLiteral("time"), AppFormat::heure(l.time)}};
        return lignes;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> AgentFeedStore::roleNames() const
{
    return {{KindRole, "kind"},     {TitleRole, "title"},
            {StatusRole, "status"}, {StatusLabelRole, "statusLabel"},
            {LogsRole, "logs"},     {ErrorRemedyRole, "errorRemedy"}};
}
