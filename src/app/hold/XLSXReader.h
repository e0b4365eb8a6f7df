#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <expected>
#include <optional>

// An XLSX workbook into sheets of text rows. The archive is never written out: each part is
// inflated as its XML is read, and only what the hold keeps of it stays in memory. Entries,
// sizes, strings and cells are bounded, and what is kept counts against the hold's budget of
// one file, so that a hostile workbook is refused with its reason instead of filling the
// memory, the disk or a card with what it links to.
namespace XLSXReader {

namespace Limites {
constexpr qint64 fichier = 256ll << 20;  // the workbook file itself
constexpr qint64 partie = 64ll << 20;    // one part, once inflated
constexpr qint64 total = 256ll << 20;    // every part read, once inflated
constexpr qint64 entrees = 10000;        // entries of the archive
constexpr qint64 textesPartages = 1000000;
constexpr int colonnes = 16384;          // A to XFD
} // namespace Limites

struct Sheet {
    QUuid id;
    QString name;
    QList<QStringList> rows; // each as long as its last cell
    bool operator==(const Sheet &) const = default;
};

struct Workbook {
    QString fileURL;
    QList<Sheet> sheets;
    qint64 sizeBytes = 0;
    QDateTime modified = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    // Parts whose XML broke off: what came before was kept; one sentence each.
    QStringList lecturePartielle;
    // What the reader kept, by the hold's estimate: rows, texts and shared strings.
    qint64 octetsGardes = 0;
    // The sheets holding at least one non-empty cell.
    QList<Sheet> nonEmptySheets() const;
};

struct XLSXError {
    enum class Kind {
        unzipFailed, // the archive cannot be opened or an entry cannot be inflated
        notXLSX,     // no workbook part
        refused,     // a bound of the reader was crossed, or an entry is not a plain file
    };
    Kind kind = Kind::unzipFailed;
    QString message;
    // One French sentence for the user.
    QString description() const;
    bool operator==(const XLSXError &) const = default;
};

std::expected<Workbook, XLSXError> read(const QString &chemin);

// Built-in date formats, or a custom code that writes a year or a day outside brackets.
bool isDateNumFmt(int id, const std::optional<QString> &customCode);
// The cell formats (by position) whose number format is a date.
QSet<int> parseDateStyles(const QByteArray &xml);
// "A1" → 0, "AA10" → 26; a reference past XFD gives none.
std::optional<int> colIndex(QStringView reference);

} // namespace XLSXReader
