#pragma once

#include <QString>

#include <optional>

// The user's answer to an action that waited for approval: a gateway's tool request or an
// action held on the cockpit's approval queue.
enum class DecisionApprobation { Approuver, Refuser };

QString toRaw(DecisionApprobation decision);
// Exact raw value only ("approuver", "refuser").
std::optional<DecisionApprobation> decisionApprobationFromRaw(const QString &raw);

inline bool estUnOui(DecisionApprobation decision)
{
    return decision == DecisionApprobation::Approuver;
}
