#include "windows/FenetreLayout.h"

#include "windows/SurfaceUtilitaire.h"

namespace FenetreLayout {

QStringList visibles(const QStringList &ids, const QSet<QString> &masquees)
{
    if (masquees.isEmpty())
        return ids;
    QStringList restants;
    restants.reserve(ids.size());
    for (const QString &id : ids)
        if (!masquees.contains(id))
            restants.append(id);
    return restants;
}

namespace {

QStringList enTete(const QStringList &ids, qsizetype i)
{
    QStringList resultat;
    resultat.reserve(ids.size());
    resultat.append(ids[i]);
    for (qsizetype j = 0; j < ids.size(); ++j)
        if (j != i)
            resultat.append(ids[j]);
    return resultat;
}

} // namespace

QStringList ordonner(const QStringList &ids, const std::optional<QString> &focus)
{
    if (focus) {
        const qsizetype i = ids.indexOf(*focus);
        if (i >= 0)
            return enTete(ids, i);
    }
    if (ids.isEmpty() || !SurfacesUtilitaires::depuis(ids.first()))
        return ids;
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (!SurfacesUtilitaires::depuis(ids[i]))
            return enTete(ids, i);
    return ids;
}

bool aUnApercu(const QStringList &ids)
{
    return ids.contains(QStringLiteral("card.browser")) || ids.contains(QStringLiteral("card.pagereading"));
}

} // namespace FenetreLayout
