#include "transcripts/LigneBornee.h"

#include <utility>

namespace LigneBornee {

Jointure joindre(QByteArray octets, QByteArray &retenue, quint64 &saute, qint64 ligneMax)
{
    Jointure j;
    if (saute > 0) {
        const qsizetype bout = octets.indexOf('\n');
        saute += quint64(bout < 0 ? octets.size() : bout);
        if (bout >= 0) {
            j.sautee = std::exchange(saute, 0);
            octets.remove(0, bout + 1);
        } else {
            octets.clear();
        }
    }
    // The bytes of this read with the line the previous one began.
    j.tampon = retenue.isEmpty() ? octets : retenue + octets;
    j.complet = j.tampon.lastIndexOf('\n') + 1;
    retenue = j.tampon.mid(j.complet);
    if (retenue.size() > ligneMax) {
        saute = quint64(retenue.size());
        retenue.clear();
    }
    return j;
}

} // namespace LigneBornee
