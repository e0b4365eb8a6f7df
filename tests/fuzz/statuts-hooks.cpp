// What the agents' hooks append to a terminal session's files: the status lines, and the
// ".cible" record where claude's hook writes its JSON input with the transcript's path.
#include "Octets.h"

#include "app/headless/HooksStatut.h"
#include "app/transcripts/CibleJournal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    if (taille == 0)
        return 0;
    const QString texte = QString::fromUtf8(Octets::vue(data + 1, taille - 1));
    (void)HooksStatut::lire(texte);
    if (const auto court = HooksStatut::compacter(texte, qsizetype(data[0])))
        (void)HooksStatut::lire(*court);
    if (const auto lu = CibleJournal::lu(texte))
        (void)CibleJournal::fil(lu->chemin);
    (void)CibleJournalGrok::uuid(texte);
    return 0;
}
