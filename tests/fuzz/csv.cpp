// A CSV file of the hold, as its text reaches the reader.
#include "Octets.h"

#include "app/hold/CargoCSV.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    const QString texte = QString::fromUtf8(Octets::vue(data, taille));
    (void)CargoCSV::parse(texte);
    return 0;
}
