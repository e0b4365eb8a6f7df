#include "kit/texte/Pliage.h"

namespace Pliage {

QString plier(const QString &texte)
{
    const QString decompose = texte.normalized(QString::NormalizationForm_KD);
    QString sansMarques;
    sansMarques.reserve(decompose.size());
    for (const QChar c : decompose) {
        if (c.category() != QChar::Mark_NonSpacing)
            sansMarques.append(c);
    }
    return sansMarques.toCaseFolded();
}

QString enPhrase(const QString &plie)
{
    QString sortie;
    sortie.reserve(plie.size());
    bool blanc = true; // so that no space leads
    for (const QChar c : plie) {
        switch (c.unicode()) {
        case u'\u2019':
        case u'\'':
        case u'-':
        case u'_':
            blanc = true;
            continue;
        case u'?':
        case u'!':
        case u'.':
        case u',':
        case u';':
        case u':':
        case u'\u00AB':
        case u'\u00BB':
        case u'"':
            continue;
        default:
            break;
        }
        if (c.isSpace()) {
            blanc = true;
            continue;
        }
        if (blanc && !sortie.isEmpty())
            sortie.append(u' ');
        blanc = false;
        sortie.append(c);
    }
    return sortie;
}

QString rognerEspaces(const QString &texte)
{
    auto estEspace = [](QChar c) {
        return c.isSpace() && c != u'\n' && c != u'\r' && c != QChar(0x2028) && c != QChar(0x2029) &&
               c != u'\v' && c != u'\f' && c != QChar(0x85);
    };
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin && estEspace(texte.at(debut)))
        ++debut;
    while (fin > debut && estEspace(texte.at(fin - 1)))
        --fin;
    return texte.mid(debut, fin - debut);
}

QString rognerEspacesTabs(const QString &texte)
{
    auto blanc = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin && blanc(texte.at(debut)))
        ++debut;
    while (fin > debut && blanc(texte.at(fin - 1)))
        --fin;
    return texte.mid(debut, fin - debut);
}

QStringList lignes(const QString &texte)
{
    const auto finDeLigne = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
    };
    QStringList sortie;
    qsizetype debut = 0;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (finDeLigne(texte.at(i))) {
            sortie << texte.mid(debut, i - debut);
            debut = i + 1;
        }
    }
    sortie << texte.mid(debut);
    return sortie;
}

} // namespace Pliage
