#include "intents/Intents.h"

#include "missions/RegleApprobation.h"

namespace Intents {

// One sentence that settles every waiting action (« approuve tout sauf les suppressions »).
std::optional<RegleApprobation> regleApprobation(const QString &brut)
{
    return RegleApprobation::analyser(brut);
}

} // namespace Intents
