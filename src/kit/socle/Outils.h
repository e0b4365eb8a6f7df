#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The agent tools a command line may name in a phrase ("ouvre un grok"), without Qt: the
// catalogue's identifiers and aliases, in its order.
namespace SocleOutils {

struct Outil {
    const char *id;
    std::span<const char *const> alias;
};

std::span<const Outil> catalogue();

// The tool a phrase of ASCII text names, under the catalogue's rule: its identifier as the
// whole folded phrase, else the longest identifier or alias standing there as whole words
// (the earlier entry on a tie). Folding lowers letters, takes apostrophes, dashes,
// underscores and white space for spaces and drops sentence punctuation. A phrase with
// other characters needs Unicode folding, which this does not do: nothing then.
std::optional<std::string_view> depuisPhraseAscii(std::string_view phrase);

// The folded form of an ASCII phrase: single spaces, none leading or trailing.
std::string plierAscii(std::string_view phrase);

} // namespace SocleOutils
