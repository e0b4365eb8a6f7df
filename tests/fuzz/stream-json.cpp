// The headless run's stream-json output, line by line.
#include "Octets.h"

#include "app/headless/DecodeurStreamJSON.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    for (QByteArrayView ligne : Octets::lignes(Octets::vue(data, taille)))
        (void)DecodeurStreamJSON::ligne(QString::fromUtf8(ligne));
    return 0;
}
