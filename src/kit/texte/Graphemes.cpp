#include "kit/texte/Graphemes.h"

#include <QTextBoundaryFinder>

namespace Graphemes {

namespace {

// Code-unit position after the first `limite` graphemes, or -1 when the text has no more.
qsizetype fin(const QString &texte, qsizetype limite)
{
    if (limite <= 0)
        return texte.isEmpty() ? -1 : 0;
    QTextBoundaryFinder bornes(QTextBoundaryFinder::Grapheme, texte);
    qsizetype n = 0;
    qsizetype position = 0;
    while ((position = bornes.toNextBoundary()) != -1) {
        if (++n == limite)
            return position < texte.size() ? position : -1;
    }
    return -1;
}

} // namespace

qsizetype compter(const QString &texte)
{
    QTextBoundaryFinder bornes(QTextBoundaryFinder::Grapheme, texte);
    qsizetype n = 0;
    while (bornes.toNextBoundary() != -1)
        ++n;
    return n;
}

QStringList liste(const QString &texte)
{
    QStringList morceaux;
    QTextBoundaryFinder bornes(QTextBoundaryFinder::Grapheme, texte);
    qsizetype debut = 0;
    while (bornes.toNextBoundary() != -1) {
        const qsizetype fin = bornes.position();
        morceaux.append(texte.mid(debut, fin - debut));
        debut = fin;
    }
    return morceaux;
}

QString debut(const QString &texte, qsizetype limite)
{
    const qsizetype coupe = fin(texte, limite);
    return coupe < 0 ? texte : texte.left(coupe);
}

QString tronquer(const QString &texte, qsizetype limite)
{
    const qsizetype coupe = fin(texte, limite);
    return coupe < 0 ? texte : texte.left(coupe) + QChar(0x2026);
}

QString abreger(const QString &texte, qsizetype limite)
{
    if (fin(texte, limite) < 0)
        return texte;
    return debut(texte, limite - 1) + QChar(0x2026);
}

} // namespace Graphemes
