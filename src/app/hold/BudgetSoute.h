#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// What the hold may keep of one file, the same for a CSV file as for a workbook, and what it
// has kept so far. A table counts as the rectangle of its rows by its widest row, although
// short rows stay short in memory: that rectangle is what a card or a lookup walks. The
// memory figure is the reader's own estimate of the cells and rows it holds, so that a file
// is refused for what reading it would keep, whatever its size on disk.
class BudgetSoute {
public:
    static constexpr qint64 cellulesMax = 5000000;   // one table's rectangle, rows by columns
    static constexpr qint64 octetsMax = 128ll << 20; // the cells and rows kept of one file

    // The block of a cell's text (header and characters, rounded up to the allocator's
    // grain); an empty cell has none.
    static constexpr qint64 coutTexte(qint64 caracteres)
    {
        return caracteres > 0 ? arrondi(24 + 2 * (caracteres + 1)) : 0;
    }
    // A row of that many cells: its handle in the table and its block of cell handles.
    static constexpr qint64 coutLigne(qint64 cellules)
    {
        return qint64(sizeof(QStringList)) + (cellules > 0 ? arrondi(24 + cellules * qint64(sizeof(QString))) : 0);
    }
    static constexpr bool rectangleTropGrand(qint64 lignes, qint64 largeur)
    {
        return lignes * (largeur > 1 ? largeur : 1) > cellulesMax;
    }

    // False once the file's memory budget is crossed; the cost is counted either way.
    bool garder(qint64 octets)
    {
        m_octets += octets;
        return m_octets <= octetsMax;
    }
    qint64 octets() const { return m_octets; }
    bool depasse() const { return m_octets > octetsMax; }

    // Why a file was refused, one sentence each.
    static QString refusCellules(const QString &feuille);
    static QString refusMemoire();

private:
    static constexpr qint64 arrondi(qint64 n) { return (n + 15) / 16 * 16; }
    qint64 m_octets = 0;
};
