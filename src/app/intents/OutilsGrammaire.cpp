#include "intents/OutilsGrammaire.h"

#include "kit/texte/Pliage.h"

namespace Intents::outils {

QStringList mots(const QString &texte)
{
    return texte.split(u' ', Qt::SkipEmptyParts);
}

QSet<QString> ensemble(const QString &texte)
{
    const QStringList liste = mots(texte);
    return QSet<QString>(liste.begin(), liste.end());
}

qsizetype nombreMots(const QString &texte)
{
    return mots(texte).size();
}

bool commencePar(const QString &texte, QStringView mot)
{
    return texte.size() > mot.size() && texte.startsWith(mot) && texte.at(mot.size()) == u' ';
}

bool estOuCommencePar(const QString &texte, QStringView mot)
{
    return texte == mot || commencePar(texte, mot);
}

bool entoure(const QString &texte, QStringView mot)
{
    const qsizetype n = mot.size();
    for (qsizetype i = texte.indexOf(mot, 1); i > 0; i = texte.indexOf(mot, i + 1)) {
        if (texte.at(i - 1) == u' ' && i + n < texte.size() && texte.at(i + n) == u' ')
            return true;
    }
    return false;
}

bool contientUn(const QString &texte, std::initializer_list<QStringView> morceaux)
{
    for (QStringView m : morceaux) {
        if (texte.contains(m))
            return true;
    }
    return false;
}

bool unMotParmi(const QSet<QString> &mots, std::initializer_list<QStringView> candidats)
{
    for (QStringView c : candidats) {
        if (mots.contains(c.toString()))
            return true;
    }
    return false;
}

QString rogner(const QString &texte, QStringView caracteres)
{
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin && caracteres.contains(texte.at(debut)))
        ++debut;
    while (fin > debut && caracteres.contains(texte.at(fin - 1)))
        --fin;
    return texte.mid(debut, fin - debut);
}

QString rognerBlancs(const QString &texte)
{
    return texte.trimmed();
}

QString sansAccents(const QString &texte)
{
    return Pliage::plier(texte);
}

QString sansDiacritiques(const QString &texte)
{
    QString sortie;
    for (const QChar c : texte.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            sortie.append(c);
    }
    return sortie.normalized(QString::NormalizationForm_C);
}

QString replierUnPourUn(const QString &texte)
{
    QString sortie;
    sortie.reserve(texte.size());
    for (const QChar c : texte) {
        if (c.unicode() < 0x80) {
            sortie.append(c.toLower());
            continue;
        }
        if (c.isSurrogate()) {
            sortie.append(c);
            continue;
        }
        const QString plie = Pliage::plier(QString(c));
        sortie.append(plie.isEmpty() ? c : plie.at(0));
    }
    return sortie;
}

qsizetype chercher(const QString &texte, const QString &aiguille, qsizetype depuis)
{
    return replierUnPourUn(texte).indexOf(aiguille, depuis);
}

std::optional<Prefixe> premierPrefixe(const QString &texte, std::initializer_list<QStringView> entrees)
{
    for (QStringView e : entrees) {
        if (texte.startsWith(e))
            return Prefixe{e.toString(), texte.mid(e.size())};
    }
    return std::nullopt;
}

} // namespace Intents::outils
