#pragma once

#include "hold/BudgetSoute.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// CSV text read piece by piece, with the same cells whether the text comes whole or cut
// anywhere: double-quote quoting, any line end, rows as long as they were written. Counting
// only (nothing kept) tells what keeping a file would cost before any of it is kept; both
// stop at the first piece past the hold's budget.
class LecteurCSV {
public:
    enum class Mode { compter, garder };
    explicit LecteurCSV(QChar separateur, Mode mode = Mode::garder);

    // False once past the budget: the rest of the text need not be read.
    bool lire(QStringView morceau);
    // The end of the text; false when the text is past the budget.
    bool finir();

    // Why the text was refused, once it was.
    std::optional<QString> refus() const { return m_refus; }
    qint64 lignes() const { return m_nombreLignes; }
    qint64 largeur() const { return m_largeur; }
    // What the rows read so far take, by the hold's estimate (also when only counting).
    qint64 octetsGardes() const { return m_budget.octets(); }
    // The rows, trailing blank ones dropped; empty when counting.
    QList<QStringList> prendreLignes();

private:
    void caractere(QChar c);
    void finChamp();
    void finLigne();
    bool verifier();

    QChar m_separateur;
    Mode m_mode;
    BudgetSoute m_budget;
    std::optional<QString> m_refus;
    QList<QStringList> m_lignes;
    QStringList m_ligne;
    QString m_champ;
    qint64 m_longueurChamp = 0;
    qint64 m_cellulesLigne = 0;
    qint64 m_nombreLignes = 0;
    qint64 m_largeur = 0;
    bool m_entreGuillemets = false;
    bool m_guillemetEnAttente = false; // a quote inside quotes: doubled, or the closing one
    bool m_sauterSautDeLigne = false;  // a carriage return was just read
};
