#include "cards/NoeudTaches.h"

#include "shell/Traduction.h"

namespace NoeudTaches {

QString compte(qint64 n)
{
    if (n == 0)
        return L(QStringLiteral("aucune tâche"));
    if (n == 1)
        return L(QStringLiteral("1 tâche"));
    return Lf(QStringLiteral("%lld tâches"), n);
}

} // namespace NoeudTaches
