#include "kit/socle/Langue.h"

#include "kit/socle/Json.h"
#include "kit/socle/Porte.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace SocleLangue {

namespace {

std::string variable(const char *nom)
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

std::string lireFichier(const std::string &chemin)
{
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string contenu;
    char tampon[4096];
    for (;;) {
        const ssize_t n = ::read(fd, tampon, sizeof tampon);
        if (n > 0) {
            contenu.append(tampon, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    ::close(fd);
    return contenu;
}

} // namespace

std::vector<std::string> languesPreferees()
{
    std::string messages = variable("LC_ALL");
    if (messages.empty())
        messages = variable("LC_MESSAGES");
    if (messages.empty())
        messages = variable("LANG");

    std::vector<std::string> noms;
    const std::string langues = variable("LANGUAGE");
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
    return enAnglais(lireFichier(SoclePorte::dossierReglages() + "/Wexmoor/Wexmoor.json"),
                     languesPreferees());
}

} // namespace SocleLangue
