#pragma once

#include "integrations/Integrations.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppState;
class Echeance;

// The issue tracker as the cockpit knows it: the latest issues, the last one created here, and
// the poll that keeps the list fresh (every 60 s, 600 s under the night watch). GUI thread.
class SuiviLinear {
public:
    explicit SuiviLinear(AppState &app);
    ~SuiviLinear();

    QList<Integrations::LinearIssueSummary> linearIssues;
    std::optional<Integrations::LinearIssue> lastLinearIssue;
    std::optional<QString> linearLastFetchError;
    // The services whose key is there now (none in demo mode), as the last refresh found them.
    QSet<Integrations::IntegrationService> configuredIntegrations;

    void startLinearPolling();
    QCoro::Task<void> refreshLinearIssues();
    static bool isLinearAuthError(const QString &message);
    // The history line of a refused fetch, naming the settings' key as this keyboard has it.
    static QString ligneRefus(const QString &detail);
    void refreshConfiguredIntegrations();

private:
    void tour();
    void reussite(const QList<Integrations::LinearIssueSummary> &issues);

    AppState &app;
    bool annonce = false;
    std::unique_ptr<Echeance> prochaine;
    QMetaObject::Connection veille;
    std::shared_ptr<bool> vivant = std::make_shared<bool>(true);
};
