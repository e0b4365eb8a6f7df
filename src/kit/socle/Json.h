#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// JSON without Qt, for the companions' quick start: the same reading and writing rules as
// the kit's LecteurJSON and EcrivainJSON (compact form). Texts are UTF-8; a number written
// as an integer that fits in 64 bits stays an integer, every other number is a real.
namespace SocleJSON {

struct Valeur;
using Tableau = std::vector<Valeur>;
// Members sorted by their UTF-8 bytes, the order the writer puts them in; a repeated key
// keeps its last value.
using Objet = std::map<std::string, Valeur, std::less<>>;

struct Valeur {
    std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Tableau, Objet> v{nullptr};

    Valeur() = default;
    Valeur(std::nullptr_t) {}
    Valeur(bool b) : v(b) {}
    Valeur(std::int64_t n) : v(n) {}
    Valeur(double x) : v(x) {}
    Valeur(std::string t) : v(std::move(t)) {}
    Valeur(const char *t) : v(std::string(t)) {}
    Valeur(Tableau t) : v(std::move(t)) {}
    Valeur(Objet o) : v(std::move(o)) {}

    bool operator==(const Valeur &) const = default;

    template <typename T> const T *si() const { return std::get_if<T>(&v); }
    // The member `nom` of an object; nothing for a missing one or a value that is no object.
    const Valeur *membre(std::string_view nom) const;
};

// Exactly one JSON text, with optional white space around; strict (invalid UTF-8, a raw
// control character, a lone surrogate, trailing bytes fail) and bounded in depth.
std::expected<Valeur, std::string> lire(std::string_view texte);

// The JSON number that starts at `pos` in `texte`, `pos` moved past it: an integer that fits
// in 64 bits stays one, every other number is a real (one too small for a double is zero);
// on failure, the reason (`pos` then unspecified). Both readers, with Qt or without, use it.
std::expected<std::variant<std::int64_t, double>, const char *> lireNombre(std::string_view texte,
                                                                           std::size_t &pos);

// Compact: no space, members sorted, a whole real written "3.0", "/" left plain; a NaN or
// infinite real written null.
std::string ecrire(const Valeur &valeur);
void ecrire(std::string &sortie, const Valeur &valeur);
// One UTF-8 text between quotes, escaped.
void ecrireTexte(std::string &sortie, std::string_view utf8);

} // namespace SocleJSON
