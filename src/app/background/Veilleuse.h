#pragma once

#include "background/NightLog.h"

class AppState;

// The night's operations of the central state.
namespace Veilleuse {
// Closes the night log: a report when the absence (seconds) lasted an hour or the night left
// something prepared or waiting; the log is gone in every case.
void finishNight(AppState &app, double absence);
void presentNightReport(AppState &app, NightReport rapport);
// « Raconte-moi la nuit »: the current report spoken again, or that there is none.
void raconteLaNuit(AppState &app);
// A tool call or an approval held for the green light during the night, listed once.
void noterFeuVert(AppState &app, const QString &titre);
} // namespace Veilleuse
