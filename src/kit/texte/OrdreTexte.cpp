#include "kit/texte/OrdreTexte.h"

#include <algorithm>

namespace OrdreTexte {

bool avant(const QString &a, const QString &b)
{
    const QList<uint> x = a.toUcs4();
    const QList<uint> y = b.toUcs4();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

} // namespace OrdreTexte
