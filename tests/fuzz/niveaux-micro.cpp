// A microphone's samples as the capture reads them, in reads of any size and any layout (the
// first byte: floats or integers, the bytes of a sample, the channels; the second: the size of
// a read), measured into the levels the test shows. Whatever the bytes, no sample is read past
// the data, each 1024 frames make one level between 0 and 1, and a level is never negative.
#include "Octets.h"

#include "app/voicesettings/Vumetre.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    if (taille < 2)
        return 0;
    const Vumetre::Format format{bool(data[0] & 1), (data[0] >> 1) & 7, 1 + (data[0] >> 4)};
    const qsizetype pas = 1 + data[1] * 16;
    const QByteArrayView tout = Octets::vue(data + 2, taille - 2);
    const qsizetype trame = qsizetype(std::max(format.octets, format.flottant ? 4 : 2)) * format.canaux;
    std::vector<float> tampon;
    qsizetype trames = 0, niveaux = 0;
    for (qsizetype i = 0; i < tout.size(); i += pas) {
        // Each read in a buffer of its own, so that a read past it is seen.
        const QByteArray lu = tout.sliced(i, std::min(pas, tout.size() - i)).toByteArray();
        for (const float n : Vumetre::mesurer(lu, format, tampon)) {
            if (n < 0 || n > 1)
                std::abort();
            ++niveaux;
        }
        trames += lu.size() / trame;
        if (niveaux != trames / Vumetre::trame || qsizetype(tampon.size()) != trames % Vumetre::trame)
            std::abort();
    }
    return 0;
}
