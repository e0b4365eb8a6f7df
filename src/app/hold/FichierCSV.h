#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <expected>

// A CSV file of the hold read in pieces, never whole: its encoding (UTF-8, else Windows-1252,
// else Latin-1) and its delimiter are found first, then its shape is counted, and its cells
// are kept only when that shape is within the hold's budget. What reading it costs is the
// cells it keeps and a few pieces of the file, whatever its size.
namespace FichierCSV {

struct Lu {
    QList<QStringList> lignes; // as long as written; trailing blank rows dropped
    qint64 octetsGardes = 0;   // the hold's estimate of what the rows take
};

// The reason in one sentence when the file cannot be read or is past the budget.
std::expected<Lu, QString> lire(const QString &chemin);

// The byte pieces a file is read in: cut after a line feed, else (a longer line) before a
// UTF-8 sequence, so that each piece decodes alone as the whole file would.
constexpr qsizetype taillePiece = 1 << 20;

} // namespace FichierCSV
