#pragma once

#include "hold/CargoTable.h"

#include <QString>

#include <optional>

// What a workbook card shows of its table: the rules, for the view to lay out.
namespace VueClasseur {

// The 1-based line of body row `rang` in its sheet, the header sitting on line headerRowIndex + 1.
qint64 ligneFeuille(const CargoTable &table, int rang);
// « Stock · ligne 4 », or « ligne 2 » for a CSV table.
QString provenanceLabel(const CargoTable &table, qint64 ligne);
// The sheet and its whole line count, not the rows shown.
QString detailEntete(const CargoTable &table);
// Short names get a narrow column.
int largeurColonne(const QString &nom);
bool isDispoColumn(const CargoTable &table, int colonne);

// A quantity of a stock list, shown as a figure in its colour; any other cell is plain text.
enum class Ton { danger, warn, ok };
struct Chiffre {
    QString texte;
    Ton ton = Ton::ok;
    bool operator==(const Chiffre &) const = default;
};
std::optional<Chiffre> chiffreStock(const CargoTable &table, int colonne, const QString &valeur);

} // namespace VueClasseur
