// The JSON lines agents stream or leave behind: the agent protocol's messages from a child
// agent, grok's updates file and kimi's wire file. The first byte picks the reader; kimi's
// keeps a step's parts between lines, so one reader takes every line of an input.
#include "Octets.h"

#include "app/transcripts/LecteurGrok.h"
#include "app/transcripts/LecteurKimi.h"
#include "app/transcripts/MoteurACP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    if (taille == 0)
        return 0;
    const uint8_t choix = data[0] % 3;
    LecteurKimi kimi;
    for (QByteArrayView ligne : Octets::lignes(Octets::vue(data + 1, taille - 1))) {
        const QByteArray octets = ligne.toByteArray();
        if (choix == 0)
            (void)LecteurACP::lire(octets);
        else if (choix == 1)
            (void)LecteurGrok::lire(octets);
        else
            (void)kimi.lire(octets);
    }
    return 0;
}
