#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A file named loosely, by voice or typing, among the paths a window lists.
namespace RechercheFichierFlou {

// Lower case, no diacritics, letters and digits only: "Main_View.swift" and "main view swift"
// meet as "mainviewswift".
QString replier(const QString &texte);

// 4: base name equal, 3: name equal, 2: base or name starts with the query, 1: contains it.
int score(const QString &chemin, const QString &requeteRepliee);

// The first path of the best score; none under 3 useful characters or without any match.
std::optional<QString> trouver(const QString &requete, const QStringList &chemins);

} // namespace RechercheFichierFlou
