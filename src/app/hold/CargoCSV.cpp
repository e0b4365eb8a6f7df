#include "hold/CargoCSV.h"

#include "hold/LecteurCSV.h"
#include "hold/TextRepair.h"
#include "kit/texte/Pliage.h"

#include <algorithm>

namespace {

bool ligneBlanche(const QStringList &ligne)
{
    return std::all_of(ligne.begin(), ligne.end(),
                       [](const QString &c) { return Pliage::rognerEspaces(c).isEmpty(); });
}

// What trimming removes: spaces and tabs, not line breaks.
bool blancDeLigne(QChar c)
{
    return c.isSpace() && c != u'\n' && c != u'\r' && c != QChar(0x2028) && c != QChar(0x2029) && c != u'\v'
           && c != u'\f' && c != QChar(0x85);
}

constexpr QChar candidatsSeparateur[] = {u';', u',', u'\t'};

} // namespace

namespace CargoCSV {

void DetecteurSeparateur::lire(QStringView morceau)
{
    for (const QChar c : morceau) {
        if (m_choix)
            return;
        if (c == u'\n' || c == u'\r') {
            finLigne();
            continue;
        }
        if (!blancDeLigne(c))
            m_remplie = true;
        if (c == u'"') {
            m_entreGuillemets = !m_entreGuillemets;
            continue;
        }
        if (m_entreGuillemets)
            continue;
        for (int i = 0; i < 3; ++i)
            if (c == candidatsSeparateur[i])
                ++m_comptes[i];
    }
}

void DetecteurSeparateur::finir()
{
    if (!m_choix)
        finLigne();
}

void DetecteurSeparateur::finLigne()
{
    if (m_remplie) {
        int meilleur = 0;
        for (int i = 1; i < 3; ++i)
            if (m_comptes[i] > m_comptes[meilleur])
                meilleur = i;
        m_choix = m_comptes[meilleur] > 0 ? candidatsSeparateur[meilleur] : QChar(u',');
        return;
    }
    // A blank line counts for nothing, quotes included.
    m_comptes[0] = m_comptes[1] = m_comptes[2] = 0;
    m_entreGuillemets = false;
}

QChar detectDelimiter(const QString &texte)
{
    DetecteurSeparateur d;
    d.lire(texte);
    d.finir();
    return d.separateur();
}

QList<QStringList> trimTrailingBlankRows(QList<QStringList> lignes)
{
    while (!lignes.isEmpty() && ligneBlanche(lignes.last()))
        lignes.removeLast();
    return lignes;
}

QList<QStringList> parse(const QString &brut, std::optional<QChar> delimiter)
{
    QString texte = TextRepair::demojibake(brut);
    if (texte.startsWith(QChar(0xFEFF)))
        texte.remove(0, 1);
    const QChar sep = delimiter.value_or(detectDelimiter(texte));
    // Past the hold's budget, the rows read up to it.
    LecteurCSV lecteur(sep);
    lecteur.lire(texte);
    lecteur.finir();
    return lecteur.prendreLignes();
}

} // namespace CargoCSV
