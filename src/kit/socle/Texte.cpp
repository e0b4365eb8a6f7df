#include "kit/socle/Texte.h"

#include <vector>

namespace SocleTexte {

namespace {

// The length of the valid UTF-8 sequence at `i`, 0 when the byte starts none.
size_t sequence(std::string_view o, size_t i)
{
    const auto c = static_cast<unsigned char>(o[i]);
    if (c < 0x80)
        return 1;
    size_t n = 0;
    unsigned minimum = 0;
    unsigned point = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        minimum = 0x80;
        point = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        minimum = 0x800;
        point = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        minimum = 0x10000;
        point = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > o.size())
        return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto suite = static_cast<unsigned char>(o[i + k]);
        if ((suite & 0xC0) != 0x80)
            return 0;
        point = (point << 6) | (suite & 0x3F);
    }
    if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return n;
}

} // namespace

bool utf8Valide(std::string_view octets)
{
    for (size_t i = 0; i < octets.size();) {
        const size_t n = sequence(octets, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::string utf8Repare(std::string_view octets)
{
    std::string sortie;
    sortie.reserve(octets.size());
    for (size_t i = 0; i < octets.size();) {
        const size_t n = sequence(octets, i);
        if (n == 0) {
            sortie += "\xEF\xBF\xBD";
            ++i;
        } else {
            sortie.append(octets.substr(i, n));
            i += n;
        }
    }
    return sortie;
}

size_t espaceEn(std::string_view t, size_t i)
{
    const auto c = static_cast<unsigned char>(t[i]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D))
        return 1;
    const auto suite = [&](size_t k) { return i + k < t.size() ? static_cast<unsigned char>(t[i + k]) : 0u; };
    if (c == 0xC2 && (suite(1) == 0x85 || suite(1) == 0xA0))
        return 2;
    if (c == 0xE1 && suite(1) == 0x9A && suite(2) == 0x80) // U+1680
        return 3;
    if (c == 0xE2 && suite(1) == 0x80 &&
        ((suite(2) >= 0x80 && suite(2) <= 0x8A) || suite(2) == 0xA8 || suite(2) == 0xA9 ||
         suite(2) == 0xAF)) // U+2000–200A, 2028, 2029, 202F
        return 3;
    if (c == 0xE2 && suite(1) == 0x81 && suite(2) == 0x9F) // U+205F
        return 3;
    if (c == 0xE3 && suite(1) == 0x80 && suite(2) == 0x80) // U+3000
        return 3;
    return 0;
}

std::string_view rogner(std::string_view texte)
{
    size_t debut = 0;
    while (debut < texte.size()) {
        const size_t n = espaceEn(texte, debut);
        if (n == 0)
            break;
        debut += n;
    }
    // From the front, so that a trailing space is told from the tail of another character.
    size_t fin = debut;
    for (size_t i = debut; i < texte.size();) {
        const size_t n = espaceEn(texte, i);
        if (n == 0) {
            const size_t s = sequence(texte, i);
            i += s == 0 ? 1 : s;
            fin = i;
        } else {
            i += n;
        }
    }
    return texte.substr(debut, fin - debut);
}

std::string minuscules(std::string_view texte)
{
    std::string sortie(texte);
    for (char &c : sortie)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return sortie;
}

bool estAscii(std::string_view texte)
{
    for (const char c : texte)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

std::string remplir(std::string_view modele, std::initializer_list<std::string_view> arguments)
{
    const std::vector<std::string_view> args(arguments);
    std::string sortie;
    sortie.reserve(modele.size() + 64);
    for (size_t i = 0; i < modele.size(); ++i) {
        if (modele[i] == '%' && i + 1 < modele.size() && modele[i + 1] >= '1' && modele[i + 1] <= '9') {
            const size_t n = size_t(modele[i + 1] - '1');
            if (n < args.size()) {
                sortie += args[n];
                ++i;
                continue;
            }
        }
        sortie += modele[i];
    }
    return sortie;
}

} // namespace SocleTexte
