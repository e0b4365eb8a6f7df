#include "kit/flightlog/LignesLues.h"

namespace LignesLues {

qint64 decouper(const QByteArray &octets, qint64 fenetre,
                const std::function<void(const QByteArray &)> &ligne)
{
    qint64 consommes = 0;
    qsizetype debut = 0;
    qsizetype fin = 0;
    while ((fin = octets.indexOf('\n', debut)) != -1) {
        ligne(octets.mid(debut, fin - debut));
        consommes += fin - debut + 1;
        debut = fin + 1;
    }
    if (consommes == 0 && !octets.isEmpty() && octets.size() >= fenetre)
        return octets.size();
    return consommes;
}

} // namespace LignesLues
