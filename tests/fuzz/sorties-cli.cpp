// A run's two outputs as an outside program prints them, read piece after piece into what the
// run keeps under its cap. The first two bytes are the cap (none when 0), then each piece is a
// byte (its high bit: standard error; the rest: its length) and its bytes. Whatever comes,
// each output kept is what was read of it, in order, up to the cap and nothing past it; a piece
// is cut only where the cap falls, and once cut nothing more is kept.
#include "Octets.h"

#include "app/brains/CLIRunner.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    if (taille < 2)
        return 0;
    const qint64 max = data[0] | (data[1] << 8);
    CLIRunner::SortiesGardees gardees(max);
    QByteArray lues[2], gardes[2];
    qint64 total = 0;
    for (size_t i = 2; i < taille;) {
        const bool erreur = data[i] & 0x80;
        const size_t n = std::min<size_t>(data[i] & 0x7f, taille - i - 1);
        const QByteArray morceau(reinterpret_cast<const char *>(data + i + 1), qsizetype(n));
        i += 1 + n;
        const bool avant = gardees.coupee();
        const QByteArray garde = gardees.garder(erreur, morceau);
        total += n;
        if (!morceau.startsWith(garde) || (avant && !garde.isEmpty()))
            std::abort();
        // Whole unless this is the piece that passed the cap.
        if (!avant && garde.size() != morceau.size() && !gardees.coupee())
            std::abort();
        lues[erreur] += morceau;
        gardes[erreur] += garde;
    }
    if (gardees.sortie() != gardes[0] || gardees.erreurs() != gardes[1])
        std::abort();
    const qint64 gardesTotal = gardes[0].size() + gardes[1].size();
    if (max == 0 ? gardees.coupee() || gardes[0] != lues[0] || gardes[1] != lues[1]
                 : gardesTotal > max || gardees.coupee() != (total > max) ||
                       (gardees.coupee() && gardesTotal != max))
        std::abort();
    return 0;
}
