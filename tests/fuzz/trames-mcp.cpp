// An MCP server's standard output arriving in pieces, cut into messages.
#include "Octets.h"

#include "app/mcp/TramesMCP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    QByteArray tampon;
    for (QByteArrayView morceau : Octets::morceaux(Octets::vue(data, taille))) {
        tampon.append(morceau);
        for (;;) {
            const TramesMCP::Lecture lecture = TramesMCP::prochain(tampon, 4096);
            if (lecture.tropGrand)
                return 0; // the client drops such a server
            if (!lecture.message)
                break;
        }
    }
    return 0;
}
