#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Texts as UTF-8 bytes, for the parts of the kit that run without Qt: what they need of
// QString's rules, kept to the same results.
namespace SocleTexte {

// Whether the bytes are UTF-8 as Qt's decoder accepts it: no overlong form, no surrogate,
// nothing past U+10FFFF, no sequence cut short.
bool utf8Valide(std::string_view octets);
// The bytes with every byte that starts no valid sequence replaced by U+FFFD, as a
// command-line argument becomes text.
std::string utf8Repare(std::string_view octets);

// The length of the white space character (QChar::isSpace: Unicode separators, tab, line
// feeds, U+0085) that starts at `i`, 0 when there is none.
size_t espaceEn(std::string_view texte, size_t i);
// Without its leading and trailing white space (QString::trimmed).
std::string_view rogner(std::string_view texte);
// ASCII letters lowered; other bytes kept.
std::string minuscules(std::string_view texte);
bool estAscii(std::string_view texte);

// `modele` with each %1…%9 replaced in one pass by the matching argument (QString::arg of
// several texts): what an argument holds is never read as a marker.
std::string remplir(std::string_view modele, std::initializer_list<std::string_view> arguments);

} // namespace SocleTexte
