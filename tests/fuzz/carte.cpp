// A generated card's JSON as a composer writes it or the session keeps it, then written out
// and read back as the next start does.
#include "Octets.h"

#include "app/cardspec/CardSpecJSON.h"
#include "app/cardspec/Liaisons.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    const QString texte = QString::fromUtf8(Octets::vue(data, taille));
    const auto spec = CardSpecParser::parse(texte, SourceCatalog::builtin());
    if (spec)
        (void)CardSpecParser::parse(CardSpecEncoder::encode(*spec), SourceCatalog::builtin());
    return 0;
}
