#pragma once

#include <QString>

// Notes the cockpit slips into the voice conversation: the cockpit cannot speak in the
// model's place, so it tells the model what happened and the model says it in its words.
namespace AnnonceVoix {

// Every note begins with this tag, so the model tells the cockpit apart from the operator.
inline constexpr char16_t balise[] = u"[harlune]";

// The paragraph of the conversation instructions that teaches the model what to do with a note.
QString contratAnnonces();

// The tag, the trimmed fact and, when there is one, the trimmed instruction; the empty text
// when the fact is blank (nothing to say).
QString annonce(const QString &fait, const QString &consigne);
// Title and body of an outside event, joined by " — " when both are there.
QString evenement(const QString &titre, const QString &corps);
// An agent has finished, with what it did when that is known.
QString aFini(const QString &agent, const QString &resume);

} // namespace AnnonceVoix

// Whether an agent's end of work deserves a note: a short burst of work is not announced.
namespace FinDActiviteDurable {

inline constexpr double minimumTravail = 20.0; // seconds

bool merite(bool travaillaitAvant, bool travailleMaintenant, double travailDepuis);

} // namespace FinDActiviteDurable
