#pragma once

#include "missions/CritereFin.h"
#include "missions/TacheCrew.h"
#include "shell/AgentKind.h"

#include <QList>
#include <QString>
#include <QStringList>

// A request split by a language model into crew tasks with dependencies and a definition of
// done: the prompt, a tolerant reading of the answer, and the one-task plan used instead.
namespace MissionDecomposition {

struct Plan {
    QString titre;
    QList<TacheCrew> taches; // free of cycles
    QList<CritereFin> definitionOfDone;
    QStringList reparations; // what was mended in the model's graph, in the interface language
    bool operator==(const Plan &) const = default;
};

QString prompt(const QString &demande, int plafond);
// A plan without tasks when nothing usable came back: the caller then takes `repli`.
Plan parse(const QString &texte, const QString &demande);
Plan repli(const QString &demande);

// A role named by a model, as a crew role; never the chief, `codeur` when nothing matches.
AgentKind agentPourRole(const QString &role);

} // namespace MissionDecomposition
