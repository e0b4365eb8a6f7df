#include "kit/socle/Porte.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace SoclePorte {

namespace {

std::string variable(const char *nom)
{
    const char *valeur = std::getenv(nom);
    return valeur ? std::string(valeur) : std::string();
}

// A folder from its environment variable as it is written, when set; else the default
// under the home folder.
std::string dossierXdg(const char *nom, const char *sousAccueil)
{
    const std::string dossier = variable(nom);
    return dossier.empty() ? accueil() + sousAccueil : dossier;
}

// Single separators, no "." and no ".." that can be resolved, no trailing "/" (QDir::cleanPath).
std::string nettoyer(std::string_view chemin)
{
    const bool absolu = chemin.starts_with('/');
    std::vector<std::string_view> parties;
    size_t debut = 0;
    while (debut <= chemin.size()) {
        size_t fin = chemin.find('/', debut);
        if (fin == std::string_view::npos)
            fin = chemin.size();
        const std::string_view partie = chemin.substr(debut, fin - debut);
        if (partie.empty() || partie == ".") {
        } else if (partie == ".." && !parties.empty() && parties.back() != "..") {
            parties.pop_back();
        } else if (!(partie == ".." && absolu)) {
            parties.push_back(partie);
        }
        debut = fin + 1;
    }
    std::string sortie = absolu ? "/" : "";
    for (size_t i = 0; i < parties.size(); ++i) {
        if (i)
            sortie += '/';
        sortie += parties[i];
    }
    return sortie.empty() ? std::string(".") : sortie;
}

// `dossier` + "/" + `nom`, without doubling a trailing "/".
std::string joindre(std::string dossier, std::string_view nom)
{
    if (dossier.empty() || dossier.back() != '/')
        dossier += '/';
    return dossier.append(nom);
}

bool caractereHote(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

} // namespace

std::optional<std::string> lireFichier(const std::string &chemin)
{
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat etat {};
    if (::fstat(fd, &etat) != 0 || S_ISDIR(etat.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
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

std::string versJSON(const Endpoint &e)
{
    return SocleJSON::ecrire(
        SocleJSON::Objet{{"host", e.host}, {"pid", e.pid}, {"port", e.port}, {"token", e.token}});
}

std::optional<Endpoint> depuisJSON(std::string_view texte)
{
    const auto lu = SocleJSON::lire(texte);
    if (!lu)
        return std::nullopt;
    const auto texteDe = [&](const char *nom) -> const std::string * {
        const SocleJSON::Valeur *m = lu->membre(nom);
        return m ? m->si<std::string>() : nullptr;
    };
    const auto entierDe = [&](const char *nom) -> const std::int64_t * {
        const SocleJSON::Valeur *m = lu->membre(nom);
        return m ? m->si<std::int64_t>() : nullptr;
    };
    const std::string *host = texteDe("host");
    const std::string *token = texteDe("token");
    const std::int64_t *pid = entierDe("pid");
    const std::int64_t *port = entierDe("port");
    if (!host || !token || !pid || !port)
        return std::nullopt;
    return Endpoint{*host, *pid, *port, *token};
}

std::string accueil()
{
    const std::string chemin = variable("HOME");
    return chemin.empty() ? std::string("/") : nettoyer(chemin);
}

std::string dossierDonnees()
{
    return dossierXdg("XDG_DATA_HOME", "/.local/share");
}

std::string dossierReglages()
{
    return dossierXdg("XDG_CONFIG_HOME", "/.config");
}

std::string dossierSupport()
{
    return joindre(dossierDonnees(), "Harlune");
}

std::string dossierTemporaire()
{
    const std::string runtime = variable("XDG_RUNTIME_DIR");
    const std::string parent =
        runtime.starts_with('/') ? nettoyer(runtime) : dossierXdg("XDG_CACHE_HOME", "/.cache");
    return joindre(parent, "wexmoor-tmp");
}

std::string cheminEndpoint()
{
    return joindre(dossierSupport(), "porte-commande.json");
}

std::string dossierPortes()
{
    return joindre(dossierSupport(), "portes");
}

std::optional<Endpoint> lireEndpoint()
{
    const auto contenu = lireFichier(cheminEndpoint());
    return contenu ? depuisJSON(*contenu) : std::nullopt;
}

std::vector<Endpoint> portesVivantes()
{
    std::vector<Endpoint> portes;
    const auto ajouter = [&](const std::optional<Endpoint> &endpoint) {
        if (endpoint && processusVivant(endpoint->pid) &&
            std::find(portes.begin(), portes.end(), *endpoint) == portes.end())
            portes.push_back(*endpoint);
    };
    ajouter(lireEndpoint());
    // The shared file names the cockpit started last; when that one was killed, it still
    // names it, and an older cockpit may be running. Visible "*.json" files, newest first.
    struct Fichier {
        std::string nom;
        struct timespec modifie;
    };
    std::vector<Fichier> fichiers;
    const std::string dossier = dossierPortes();
    if (DIR *d = ::opendir(dossier.c_str())) {
        while (const dirent *entree = ::readdir(d)) {
            const std::string_view nom = entree->d_name;
            if (nom.starts_with('.') || !nom.ends_with(".json"))
                continue;
            struct stat etat {};
            if (::stat(joindre(dossier, nom).c_str(), &etat) != 0 || !S_ISREG(etat.st_mode))
                continue;
            fichiers.push_back({std::string(nom), etat.st_mtim});
        }
        ::closedir(d);
    }
    std::sort(fichiers.begin(), fichiers.end(), [](const Fichier &a, const Fichier &b) {
        if (a.modifie.tv_sec != b.modifie.tv_sec)
            return a.modifie.tv_sec > b.modifie.tv_sec;
        if (a.modifie.tv_nsec != b.modifie.tv_nsec)
            return a.modifie.tv_nsec > b.modifie.tv_nsec;
        return a.nom < b.nom;
    });
    for (const Fichier &f : fichiers)
        if (const auto contenu = lireFichier(joindre(dossier, f.nom)))
            ajouter(depuisJSON(*contenu));
    return portes;
}

bool processusVivant(std::int64_t pid)
{
    if (pid <= 0 || pid > INT_MAX)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

std::string adresse(const Endpoint &e)
{
    return "http://" + e.host + ':' + std::to_string(e.port);
}

bool adressable(const Endpoint &e)
{
    if (e.port < 0 || e.port > 65535 || e.host.empty() || e.host == "." ||
        !std::all_of(e.host.begin(), e.host.end(), caractereHote))
        return false;
    // Labels between dots: none empty but after a final dot, none opening or closing on a dash.
    std::string_view reste = e.host;
    if (reste.ends_with('.'))
        reste.remove_suffix(1);
    for (;;) {
        const size_t point = reste.find('.');
        const std::string_view etiquette = reste.substr(0, point);
        if (etiquette.empty() || etiquette.front() == '-' || etiquette.back() == '-')
            return false;
        if (point == std::string_view::npos)
            return true;
        reste.remove_prefix(point + 1);
    }
}

SocleEchange::Coffre posterAuxPortes(const std::vector<Endpoint> &portes, std::string_view corps,
                                     std::chrono::milliseconds delai, int annulation)
{
    for (const Endpoint &porte : portes) {
        if (annulation >= 0) {
            pollfd attente{annulation, POLLIN, 0};
            if (::poll(&attente, 1, 0) > 0)
                break;
        }
        if (!adressable(porte))
            continue;
        const auto echeance = SocleEchange::Horloge::now() + delai;
        const int fd = SocleEchange::connecter(porte.host, int(porte.port), echeance, annulation);
        if (fd >= 0) {
            const std::string hote = [&] {
                std::string h;
                for (const char c : porte.host)
                    h += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
                return h + ':' + std::to_string(porte.port);
            }();
            return SocleEchange::posterSur(fd, "/action", hote, porte.token, corps, echeance, annulation,
                                           reponseMax);
        }
    }
    return {};
}

std::optional<Reponse> lireReponse(std::string_view texte)
{
    const auto lu = SocleJSON::lire(texte);
    if (!lu || !lu->si<SocleJSON::Objet>())
        return std::nullopt;
    const SocleJSON::Valeur *ok = lu->membre("ok");
    if (!ok || !ok->si<bool>())
        return std::nullopt;
    Reponse reponse;
    reponse.ok = *ok->si<bool>();
    const auto texteFacultatif = [&](const char *nom, std::optional<std::string> &champ) {
        const SocleJSON::Valeur *m = lu->membre(nom);
        if (!m || m->si<std::nullptr_t>())
            return true;
        const std::string *t = m->si<std::string>();
        if (!t)
            return false;
        champ = *t;
        return true;
    };
    if (!texteFacultatif("spoken_text", reponse.spoken_text) || !texteFacultatif("error", reponse.error))
        return std::nullopt;
    if (const SocleJSON::Valeur *data = lu->membre("data"); data && !data->si<std::nullptr_t>())
        reponse.data = *data;
    return reponse;
}

} // namespace SoclePorte
