#include "kit/hermes/DecisionApprobation.h"

QString toRaw(DecisionApprobation decision)
{
    return decision == DecisionApprobation::Approuver ? QStringLiteral("approuver") : QStringLiteral("refuser");
}

std::optional<DecisionApprobation> decisionApprobationFromRaw(const QString &raw)
{
    if (raw == u"approuver")
        return DecisionApprobation::Approuver;
    if (raw == u"refuser")
        return DecisionApprobation::Refuser;
    return std::nullopt;
}
