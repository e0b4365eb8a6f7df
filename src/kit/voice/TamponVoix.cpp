#include "kit/voice/TamponVoix.h"

#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"

#include <QStringList>

#include <algorithm>

namespace TamponVoix {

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
    const qsizetype nombre = Graphemes::compter(joint);
    if (nombre <= limite)
        return joint;
    // The last `limite` characters: what follows the first `nombre - limite`.
    return QStringLiteral("(…) ") + joint.mid(Graphemes::debut(joint, nombre - limite).size());
}

} // namespace TamponVoix
