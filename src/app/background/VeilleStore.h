#pragma once

#include "background/Heartbeat.h"
#include "background/NightLog.h"
#include "background/VeilleuseOverride.h"

#include <QDateTime>
#include <QObject>

#include <optional>

// The night's state beside the night-mode flag: the override of the presence rule, the log of
// the night in progress, the morning report on show and the heartbeat's memory. Only the log
// is saved (with the session); the rest starts afresh at each launch. GUI thread only.
class VeilleStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool rapportPresent READ rapportPresent NOTIFY nightReportChanged)
    Q_PROPERTY(QString resumeRapport READ resumeRapport NOTIFY nightReportChanged)
    // The night watch was forced on by the user, whether it runs yet or not.
    Q_PROPERTY(bool veilleuseForcee READ veilleuseForcee NOTIFY overrideChanged)
public:
    explicit VeilleStore(QObject *parent = nullptr) : QObject(parent) {}

    VeilleuseOverride veilleuseOverride = VeilleuseOverride::aucun;
    std::optional<NightLog> nightLog{};
    PoulsEtat pouls{};
    // When the latest failure or exhausted-quota signal was delivered.
    std::optional<QDateTime> dernierEchec{};
    // A night pass is running: a new night starts no second one.
    bool nightHuntInProgress = false;

    const std::optional<NightReport> &nightReport() const { return m_nightReport; }
    void setNightReport(std::optional<NightReport> rapport)
    {
        m_nightReport = std::move(rapport);
        emit nightReportChanged();
    }
    bool rapportPresent() const { return m_nightReport.has_value(); }
    void setVeilleuseOverride(VeilleuseOverride valeur)
    {
        if (valeur == veilleuseOverride)
            return;
        veilleuseOverride = valeur;
        emit overrideChanged();
    }
    bool veilleuseForcee() const { return veilleuseOverride == VeilleuseOverride::force; }
    QString resumeRapport() const { return m_nightReport ? m_nightReport->resume() : QString(); }

signals:
    void nightReportChanged();
    void overrideChanged();

private:
    std::optional<NightReport> m_nightReport;
};
