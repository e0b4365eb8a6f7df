#pragma once

#include "kit/socle/Echange.h"
#include "kit/socle/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where a client finds the control door and what the door answers, without Qt: the endpoint
// files in the Harlune support folder, and the reply record.
namespace SoclePorte {

// The record of an endpoint file: where the door listens and the token it wants.
struct Endpoint {
    std::string host;
    std::int64_t pid = 0;
    std::int64_t port = 0;
    std::string token;
    bool operator==(const Endpoint &) const = default;
};

// Compact, one line, all four members.
std::string versJSON(const Endpoint &endpoint);
// All four members required: "host" and "token" texts, "pid" and "port" integers; other
// members are ignored.
std::optional<Endpoint> depuisJSON(std::string_view texte);

// A whole file's bytes; nothing when it cannot be opened or is a folder.
std::optional<std::string> lireFichier(const std::string &chemin);

// The user's home ($HOME cleaned, "/" when unset), the data folder ($XDG_DATA_HOME as set,
// else ~/.local/share) and the settings folder ($XDG_CONFIG_HOME as set, else ~/.config): the
// paths Qt gives the cockpit, which writes the endpoint files there.
std::string accueil();
std::string dossierDonnees();
std::string dossierReglages();

// "Harlune" under the user's data folder. Creates nothing.
std::string dossierSupport();
// The cockpit's own temporary folder, "wexmoor-tmp" in $XDG_RUNTIME_DIR when it is set to an
// absolute path, else in the cache folder ($XDG_CACHE_HOME as set, else ~/.cache): a folder
// only the user may enter, where the shared /tmp would let another account plant a link at
// a name about to be written. Creates nothing.
std::string dossierTemporaire();
// The endpoint file's path, "porte-commande.json" in the support folder.
std::string cheminEndpoint();
// Each cockpit also keeps its own endpoint, as "<pid>.json" in this folder.
std::string dossierPortes();
// Nothing when the file is missing, unreadable or not a complete endpoint record.
std::optional<Endpoint> lireEndpoint();
// The doors a companion may try, in order: the endpoint file's, then every other cockpit's
// own, newest first. Only those whose process is running: the port of one that ended may
// belong to anybody now, and the token must not go there.
std::vector<Endpoint> portesVivantes();
// A process with this id exists (possibly another user's).
bool processusVivant(std::int64_t pid);

// "http://host:port" of a door, without the "/action" route.
std::string adresse(const Endpoint &endpoint);
// Whether the endpoint's host and port make an address at all (a host name of letters,
// digits, dashes and underscores in dot-separated labels, or an IPv4 address; a port in
// range): one that does not is sent nothing.
bool adressable(const Endpoint &endpoint);

// Ordinary verbs answer at once; `attendre` may hold its answer for up to 300 s.
inline constexpr std::chrono::seconds delaiOrdinaire{10};
inline constexpr std::chrono::seconds delaiAttendre{330};
// The door's replies are small; a peer that sends more is not the door.
inline constexpr size_t reponseMax = 16 * 1024 * 1024;

// POSTs `corps` to each door's "/action" in turn until one takes the connection: a door that
// takes none was sent nothing, so the next one may be tried. The box of the last one tried.
SocleEchange::Coffre posterAuxPortes(const std::vector<Endpoint> &portes, std::string_view corps,
                                     std::chrono::milliseconds delai, int annulation = -1);

// The reply to every control-door request.
struct Reponse {
    bool ok = false;
    std::optional<std::string> spoken_text;
    std::optional<SocleJSON::Valeur> data;
    std::optional<std::string> error;
};
// "ok" must be a Boolean; the others may be missing or null (absent); a member of the wrong
// type makes the whole reply unreadable; unknown members are ignored.
std::optional<Reponse> lireReponse(std::string_view texte);

} // namespace SoclePorte
