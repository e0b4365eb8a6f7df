// An event-stream body arriving in pieces: cut into lines, each line read.
#include "Octets.h"

#include "kit/hermes/FluxSSE.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    FluxSSE::Decoupeur decoupeur;
    for (QByteArrayView morceau : Octets::morceaux(Octets::vue(data, taille)))
        for (const QString &ligne : decoupeur.ajouter(morceau.toByteArray()))
            if (std::holds_alternative<FluxSSE::Fin>(FluxSSE::lire(ligne)))
                return 0;
    for (const QString &ligne : decoupeur.terminer())
        (void)FluxSSE::lire(ligne);
    return 0;
}
