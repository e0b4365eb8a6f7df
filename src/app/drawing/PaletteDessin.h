#pragma once

#include <QColor>
#include <QList>
#include <QStringList>

// The drawing colours, the stroke-width presets and the reading of a colour text.
namespace PaletteDessin {
QStringList couleurs();
QStringList couleursEtendues();
QList<double> epaisseurs();
// "#rrggbb" (spaces and tabs around, "#" optional, either case) → its colour; white otherwise.
QColor couleur(const QString &texte);
} // namespace PaletteDessin
