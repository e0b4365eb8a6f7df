#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Six hexadecimal digits read the way an unsigned integer reader reads them: an optional
// leading "+", or "-" before a zero value, then hex digits of either case. Colours in
// palettes and brand marks share this rule so that both fail on the same texts.
namespace LectureHex {

// Drops at most one leading "#", then needs exactly six characters.
std::optional<std::uint32_t> lireSixChiffres(const QString &texte);

} // namespace LectureHex
