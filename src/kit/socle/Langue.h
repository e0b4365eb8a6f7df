#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The language the cockpit shows, for the companions' own sentences, without Qt.
namespace SocleLangue {

// The languages of the system's preferred locales as Qt reads them on Linux: the entries of
// $LANGUAGE (split at ":"), else the one of $LC_ALL, $LC_MESSAGES or $LANG (the first set);
// those that name no language (C, POSIX, "french") left out; "C" when none is left.
std::vector<std::string> languesPreferees();

// Whether the cockpit speaks English, from its settings file's contents: "fr" or "en" stored
// under "appLanguage" decides; anything else (absent, "auto", an unreadable file) follows the
// first preferred language of the system, French when it begins with "fr", else English.
bool enAnglais(std::string_view reglagesJson, const std::vector<std::string> &languesPreferees);
// The same for this user: the cockpit's settings file read now, and the system's languages.
bool cockpitEnAnglais();

} // namespace SocleLangue
