#pragma once

#include "campaigns/ScenarioVoix.h"
#include "campaigns/SeanceVoixScriptee.h"

#include <memory>

class HorlogeVoix;

// Plays a scripted realtime-voice scenario file at launch, synchronously, on the calling thread.
namespace LanceurScenarioVoix {

// The watchdog threshold of a scripted run, in seconds.
inline constexpr double seuilWatchdog = 20.0;

// The first dialect line's, else "openai".
DialecteRealtime dialecte(const QList<LigneScenario::Ligne> &lignes);
// Any reading error plays nothing: the result carries the errors alone.
ResultatScenario jouer(const QString &texte, std::shared_ptr<HorlogeVoix> horloge);
// A file that cannot be read as UTF-8 text gives "fichier illisible: <path as given>". The run's
// clock starts at 2023-11-14 22:13:20 UTC.
ResultatScenario jouerFichier(const QString &fichier);

// Hands the runner to the launch sequence.
void installer();

} // namespace LanceurScenarioVoix
