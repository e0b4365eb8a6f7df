#pragma once

#include <QString>

// Free text made safe to type into an agent's terminal: control characters go, and the
// text travels as one bracketed paste, optionally followed by the Return that submits it.
namespace SaisieTerminal {

inline const QString debutCollage = QStringLiteral("\x1b[200~");
inline const QString finCollage = QStringLiteral("\x1b[201~");
inline const QString retour = QStringLiteral("\r");

// Every control character but the line feed removed, then white space trimmed at both ends.
QString nettoyer(const QString &texte);

// The cleaned text between the paste markers, then Return when asked; the empty text when
// nothing is left to paste (and then no Return either).
QString collage(const QString &texte, bool avecRetour);

// What was made to be typed, for a program that never asked for bracketed paste: the paste
// markers go, the text between them stays and reaches the program as typed keys.
QString sansMarqueurs(const QString &saisie);

} // namespace SaisieTerminal
