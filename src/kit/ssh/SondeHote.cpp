#include "kit/ssh/SondeHote.h"

namespace SondeHote {

bool perimee(const std::optional<QDateTime> &derniere, const QDateTime &now, double duree)
{
    if (!derniere)
        return true;
    return static_cast<double>(derniere->msecsTo(now)) >= duree * 1000.0;
}

bool grisee(std::optional<bool> joignable)
{
    return joignable.has_value() && !*joignable;
}

} // namespace SondeHote
