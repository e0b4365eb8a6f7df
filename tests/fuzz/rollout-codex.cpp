// codex's rollout file, line by line as the journal follows it.
#include "Octets.h"

#include "app/transcripts/LecteurRollout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    for (QByteArrayView ligne : Octets::lignes(Octets::vue(data, taille)))
        (void)LecteurRollout::lire(ligne.toByteArray());
    return 0;
}
