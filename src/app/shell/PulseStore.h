#pragma once

#include "brains/BrainTotals.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

// The orchestrator's pulse: its short status line, the activities under way and the cards shown
// dimmed. A plain holder written by the application state's verbs and the layout pass.
// It also holds the day's language-model totals from the usage ledger.
class PulseStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString orchestratorStatus READ orchestratorStatus WRITE setOrchestratorStatus NOTIFY orchestratorStatusChanged)
    Q_PROPERTY(int activeRequests READ activeRequests WRITE setActiveRequests NOTIFY activeRequestsChanged)
    Q_PROPERTY(QStringList dimmedCardIds READ dimmedCardIdsListe NOTIFY dimmedCardIdsChanged)
    // How long the next change of the dimmed cards fades, in milliseconds; 0 for at once.
    Q_PROPERTY(int dimmedAnimationMs READ dimmedAnimationMs NOTIFY dimmedCardIdsChanged)
    Q_PROPERTY(int brainCallsToday READ brainCallsToday NOTIFY brainUsageChanged)
public:
    explicit PulseStore(QObject *parent = nullptr);

    QString orchestratorStatus() const { return m_orchestratorStatus; }
    void setOrchestratorStatus(const QString &status);
    int activeRequests() const { return m_activeRequests; }
    void setActiveRequests(int n); // never below 0
    const QSet<QString> &dimmedCardIds() const { return m_dimmedCardIds; }
    void setDimmedCardIds(const QSet<QString> &ids);
    QStringList dimmedCardIdsListe() const;
    int dimmedAnimationMs() const { return m_dimmedAnimationMs; }
    void setDimmedAnimationMs(int ms) { m_dimmedAnimationMs = ms; }
    // Today's language-model totals, and per task (keyed by the task's raw name).
    const BrainTotals &brainUsageToday() const { return m_brainUsageToday; }
    const QMap<QString, BrainTotals> &brainUsageByTask() const { return m_brainUsageByTask; }
    void setBrainUsage(const BrainTotals &today, const QMap<QString, BrainTotals> &parTache);
    int brainCallsToday() const { return int(m_brainUsageToday.calls); }

signals:
    void orchestratorStatusChanged();
    void activeRequestsChanged();
    void dimmedCardIdsChanged();
    void brainUsageChanged();

private:
    QString m_orchestratorStatus;
    int m_activeRequests = 0;
    QSet<QString> m_dimmedCardIds;
    int m_dimmedAnimationMs = 0;
    BrainTotals m_brainUsageToday;
    QMap<QString, BrainTotals> m_brainUsageByTask;
};

// Whether the cockpit is speaking right now.
class VoiceStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool speaking READ speaking WRITE setSpeaking NOTIFY speakingChanged)
public:
    using QObject::QObject;
    bool speaking() const { return m_speaking; }
    void setSpeaking(bool v)
    {
        if (v == m_speaking)
            return;
        m_speaking = v;
        emit speakingChanged();
    }
    // Every sentence the cockpit said, in order (a campaign empties it between its scenarios).
    QStringList phrasesDites;

signals:
    void speakingChanged();

private:
    bool m_speaking = false;
};
