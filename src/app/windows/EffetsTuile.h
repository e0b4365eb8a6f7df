#pragma once

#include <QColor>
#include <QDateTime>

// The small decorations every window tile shares: the gaze border and the working comet.
namespace EffetsTuile {

// What the comet draws: nothing, a still border, or the light running round the border.
enum class Comete { rien, fixe, anime };

// Nothing unless the agent works and the voice is not addressing the tile; a still border
// whenever motion is unwelcome, paused, frozen or zen.
Comete comete(bool actif, bool adressee, bool reduitLeMouvement, bool paused, bool gele, bool zen);
// Where the light stands, 0 to 1, from the clock alone: every comet on screen turns in step
// and one shown again resumes at the current phase. One lap every 2.6 s.
double phaseComete(const QDateTime &maintenant);
inline constexpr double tourCometeSecondes = 2.6;

// The gaze border: the accent at 0.9 while the tile has the user's attention, else the
// neutral outline at 0.5.
QColor couleurLiseret(bool actif, const QColor &accent);

// The label and tooltip of a tile's own maximise button (the tiles without the node header's
// buttons): restore the plan when maximised, else take the whole room.
QString libelleAgrandirTuile(bool agrandie);

} // namespace EffetsTuile
