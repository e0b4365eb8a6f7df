#pragma once

#include "hold/CargoTable.h"

#include <QDateTime>
#include <QString>

// What the hold card shows of a file.
namespace VueSoute {

// « 3 feuilles · 300 lignes · il y a 2 h »: the sheets when more than one, every line, the age.
QString sousTitre(const CargoFile &fichier, const QDateTime &maintenant, bool anglais);

} // namespace VueSoute
