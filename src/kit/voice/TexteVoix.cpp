#include "kit/voice/TexteVoix.h"

#include "kit/texte/Pliage.h"

namespace TexteVoix {

QString normaliser(const QString &texte)
{
    // By code points: a letter outside the basic plane is two UTF-16 units, neither a letter.
    QString garde;
    for (const char32_t u : Pliage::plier(texte).toUcs4())
        garde += QChar::isLetterOrNumber(u) ? QString::fromUcs4(&u, 1) : QStringLiteral(" ");
    return garde.split(u' ', Qt::SkipEmptyParts).join(u' ');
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
