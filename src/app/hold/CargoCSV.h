#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// CSV text into rows: the delimiter found on the first filled line, double-quote quoting, any
// line end; rows as long as they were written. Cells are not trimmed.
namespace CargoCSV {

// Mis-decoded UTF-8 is repaired first and a leading byte-order mark dropped.
QList<QStringList> parse(const QString &texte, std::optional<QChar> delimiter = std::nullopt);
// ';', ',' or tab: the most frequent outside quotes on the first line that is not blank; ','
// when none appears there.
QChar detectDelimiter(const QString &texte);
// Trailing blank rows dropped; the others are left as they are.
QList<QStringList> trimTrailingBlankRows(QList<QStringList> lignes);

// The same choice of delimiter over a text that comes in pieces (line ends as line feeds or
// carriage returns): decided at the end of the first line that is not blank.
class DetecteurSeparateur {
public:
    void lire(QStringView morceau);
    // The end of the text ends its last line.
    void finir();
    bool decide() const { return m_choix.has_value(); }
    // The choice, ',' when the text ended without a filled line.
    QChar separateur() const { return m_choix.value_or(QChar(u',')); }

private:
    void finLigne();
    std::optional<QChar> m_choix;
    int m_comptes[3] = {0, 0, 0};
    bool m_entreGuillemets = false;
    bool m_remplie = false;
};

} // namespace CargoCSV
