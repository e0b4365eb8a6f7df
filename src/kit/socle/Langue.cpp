#include "kit/socle/Langue.h"

#include "kit/socle/Json.h"
#include "kit/socle/Porte.h"

#include <algorithm>
#include <cstdlib>

namespace SocleLangue {

namespace {

std::string variableLangue(const char *nom)
{
    const char *valeur = std::getenv(nom);
    return valeur ? std::string(valeur) : std::string();
}

bool alphanumerique(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The language of a locale name such as fr_FR.UTF-8@euro: its first part, up to "_", "-", "."
// or "@", as long as it is two or three letters or digits; nothing for a name without one
// (C, POSIX, "french").
std::optional<std::string> langueDe(std::string_view nom)
{
    const std::string_view langue = nom.substr(0, nom.find_first_of("_-.@"));
    if (langue.size() < 2 || langue.size() > 3 || !std::all_of(langue.begin(), langue.end(), alphanumerique))
        return std::nullopt;
    return std::string(langue);
}

} // namespace

std::vector<std::string> languesPreferees()
{
    std::string messages = variableLangue("LC_ALL");
    if (messages.empty())
        messages = variableLangue("LC_MESSAGES");
    if (messages.empty())
        messages = variableLangue("LANG");

    std::vector<std::string> noms;
    const std::string langues = variableLangue("LANGUAGE");
    if (langues.empty()) {
        noms.push_back(messages);
    } else {
        size_t debut = 0;
        for (;;) {
            const size_t fin = langues.find(':', debut);
            noms.push_back(langues.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut));
            if (fin == std::string::npos)
                break;
            debut = fin + 1;
        }
    }
    std::vector<std::string> preferees;
    for (const std::string &nom : noms)
        if (auto langue = langueDe(nom))
            preferees.push_back(std::move(*langue));
    // None readable: the C locale.
    if (preferees.empty())
        preferees.push_back("C");
    return preferees;
}

bool enAnglais(std::string_view reglagesJson, const std::vector<std::string> &languesPreferees)
{
    const auto reglages = SocleJSON::lire(reglagesJson);
    const SocleJSON::Valeur *choix = reglages ? reglages->membre("appLanguage") : nullptr;
    const std::string *texte = choix ? choix->si<std::string>() : nullptr;
    if (texte && (*texte == "fr" || *texte == "en"))
        return *texte == "en";
    return languesPreferees.empty() || !languesPreferees.front().starts_with("fr");
}

bool cockpitEnAnglais()
{
    return enAnglais(SoclePorte::lireFichier(SoclePorte::dossierReglages() + "/Wexmoor/Wexmoor.json").value_or(""),
                     languesPreferees());
}

} // namespace SocleLangue
