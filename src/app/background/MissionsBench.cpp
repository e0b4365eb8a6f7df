#include "background/MissionsBench.h"

#include "shell/Traduction.h"

namespace MissionsBench {

QCoro::Task<ResultatTache> BoucleExecuteur::executer(TacheCrew tache, Mission)
{
    jouees.append(tache.titre);
    co_return ResultatTache{Resultats::Terminee{L(QStringLiteral("fait"))}};
}

} // namespace MissionsBench
