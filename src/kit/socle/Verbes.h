#pragma once

#include "kit/socle/Json.h"

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The control door's verbs as plain data: the one table that the door, the MCP tool list,
// the guide and harlunectl's help are all written from, in French and in English, with the
// rules that turn a verb as typed and a command line into a request.
namespace SocleVerbes {

enum class Genre { texte, booleen };

struct Parametre {
    const char *nom;
    Genre genre;
    bool requis;
    const char *description;
    const char *descriptionAnglaise;
};

struct Verbe {
    const char *nom;
    const char *description;
    const char *descriptionAnglaise;
    std::span<const Parametre> parametres; // in the order positionals fill them
};

// Every verb, in the order the help and the MCP tool list show them.
std::span<const Verbe> table();
// The row of a canonical verb; nothing for another word.
const Verbe *ligne(std::string_view canonique);

// English verb (normal form) → French verb, sorted by the English.
std::span<const std::pair<const char *, const char *>> aliasAnglais();

// Trimmed, lower-cased, "-" made "_": how a verb is written whatever the caller typed.
std::string normaliser(std::string_view action);
// The normal form with an English alias folded onto its French verb.
std::string canonique(std::string_view action);

// The names under which the verb's Boolean parameters may stand on a command line as flags
// without a value: each name and its dashed form.
std::set<std::string, std::less<>> drapeauxBooleens(std::string_view verbe);
// The request body built from a command line: "action" with the canonical verb, then each
// parameter from its option (underscore or dashed name), its flag, or the next positional
// (required parameters served first). Values are texts or Booleans.
SocleJSON::Objet chargeGenerique(std::string_view verbe, const std::vector<std::string> &positionnels,
                                 const std::map<std::string, std::string, std::less<>> &options,
                                 const std::set<std::string, std::less<>> &drapeaux);

// A text that is exactly a decimal integer (optional sign, digits, 64-bit range), as typed.
std::optional<std::int64_t> entierDecimal(std::string_view texte);

// The English of a sentence the command-line programs print themselves, keyed by its French.
std::optional<std::string_view> anglais(std::string_view francais);

// harlunectl's help around its list of verbs, in each language; the capture example writes
// into `dossierTemporaire`, the cockpit's own temporary folder.
std::string_view enteteAide(bool anglais);
std::string piedAide(bool anglais, std::string_view dossierTemporaire);

} // namespace SocleVerbes
