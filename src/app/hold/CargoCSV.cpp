#include "hold/CargoCSV.h"

#include "hold/TextRepair.h"
#include "kit/texte/Pliage.h"

#include <algorithm>

namespace {

bool ligneBlanche(const QStringList &ligne)
{
    return std::all_of(ligne.begin(), ligne.end(),
                       [](const QString &c) { return Pliage::rognerEspaces(c).isEmpty(); });
}

} // namespace

namespace CargoCSV {

QChar detectDelimiter(const QString &texte)
{
    qsizetype debut = 0;
    while (debut < texte.size()) {
        qsizetype fin = texte.indexOf(u'\n', debut);
        if (fin < 0)
            fin = texte.size();
        QStringView ligne = QStringView(texte).mid(debut, fin - debut);
        debut = fin + 1;
        if (ligne.endsWith(u'\r'))
            ligne.chop(1);
        if (Pliage::rognerEspaces(ligne.toString()).isEmpty())
            continue;
        const QChar candidats[] = {u';', u',', u'\t'};
        int comptes[] = {0, 0, 0};
        bool entreGuillemets = false;
        for (const QChar c : ligne) {
            if (c == u'"') {
                entreGuillemets = !entreGuillemets;
                continue;
            }
            if (entreGuillemets)
                continue;
            for (int i = 0; i < 3; ++i)
                if (c == candidats[i])
                    ++comptes[i];
        }
        int meilleur = 0;
        for (int i = 1; i < 3; ++i)
            if (comptes[i] > comptes[meilleur])
                meilleur = i;
        return comptes[meilleur] > 0 ? candidats[meilleur] : QChar(u',');
    }
    return u',';
}

QList<QStringList> rectangularize(QList<QStringList> lignes)
{
    while (!lignes.isEmpty() && ligneBlanche(lignes.last()))
        lignes.removeLast();
    qsizetype largeur = 0;
    for (const QStringList &l : lignes)
        largeur = std::max(largeur, l.size());
    for (QStringList &l : lignes)
        while (l.size() < largeur)
            l.append(QString());
    return lignes;
}

QList<QStringList> parse(const QString &brut, std::optional<QChar> delimiter)
{
    QString texte = TextRepair::demojibake(brut);
    if (texte.startsWith(QChar(0xFEFF)))
        texte.remove(0, 1);
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texte.replace(u'\r', u'\n');
    const QChar sep = delimiter.value_or(detectDelimiter(texte));

    QList<QStringList> lignes;
    QStringList ligne;
    QString champ;
    bool entreGuillemets = false;
    const qsizetype n = texte.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texte.at(i);
        if (entreGuillemets) {
            if (c == u'"') {
                if (i + 1 < n && texte.at(i + 1) == u'"') {
                    champ.append(u'"');
                    ++i;
                } else {
                    entreGuillemets = false;
                }
            } else {
                champ.append(c);
            }
        } else if (c == u'"') {
            entreGuillemets = true;
        } else if (c == sep) {
            ligne.append(champ);
            champ.clear();
        } else if (c == u'\n') {
            ligne.append(champ);
            champ.clear();
            lignes.append(ligne);
            ligne.clear();
        } else {
            champ.append(c);
        }
    }
    if (!champ.isEmpty() || !ligne.isEmpty()) {
        ligne.append(champ);
        lignes.append(ligne);
    }
    return rectangularize(std::move(lignes));
}

} // namespace CargoCSV
