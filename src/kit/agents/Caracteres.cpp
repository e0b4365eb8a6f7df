#include "kit/agents/Caracteres.h"

#include <QTextBoundaryFinder>

namespace Caracteres {

qsizetype compter(const QString &texte)
{
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texte);
    qsizetype n = 0;
    while (limites.toNextBoundary() != -1)
        ++n;
    return n;
}

} // namespace Caracteres
