#include "hold/AgeRelatif.h"

#include <cstdlib>

namespace AgeRelatif {

namespace {

struct Unite {
    qint64 secondes;
    const char *fr;
    const char *en;
    const char *enPluriel;
};

// The largest unit that fits at least once; a month is 30 days, a year 365.
constexpr Unite unites[] = {
    {365 * 86400, "a", "yr.", "yr."},  {30 * 86400, "mois", "mo.", "mo."}, {7 * 86400, "sem.", "wk.", "wk."},
    {86400, "j", "day", "days"},       {3600, "h", "hr.", "hr."},          {60, "min", "min.", "min."},
    {1, "s", "sec.", "sec."},
};

} // namespace

QString texte(const QDateTime &quand, const QDateTime &maintenant, bool anglais)
{
    const qint64 ecart = quand.secsTo(maintenant);
    const qint64 duree = std::llabs(ecart);
    if (duree == 0)
        return anglais ? QStringLiteral("now") : QStringLiteral("maintenant");
    const Unite *u = &unites[std::size(unites) - 1];
    for (const Unite &candidate : unites)
        if (duree >= candidate.secondes) {
            u = &candidate;
            break;
        }
    const qint64 n = duree / u->secondes;
    const QString nombre = QString::number(n);
    if (anglais) {
        const QString mesure = nombre + u' ' + QString::fromLatin1(n == 1 ? u->en : u->enPluriel);
        return ecart >= 0 ? mesure + QStringLiteral(" ago") : QStringLiteral("in ") + mesure;
    }
    const QString mesure = nombre + u' ' + QString::fromLatin1(u->fr);
    return ecart >= 0 ? QStringLiteral("il y a ") + mesure : QStringLiteral("dans ") + mesure;
}

} // namespace AgeRelatif
