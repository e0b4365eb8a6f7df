#include "kit/voice/TamponVoix.h"

#include "kit/texte/Pliage.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace TamponVoix {

namespace {

// Positions where each user-perceived character starts, and the end.
QList<qsizetype> frontieres(const QString &texte)
{
    QList<qsizetype> positions;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, texte);
    for (qsizetype p = 0; p != -1; p = finder.toNextBoundary())
        positions.append(p);
    return positions;
}

} // namespace

QString aLire(const QString &texte, int lignes, int caracteres)
{
    QStringList gardees;
    for (const QString &brute : texte.split(u'\n')) {
        QString ligne;
        ligne.reserve(brute.size());
        for (const QChar c : brute) {
            if (c.category() != QChar::Other_Control || c == u'\t')
                ligne.append(c);
        }
        ligne = Pliage::rognerEspaces(ligne);
        if (!ligne.isEmpty() || (!gardees.isEmpty() && !gardees.last().isEmpty()))
            gardees.append(ligne);
    }
    while (!gardees.isEmpty() && gardees.last().isEmpty())
        gardees.removeLast();
    if (gardees.isEmpty())
        return {};

    const qsizetype garder = std::max(lignes, 1);
    if (gardees.size() > garder)
        gardees = gardees.mid(gardees.size() - garder);
    const QString joint = gardees.join(u'\n');

    const qsizetype limite = std::max(caracteres, 1);
    const QList<qsizetype> bornes = frontieres(joint);
    const qsizetype nombre = bornes.size() - 1;
    if (nombre <= limite)
        return joint;
    return QStringLiteral("(…) ") + joint.mid(bornes[nombre - limite]);
}

} // namespace TamponVoix
