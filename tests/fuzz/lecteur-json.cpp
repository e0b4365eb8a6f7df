// The strict JSON reader, and what it reads written out and read again: the same text once more
// (the writer orders an object's keys, so the text is compared, not the maps).
#include "Octets.h"

#include "kit/json/EcrivainJSON.h"
#include "kit/json/LecteurJSON.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    const auto lu = LecteurJSON::lire(Octets::vue(data, taille));
    if (!lu)
        return 0;
    const auto ecrit = EcrivainJSON::ecrire(*lu);
    if (!ecrit)
        return 0;
    const auto relu = LecteurJSON::lire(*ecrit);
    if (!relu || EcrivainJSON::ecrire(*relu) != ecrit) {
        std::fprintf(stderr, "lu, écrit « %s », relu autrement\n", ecrit->constData());
        std::abort();
    }
    return 0;
}
