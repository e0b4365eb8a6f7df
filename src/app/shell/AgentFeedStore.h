#pragma once

#include "shell/AgentPanel.h"

#include <QAbstractListModel>

// The five crew panels, one per role in role order, each idle with an empty log at creation.
// A plain holder: the application state's verbs change it; one change repaints one row.
class AgentFeedStore : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        TitleRole,
        StatusRole,
        StatusLabelRole,
        LogsRole,
        ErrorRemedyRole
    };

    explicit AgentFeedStore(QObject *parent = nullptr);

    const QList<AgentPanel> &agents() const { return m_agents; }
    const AgentPanel &panel(AgentKind kind) const { return m_agents[int(kind)]; }

    void setStatus(AgentKind kind, AgentStatus status);
    // Appends a line and keeps only the newest `garder` lines.
    void appendLog(AgentKind kind, const LogLine &ligne, qsizetype garder);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void rangeeChangee(AgentKind kind, const QList<int> &roles);

    QList<AgentPanel> m_agents;
};
