#pragma once

#include "platform/UserDefaults.h"
#include "voice/ToucheGeste.h"

#include <optional>

namespace wxtest {

// One case of the voice command's key: the desktop's layout told (right Alt as AltGr or not),
// and the key the user stored, or none.
inline void poserToucheCommande(bool altGr, const std::optional<QString> &enregistree)
{
    ToucheGeste::poserAltGr(altGr);
    auto d = UserDefaults::ouvrir();
    d->remove("toucheVoix.commande");
    if (enregistree)
        d->setValue("toucheVoix.commande", *enregistree);
}

} // namespace wxtest
