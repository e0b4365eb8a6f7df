#include "kit/hermes/HoteHermes.h"

#include "kit/texte/Pliage.h"

namespace HoteHermes {

std::optional<HoteSSH> choisir(const QList<HoteSSH> &sessionsHermes, const std::optional<QString> &reglage,
                               const QList<HoteSSH> &hotes, const std::function<bool(const HoteSSH &)> &eligible)
{
    if (!sessionsHermes.isEmpty())
        return sessionsHermes.first();
    const QString nom = reglage ? Pliage::rognerEspacesTabs(*reglage) : QString();
    if (!nom.isEmpty())
        for (const HoteSSH &h : hotes)
            if (h.nom == nom)
                return h;
    for (const HoteSSH &h : hotes)
        if (eligible(h))
            return h;
    return std::nullopt;
}

} // namespace HoteHermes
