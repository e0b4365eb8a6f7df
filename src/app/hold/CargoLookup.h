#pragma once

#include "hold/CargoLigne.h"
#include "hold/CargoTable.h"
#include "hold/ColumnFamily.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Reading the hold's tables: which column holds what, and the answer to a line question.
// Free functions without state, for any thread.
namespace CargoLookup {

// Up to 12 trimmed, non-blank cells of the column, body rows in order.
QStringList sample(const CargoTable &table, int colonne);
// The header decides which columns may answer; their values only break ties.
ColumnMatch resolveColumn(ColumnFamily famille, const CargoTable &table);

// The line question a request asks, if any.
std::optional<CargoLineQuery> classify(const QString &requete);
// The same, given the request's folding (`Pliage::plier`) already made.
std::optional<CargoLineQuery> classifyPlie(const QString &plie);
// The answer from the tables of the files, in order; the first table that has rows answers.
CargoLineResult resolve(const CargoLineQuery &query, const QList<CargoFile> &fichiers);

// Lower case, no diacritics, apostrophes and backquotes made spaces, single spaces.
QString norm(const QString &texte);
// The same from the text's folding already made.
QString normPlie(QString plie);
// The runs of letters of the folded text; anything else separates.
QStringList tokens(const QString &texte);
// Without the articles and possessives at either end.
QString articles(const QString &texte);
// Without the verbs of buying and paying at the end.
QString stripTrailingVerbs(const QString &texte);
// The text's digits, in order.
QString digits(const QString &texte);
// The row's amount, status and date (not column `excluant`), else its first non-empty cell.
QString salient(const CargoTable &table, int rang, int excluant);

} // namespace CargoLookup
