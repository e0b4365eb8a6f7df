#include "kit/voice/TexteVoix.h"

#include "kit/texte/Pliage.h"

namespace TexteVoix {

QString normaliser(const QString &texte)
{
    QString plie = Pliage::plier(texte);
    for (QChar &c : plie) {
        if (!c.isLetterOrNumber())
            c = u' ';
    }
    return plie.split(u' ', Qt::SkipEmptyParts).join(u' ');
}

std::optional<QString> agent(const QString &entendu, const QStringList &noms)
{
    const QString n = normaliser(entendu);
    if (n.isEmpty())
        return std::nullopt;
    QStringList normes;
    for (const QString &nom : noms)
        normes << normaliser(nom);

    for (qsizetype i = 0; i < noms.size(); ++i) {
        if (normes[i] == n)
            return noms[i];
    }
    const QStringList mots = n.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < noms.size(); ++i) {
        if (!normes[i].isEmpty() && mots.contains(normes[i]))
            return noms[i];
    }
    std::optional<QString> seul;
    int trouves = 0;
    for (qsizetype i = 0; i < noms.size(); ++i) {
        if (normes[i].isEmpty())
            continue;
        if (n.startsWith(normes[i]) || normes[i].startsWith(n)) {
            seul = noms[i];
            ++trouves;
        }
    }
    return trouves == 1 ? seul : std::nullopt;
}

} // namespace TexteVoix
