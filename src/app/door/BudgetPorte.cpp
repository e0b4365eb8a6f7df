#include "app/door/BudgetPorte.h"

#include <algorithm>

#include <sys/resource.h>

BudgetPorte BudgetPorte::pourLimite(qint64 limiteSouple)
{
    // The kernel caps a table at 2^20 by default; an unlimited soft limit is read as that.
    const qint64 limite = std::clamp<qint64>(limiteSouple, 0, qint64(1) << 20);
    const int reserve = int(std::clamp<qint64>(limite / 4, 64, 4096));
    const int plafond = int(std::max<qint64>(limite - reserve, 0));
    return {.reserve = reserve, .plafond = plafond, .serre = std::max(plafond - reserve, 0)};
}

BudgetPorte BudgetPorte::duProcessus()
{
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) != 0)
        return pourLimite(1024);
    return pourLimite(lim.rlim_cur == RLIM_INFINITY ? qint64(1) << 20 : qint64(lim.rlim_cur));
}

BudgetPorte::Place BudgetPorte::place(int fd, int tenus) const
{
    // Descriptors 0 to fd were all in use when accept chose fd, and the door's own sockets
    // are in use too: the table holds at least the larger of the two.
    const qint64 enUsage = std::max<qint64>(qint64(fd) + 1, tenus);
    if (enUsage > plafond)
        return Place::manquante;
    if (enUsage > serre)
        return Place::serree;
    return Place::libre;
}

bool leverLimiteDescripteurs()
{
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) != 0)
        return false;
    if (lim.rlim_cur == lim.rlim_max)
        return true;
    lim.rlim_cur = lim.rlim_max;
    return ::setrlimit(RLIMIT_NOFILE, &lim) == 0;
}
