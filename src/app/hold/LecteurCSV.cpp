#include "hold/LecteurCSV.h"

#include "kit/texte/Pliage.h"

#include <algorithm>
#include <utility>

namespace {

bool ligneCSVBlanche(const QStringList &ligne)
{
    return std::all_of(ligne.begin(), ligne.end(),
                       [](const QString &c) { return Pliage::rognerEspaces(c).isEmpty(); });
}

} // namespace

LecteurCSV::LecteurCSV(QChar separateur, Mode mode) : m_separateur(separateur), m_mode(mode) {}

bool LecteurCSV::lire(QStringView morceau)
{
    if (m_refus)
        return false;
    const QChar *p = morceau.data();
    const QChar *const fin = p + morceau.size();
    while (p < fin) {
        // A run of characters that only join the field goes in at once.
        if (!m_sauterSautDeLigne && !m_guillemetEnAttente) {
            const QChar *q = p;
            if (m_entreGuillemets)
                while (q < fin && *q != u'"' && *q != u'\r')
                    ++q;
            else
                while (q < fin && *q != m_separateur && *q != u'"' && *q != u'\n' && *q != u'\r')
                    ++q;
            if (q > p) {
                if (m_mode == Mode::garder)
                    m_champ.append(p, q - p);
                m_longueurChamp += q - p;
                p = q;
                continue;
            }
        }
        caractere(*p++);
        if (m_refus)
            return false;
    }
    return true;
}

void LecteurCSV::caractere(QChar c)
{
    // Every line end reads as a line feed, also inside quotes.
    if (m_sauterSautDeLigne) {
        m_sauterSautDeLigne = false;
        if (c == u'\n')
            return;
    }
    if (c == u'\r') {
        c = u'\n';
        m_sauterSautDeLigne = true;
    }
    if (m_entreGuillemets) {
        if (m_guillemetEnAttente) {
            m_guillemetEnAttente = false;
            if (c == u'"') {
                if (m_mode == Mode::garder)
                    m_champ.append(c);
                ++m_longueurChamp;
                return;
            }
            m_entreGuillemets = false;
            // The closing quote is gone; this character is read outside quotes.
        } else {
            if (c == u'"')
                m_guillemetEnAttente = true;
            else {
                if (m_mode == Mode::garder)
                    m_champ.append(c);
                ++m_longueurChamp;
            }
            return;
        }
    }
    if (c == u'"') {
        m_entreGuillemets = true;
    } else if (c == m_separateur) {
        finChamp();
    } else if (c == u'\n') {
        finChamp();
        finLigne();
    } else {
        if (m_mode == Mode::garder)
            m_champ.append(c);
        ++m_longueurChamp;
    }
}

void LecteurCSV::finChamp()
{
    if (m_mode == Mode::garder) {
        // The field's own buffer becomes the cell: most fields are one run of characters, put
        // in at once, so it holds no more than its text. Copying it to its size cost a third
        // of the reading.
        m_ligne.append(std::exchange(m_champ, QString()));
    }
    // Its handle in the row counts now: a row that never ends still adds up.
    m_budget.garder(qint64(sizeof(QString)) + BudgetSoute::coutTexte(m_longueurChamp));
    m_longueurChamp = 0;
    ++m_cellulesLigne;
    verifier();
}

void LecteurCSV::finLigne()
{
    if (m_mode == Mode::garder) {
        // A copy of its own size: the row being read grew by doubling and is reused.
        m_lignes.append(QStringList(m_ligne.cbegin(), m_ligne.cend()));
        m_ligne.clear();
    }
    m_budget.garder(BudgetSoute::coutLigne(m_cellulesLigne) - m_cellulesLigne * qint64(sizeof(QString)));
    m_largeur = std::max(m_largeur, m_cellulesLigne);
    m_cellulesLigne = 0;
    ++m_nombreLignes;
    verifier();
}

bool LecteurCSV::verifier()
{
    if (m_refus)
        return false;
    const qint64 lignes = m_nombreLignes + (m_cellulesLigne > 0 ? 1 : 0);
    if (BudgetSoute::rectangleTropGrand(lignes, std::max(m_largeur, m_cellulesLigne)))
        m_refus = BudgetSoute::refusCellules({});
    else if (m_budget.depasse())
        m_refus = BudgetSoute::refusMemoire();
    return !m_refus;
}

bool LecteurCSV::finir()
{
    if (m_refus)
        return false;
    m_sauterSautDeLigne = false;
    m_guillemetEnAttente = false; // a quote that ends the text is dropped
    if (m_longueurChamp > 0 || m_cellulesLigne > 0) {
        finChamp();
        if (!m_refus)
            finLigne();
    }
    return !m_refus;
}

QList<QStringList> LecteurCSV::prendreLignes()
{
    QList<QStringList> lignes = std::move(m_lignes);
    m_lignes.clear();
    while (!lignes.isEmpty() && ligneCSVBlanche(lignes.last()))
        lignes.removeLast();
    return lignes;
}
