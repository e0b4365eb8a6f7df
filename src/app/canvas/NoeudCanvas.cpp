#include "canvas/NoeudCanvas.h"

#include <algorithm>

QList<NoeudCanvas> NoeudCanvas::ordonnes(QList<NoeudCanvas> noeuds)
{
    std::stable_sort(noeuds.begin(), noeuds.end(), [](const NoeudCanvas &a, const NoeudCanvas &b) {
        if (a.rang != b.rang)
            return a.rang < b.rang;
        return a.id < b.id;
    });
    return noeuds;
}
