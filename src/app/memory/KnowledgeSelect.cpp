#include "memory/KnowledgeSelect.h"

#include "kit/texte/Pliage.h"

#include <utility>

namespace KnowledgeSelect {

const QSet<QString> &stop()
{
    static const QSet<QString> mots{
        QStringLiteral("le"),    QStringLiteral("la"),    QStringLiteral("les"),  QStringLiteral("un"),
        QStringLiteral("une"),   QStringLiteral("des"),   QStringLiteral("du"),   QStringLiteral("de"),
        QStringLiteral("et"),    QStringLiteral("ou"),    QStringLiteral("que"),  QStringLiteral("qui"),
        QStringLiteral("pour"),  QStringLiteral("est"),   QStringLiteral("sont"), QStringLiteral("avec"),
        QStringLiteral("dans"),  QStringLiteral("sur"),   QStringLiteral("par"),  QStringLiteral("aux"),
        QStringLiteral("son"),   QStringLiteral("sa"),    QStringLiteral("ses"),  QStringLiteral("mon"),
        QStringLiteral("ma"),    QStringLiteral("mes"),   QStringLiteral("ce"),   QStringLiteral("cet"),
        QStringLiteral("cette"), QStringLiteral("nous"),  QStringLiteral("vous"), QStringLiteral("ils"),
        QStringLiteral("elles"), QStringLiteral("pas"),   QStringLiteral("plus"), QStringLiteral("mais"),
        QStringLiteral("quand"), QStringLiteral("comme"), QStringLiteral("tout"), QStringLiteral("tous"),
        QStringLiteral("leur"),  QStringLiteral("vos"),   QStringLiteral("nos"),
    };
    return mots;
}

QStringList mots(const QString &texte)
{
    const QString plie = Pliage::plier(texte);
    QStringList mots;
    QString courant;
    for (qsizetype i = 0; i < plie.size(); ++i) {
        const QChar c = plie[i];
        // A letter outside the basic plane comes as two halves: keep them together.
        if (c.isHighSurrogate() && i + 1 < plie.size() && plie[i + 1].isLowSurrogate()) {
            if (QChar::isLetterOrNumber(QChar::surrogateToUcs4(c, plie[i + 1]))) {
                courant.append(c);
                courant.append(plie[i + 1]);
            } else if (!courant.isEmpty()) {
                mots.append(std::exchange(courant, QString()));
            }
            ++i;
            continue;
        }
        if (c.isLetterOrNumber())
            courant.append(c);
        else if (!courant.isEmpty())
            mots.append(std::exchange(courant, QString()));
    }
    if (!courant.isEmpty())
        mots.append(courant);
    return mots;
}

namespace {

// A word's length in characters, not in UTF-16 units: its letters outside the basic plane come
// as two halves. A word holds only letters and numbers, so no mark joins two of them.
qsizetype caracteres(const QString &mot)
{
    qsizetype n = mot.size();
    for (const QChar c : mot)
        n -= c.isLowSurrogate() ? 1 : 0;
    return n;
}

} // namespace

QStringList tokens(const QString &texte)
{
    const QSet<QString> &arret = stop();
    QStringList gardes;
    for (QString &m : mots(texte))
        if (caracteres(m) >= 3 && !arret.contains(m))
            gardes.append(std::move(m));
    return gardes;
}

int matchCount(const QString &mot, const QStringList &tokens)
{
    const bool prefixes = caracteres(mot) >= 4;
    int n = 0;
    for (const QString &t : tokens) {
        if (t == mot || (prefixes && (t.startsWith(mot) || mot.startsWith(t))))
            ++n;
    }
    return n;
}

} // namespace KnowledgeSelect
