#pragma once

#include "missions/Mission.h"
#include "missions/TacheCrew.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One decision of the goal orchestrator: the criteria its journals prove, with their proof,
// and the next tasks of the crew.
struct PasseOrchestrateur {
    QMap<QString, QString> satisfaits; // criterion id → proof text
    QList<TacheCrew> taches;

    bool operator==(const PasseOrchestrateur &) const = default;
    bool estVide() const { return satisfaits.isEmpty() && taches.isEmpty(); }

    // The mission with the pass applied: proven criteria checked, tasks appended, counters moved.
    static Mission appliquer(Mission mission, const PasseOrchestrateur &passe);
};

namespace OrchestrateurJournaux {
// What one finished task tells the goal orchestrator.
QString pour(const TacheCrew &tache);
} // namespace OrchestrateurJournaux

// The goal orchestrator's exchange with a language model: the prompt, a tolerant reading of
// its answer, and the deterministic pass used when it cannot answer.
namespace OrchestrateurPrompt {

QString prompt(const Mission &mission, const QStringList &journaux);
PasseOrchestrateur parse(const QString &texte, const Mission &mission);
PasseOrchestrateur repli(const Mission &mission);

} // namespace OrchestrateurPrompt
