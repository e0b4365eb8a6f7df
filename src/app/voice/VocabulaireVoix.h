#pragma once

#include "integrations/Integrations.h"

#include <QStringList>

class AppState;

// The words the recognisers should expect: fixed words, call signs, the open sessions' names
// and the tracker's issues. Rebuilt whole whenever one of those changes.
namespace VocabulaireVoix {

inline constexpr qsizetype plafond = 100;

struct Sources {
    QStringList roster;   // the effective call signs
    QStringList sessions; // terminal sessions, then remote chat cards
    QList<Integrations::LinearIssueSummary> issues;
};

// Each text once, at its first place, no empty text, the first `plafond` kept.
QStringList construire(const Sources &s);

// Reads the sources from the cockpit and hands the list to the voice engine.
void refreshVoiceVocabulary(AppState &app);

} // namespace VocabulaireVoix
