#pragma once

#include "kit/voice/TonVoix.h"

#include <QSettings>
#include <QString>

// The user's registers of the realtime voice: one markdown file per tone in ~/brelvo/Tons.
struct TonsDossier {
    QString racine;

    // ~/brelvo/Tons of the current home.
    static TonsDossier standard();
    // The tone's file, created with its explanatory header when missing; never rewritten.
    QString preparer(const TonVoix &ton) const;
    // The register written in the tone's file; empty when none.
    QString bloc(const QString &id) const;
    // Front matter, HTML comments and "#" lines are not part of the register.
    static QString registre(const QString &texte);
    static QString entete(const QString &titre);
};

namespace TonReglage {
// The chosen tone ("realtimeTon"), with the register of its file when that one says something.
TonVoix actif(QSettings &defaults, const TonsDossier &dossier);
// "Registre" in the language of its first use.
QString titreSousMenu();
} // namespace TonReglage
