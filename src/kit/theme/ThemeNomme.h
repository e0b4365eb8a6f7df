#pragma once

#include "kit/theme/ThemeCouleurs.h"

#include <QString>
#include <QStringList>

// A theme the user picks by name: a palette with a background and the words that call it.
struct ThemeNomme {
    QString id;        // what the app saves as the current theme
    QString nom;       // display name
    QString fond;      // background file: ".png" still picture, ".mp4" looping video
    QStringList alias; // already folded, the identifier first
    ThemeCouleurs couleurs;
    QString tagline;

    // The same background on the companion phone, always named after the identifier.
    QString fondTelephone() const;

    bool operator==(const ThemeNomme &) const = default;
};
