#pragma once

#include "kit/guide/Ambiance.h"

#include <optional>

class AppState;

// An ambiance put on the cockpit, left (what the first one changed is put back) and given the
// music now playing. Its state lives in the user's settings and survives a restart.
namespace OperationsAmbiance {

std::optional<Ambiance> ambianceCourante();
void appliquerAmbiance(AppState &app, const Ambiance &ambiance);
// False, with a spoken refusal, when no ambiance was on.
bool quitterAmbiance(AppState &app);
// False, with a spoken refusal, without an ambiance or without music playing.
bool epinglerMusiqueALAmbiance(AppState &app);

} // namespace OperationsAmbiance

// The user's own music for an ambiance ("ambiance.musique.<id>"): a link or search words.
namespace MusiqueAmbianceReglage {

std::optional<QString> surcharge(const Ambiance &ambiance);
// The user's music, else the ambiance's own search; none when neither.
std::optional<QString> quete(const Ambiance &ambiance, const std::optional<QString> &surcharge);
// Stores the trimmed text; an empty one removes the choice.
void poser(const std::optional<QString> &texte, const Ambiance &ambiance);
// Where the ambiance's music comes from, in one line for the panel.
QString origine(const Ambiance &ambiance, const std::optional<QString> &surcharge);

} // namespace MusiqueAmbianceReglage

namespace PhrasesAmbiance {
// A preset's own texts, which the kit keeps in French, in the interface language.
QString titre(const Ambiance &ambiance);
QString detail(const Ambiance &ambiance);
// What it switches off, joined with " et ".
QString eteint(const Ambiance &ambiance);
QString posee(const Ambiance &ambiance);
QString quittee(const Ambiance &ambiance, bool musiqueTouchee);
} // namespace PhrasesAmbiance
