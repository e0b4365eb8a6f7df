#include "app/door/DiffusionCalcul.h"

namespace DiffusionCalcul {

QList<Entree> concernes(const QList<Entree> &entrees, const QSet<QString> &horsScene, bool sceneSeulement)
{
    if (!sceneSeulement)
        return entrees;
    QList<Entree> gardees;
    for (const Entree &e : entrees)
        if (!horsScene.contains(e.id))
            gardees.append(e);
    return gardees;
}

} // namespace DiffusionCalcul
