// The transcript follower joining the lines of a file appended in pieces, as an agent writes
// it, through the joining and parsing its reading thread runs, called here one piece after the
// other: whatever the cuts, each complete line must come once, in order, whole or (past the
// longest line held) as one too long line of its exact length, and an unfinished line never but
// held as it stands. The first byte picks the longest line held and whether the whole lines are
// parsed in pieces apart (as for a reader that keeps no state), the second the size of the
// appended pieces, the third the size of the pieces parsed apart.
#include "Octets.h"

#include "app/transcripts/SuiveurJournal.h"

#include <cstdlib>

namespace {

EvenementsJournal ligneLue(const QByteArray &ligne)
{
    return {EvenementRollout::Prose{QString::fromLatin1(ligne)}};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    static const std::function<EvenementsJournal(const QByteArray &)> lire = ligneLue;
    if (taille < 3)
        return 0;
    const qint64 ligneMax = 1 + data[0] % 128;
    const bool enPieces = data[0] & 0x80;
    const qsizetype pas = 1 + data[1];
    const qsizetype piece = 1 + data[2];
    const QByteArrayView contenu = Octets::vue(data + 3, taille - 3);

    EvenementsJournal recus;
    QByteArray retenue;
    quint64 saute = 0;
    for (qsizetype i = 0; i < contenu.size(); i += pas) {
        const QByteArray morceau = contenu.sliced(i, std::min(pas, contenu.size() - i)).toByteArray();
        const SuiveurJournal::Jointure j = SuiveurJournal::joindre(morceau, retenue, saute, ligneMax);
        if (j.complet < 0 || j.complet > j.tampon.size() ||
            (j.complet > 0 && j.tampon[j.complet - 1] != '\n'))
            std::abort();
        recus += j.sautee;
        if (enPieces) {
            qsizetype debut = 0;
            for (const qsizetype coupe : SuiveurJournal::coupes(j.tampon, j.complet, piece)) {
                if (coupe <= debut || coupe > j.complet || j.tampon[coupe - 1] != '\n')
                    std::abort();
                recus += SuiveurJournal::analyser(j.tampon, debut, coupe, ligneMax, lire);
                debut = coupe;
            }
            if (debut != j.complet)
                std::abort();
        } else {
            recus += SuiveurJournal::analyser(j.tampon, 0, j.complet, ligneMax, lire);
        }
    }

    EvenementsJournal attendus;
    qsizetype debut = 0;
    for (qsizetype bout; (bout = contenu.indexOf('\n', debut)) >= 0; debut = bout + 1) {
        const QByteArrayView ligne = contenu.sliced(debut, bout - debut);
        if (ligne.size() > ligneMax)
            attendus.push_back(EvenementRollout::TropLongue{ligne.size()});
        else if (!ligne.isEmpty())
            attendus += ligneLue(ligne.toByteArray());
    }
    if (recus != attendus)
        std::abort();
    // The unfinished line is held whole, or only counted once it is too long to hold.
    const QByteArrayView reste = contenu.sliced(debut);
    const bool tenu = reste.size() <= ligneMax ? retenue == reste && saute == 0
                                               : retenue.isEmpty() && saute == quint64(reste.size());
    if (!tenu)
        std::abort();
    return 0;
}
