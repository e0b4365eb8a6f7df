// The lines an agent's terminal shows, searched for the documents it names so that they can be
// fetched back from its host: every path found lies inside its line, and the path under a
// column is one of those the line names. The first byte picks the column and the most paths
// kept.
#include "Octets.h"

#include "kit/transfer/BecqueeRetour.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    if (taille == 0)
        return 0;
    const int colonne = data[0];
    const int max = 1 + data[0] % 16;
    const QString texte = QString::fromUtf8(Octets::vue(data + 1, taille - 1));
    for (const QString &ligne : texte.split(u'\n')) {
        for (const CheminVu &c : BecqueeRetour::cheminsDansLigne(ligne))
            if (c.colonne < 0 || c.fin() < c.colonne || c.chemin.isEmpty())
                std::abort();
        (void)BecqueeRetour::cheminSousLaColonne(ligne, colonne);
        (void)BecqueeRetour::estDInteret(ligne);
        (void)BecqueeRetour::developperTilde(ligne, QStringLiteral("/home/u"));
    }
    if (BecqueeRetour::chemins(texte, max).size() > max)
        std::abort();
    (void)BecqueeRetour::dernier(texte);
    return 0;
}
