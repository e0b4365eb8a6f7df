#pragma once

#include <QProcessEnvironment>
#include <QString>

struct RapportCampagne;

// Starts the voice campaign a launch asks for, plays it and writes what it found.
namespace LanceurCampagneVoix {

// Writes the markdown report, the JSON Lines beside it and, when frames were captured, the
// "-trames.jsonl" file; each replaced atomically. Gives the markdown's path.
QString ecrireRapport(const RapportCampagne &rapport, const QProcessEnvironment &env);

} // namespace LanceurCampagneVoix
