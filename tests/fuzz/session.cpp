// The session file as the cockpit reads it at start.
#include "Octets.h"

#include "app/session/SessionData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    bool propre = false;
    const auto session = SessionData::lire(Octets::vue(data, taille).toByteArray(), &propre);
    if (session)
        (void)session->versJson();
    return 0;
}
