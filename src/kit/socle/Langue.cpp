#include "kit/socle/Langue.h"

#include "kit/socle/Json.h"
#include "kit/socle/Porte.h"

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

bool lettre(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A locale name such as fr_FR.UTF-8@euro read as language[-Script][-TERRITORY]: the language
// is two or three letters, then each further part (after "_" or "-", up to "." or "@") is
// added with a dash; nothing when the language is not there.
std::optional<std::string> lireNom(std::string_view nom)
{
    size_t n = 0;
    while (n < nom.size() && lettre(nom[n]))
        ++n;
    if (n < 2 || n > 3)
        return std::nullopt;
    if (n < nom.size() && nom[n] != '_' && nom[n] != '-' && nom[n] != '.' && nom[n] != '@')
        return std::nullopt;
    std::string lu(nom.substr(0, n));
    std::string_view reste = nom.substr(n);
    while (!reste.empty() && (reste.front() == '_' || reste.front() == '-')) {
        size_t fin = 1;
        while (fin < reste.size() && reste[fin] != '_' && reste[fin] != '-' && reste[fin] != '.' &&
               reste[fin] != '@')
            ++fin;
        lu += '-';
        lu += reste.substr(1, fin - 1);
        reste.remove_prefix(fin);
    }
    return lu;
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
        if (auto lu = lireNom(nom))
            preferees.push_back(std::move(*lu));
    // None readable: the locale of the messages, else the C locale.
    if (preferees.empty())
        preferees.push_back(lireNom(messages).value_or("C"));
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
