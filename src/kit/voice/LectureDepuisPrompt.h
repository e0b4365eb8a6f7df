#pragma once

#include <QString>

#include <optional>

// Where an agent's answer begins on its screen: when the cockpit types into a terminal it
// keeps the last characters shown before its text, so that what follows can be read back.
namespace LectureDepuisPrompt {

inline constexpr int ancreCaracteres = 160;

// The screen text trimmed at both ends, then its last 160 characters (all of it when
// shorter); the empty text for a blank screen.
QString ancre(const QString &ecran);
// What follows the last occurrence of the anchor on the screen (possibly empty); nothing for
// an empty anchor or one no longer on the screen.
std::optional<QString> depuis(const QString &ecran, const QString &ancre);

} // namespace LectureDepuisPrompt
