// harlunectl: one verb per run, posted to the cockpit's control door; prints the answer
// and exits 0 (done), 1 (refused) or 2 (usage error, no door, no readable answer).
//
// Agents call it in loops, so it links no Qt: loading QtCore's libraries cost ten times its
// whole exchange with the door. The three verbs outside the door's table (guide, mcp-config,
// ouvrir) and a phrase that needs Unicode folding to name an agent tool are the kit's Qt
// side's: harlunectl-qt, beside this program, does them.

#include "kit/socle/Json.h"
#include "kit/socle/Langue.h"
#include "kit/socle/Outils.h"
#include "kit/socle/Porte.h"
#include "kit/socle/Texte.h"
#include "kit/socle/Verbes.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <set>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Noms = std::set<std::string, std::less<>>;
using Options = std::map<std::string, std::string, std::less<>>;

struct ArgsCLI {
    std::vector<std::string> positionnels;
    Options options;
    Noms drapeaux;
};

const Noms drapeauxGlobaux{"json", "externe", "sans-envoyer", "depuis-prompt"};

void ecrire(FILE *flux, std::string_view texte)
{
    std::string octets(texte);
    octets += '\n';
    std::fwrite(octets.data(), 1, octets.size(), flux);
    std::fflush(flux);
}

void imprimer(std::string_view texte)
{
    ecrire(stdout, texte);
}

void erreur(std::string_view texte)
{
    ecrire(stderr, texte);
}

// The cockpit's language, read once per run.
bool enAnglais()
{
    static const bool anglais = SocleLangue::cockpitEnAnglais();
    return anglais;
}

// A sentence of this program's own, in the cockpit's language.
std::string dire(std::string_view francais)
{
    if (enAnglais())
        if (const auto anglais = SocleVerbes::anglais(francais))
            return std::string(*anglais);
    return std::string(francais);
}

// Usage texts carry their own line feed.
void usage(std::string_view texte)
{
    erreur(dire(texte.substr(0, texte.size() - 1)));
}

// Required parameters that `charge` reads from their option only, never from a positional.
std::vector<std::string_view> optionsSeules(std::string_view verbe)
{
    if (verbe == "souffler")
        return {"agent"};
    if (verbe == "pondre_agent")
        return {"cli", "prompt"};
    return {};
}

// Up to the first full stop that ends a sentence: one followed by a space or by nothing, so
// that an address such as exemple.fr stays whole.
std::string_view premierePhrase(std::string_view description)
{
    const std::string_view texte = SocleTexte::rogner(description);
    for (size_t i = 0; i < texte.size(); ++i)
        if (texte[i] == '.' && (i + 1 == texte.size() || SocleTexte::espaceEn(texte, i + 1) > 0))
            return texte.substr(0, i);
    return texte;
}

// The English table's first sentence: up to the first ". ", without its full stops.
std::string_view resumeAnglais(std::string_view description)
{
    std::string_view premiere = description.substr(0, description.find(". "));
    while (premiere.ends_with('.'))
        premiere.remove_suffix(1);
    return premiere;
}

std::string joindre(const std::vector<std::string> &morceaux, std::string_view separateur)
{
    std::string sortie;
    for (size_t i = 0; i < morceaux.size(); ++i) {
        if (i)
            sortie += separateur;
        sortie += morceaux[i];
    }
    return sortie;
}

void imprimerAide()
{
    const bool anglais = enAnglais();
    std::string texte(SocleVerbes::enteteAide(anglais));
    for (const SocleVerbes::Verbe &outil : SocleVerbes::table()) {
        std::string gauche = "  " + std::string(outil.nom) + ' ';
        const std::vector<std::string_view> seules = optionsSeules(outil.nom);
        std::vector<std::string> requis;
        for (const SocleVerbes::Parametre &p : outil.parametres)
            if (p.requis && std::find(seules.begin(), seules.end(), p.nom) == seules.end())
                requis.push_back('<' + std::string(p.nom) + '>');
        // Those the command line takes only as options come after the positionals.
        for (const std::string_view nom : seules)
            requis.push_back("--" + std::string(nom) + " <" + std::string(nom) + '>');
        gauche += joindre(requis, " ");
        if (gauche.size() >= 34)
            gauche += ' ';
        else
            gauche.resize(34, ' ');
        texte += gauche;
        texte += anglais ? resumeAnglais(outil.descriptionAnglaise) : premierePhrase(outil.description);
        texte += ".\n";
    }
    texte += SocleVerbes::piedAide(anglais, SoclePorte::dossierTemporaire());
    imprimer(texte);
}

ArgsCLI analyser(const std::vector<std::string> &arguments, const Noms &booleens)
{
    Noms connus = booleens;
    connus.insert(drapeauxGlobaux.begin(), drapeauxGlobaux.end());
    ArgsCLI args;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string &a = arguments[i];
        if (!a.starts_with("--")) {
            args.positionnels.push_back(a);
            continue;
        }
        const std::string nom = a.substr(2);
        if (connus.contains(nom)) {
            args.drapeaux.insert(nom);
        } else if (i + 1 < arguments.size()) {
            args.options.insert_or_assign(nom, arguments[i + 1]);
            ++i;
        } else {
            args.drapeaux.insert(nom);
        }
    }
    return args;
}

// The program beside this one that does what needs the kit's Qt side.
std::string cheminQt()
{
    char chemin[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", chemin, sizeof chemin - 1);
    std::string dossier = n > 0 ? std::string(chemin, size_t(n)) : std::string();
    dossier = dossier.substr(0, dossier.rfind('/') == std::string::npos ? 0 : dossier.rfind('/') + 1);
    return dossier + "harlunectl-qt";
}

[[noreturn]] void sansQt(const std::string &chemin, int code)
{
    erreur(SocleTexte::remplir(dire("Impossible de lancer %1 : %2."), {chemin, std::strerror(code)}));
    std::exit(2);
}

// The whole run handed over, own path as invoked included: the guide names it.
[[noreturn]] void deleguer(char **argv)
{
    const std::string chemin = cheminQt();
    ::execv(chemin.c_str(), argv);
    sansQt(chemin, errno);
}

// The agent tool a phrase names, asked of the Qt side when it takes Unicode folding.
std::optional<std::string> outilDePhrase(const std::string &phrase)
{
    if (SocleTexte::estAscii(phrase)) {
        const auto id = SocleOutils::depuisPhraseAscii(phrase);
        return id ? std::optional<std::string>(*id) : std::nullopt;
    }
    const std::string chemin = cheminQt();
    int tube[2];
    if (::pipe2(tube, O_CLOEXEC) != 0)
        sansQt(chemin, errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, tube[1], STDOUT_FILENO);
    std::string argv0 = chemin, option = "--outil-de-phrase", texte = phrase;
    char *argv[] = {argv0.data(), option.data(), texte.data(), nullptr};
    pid_t pid = 0;
    const int code = posix_spawn(&pid, chemin.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(tube[1]);
    if (code != 0) {
        ::close(tube[0]);
        sansQt(chemin, code);
    }
    std::string lu;
    char tampon[256];
    for (;;) {
        const ssize_t n = ::read(tube[0], tampon, sizeof tampon);
        if (n > 0)
            lu.append(tampon, size_t(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(tube[0]);
    int etat = 0;
    while (::waitpid(pid, &etat, 0) < 0 && errno == EINTR) {
    }
    while (!lu.empty() && lu.back() == '\n')
        lu.pop_back();
    if (!WIFEXITED(etat) || WEXITSTATUS(etat) != 0 || lu.empty())
        return std::nullopt;
    return lu;
}

std::string variable(const char *nom)
{
    const char *valeur = std::getenv(nom);
    return valeur ? std::string(valeur) : std::string();
}

// `fini` and `bloque` name the calling agent's terminal when they name nobody.
void nommerAppelant(SocleJSON::Objet &corps, const std::string &canon)
{
    corps.insert_or_assign("action", canon);
    const std::string noeud(SocleTexte::rogner(variable("HARLUNE_NODE_ID")));
    if (noeud.empty())
        return;
    const auto agent = corps.find("agent");
    const std::string *nom = agent == corps.end() ? nullptr : agent->second.si<std::string>();
    if (!nom || SocleTexte::rogner(*nom).empty())
        corps.insert_or_assign("agent", noeud);
}

std::optional<SocleJSON::Objet> charge(const std::string &verbe, const ArgsCLI &args)
{
    SocleJSON::Objet charge{{"action", verbe}};
    const std::string canon = SocleVerbes::canonique(verbe);
    const std::string premier = args.positionnels.empty() ? std::string() : args.positionnels.front();
    const bool aPositionnel = !args.positionnels.empty();
    const auto aOption = [&args](const char *nom) { return args.options.contains(std::string_view(nom)); };
    const auto option = [&](const char *nom) {
        const auto it = args.options.find(std::string_view(nom));
        return it == args.options.end() ? std::string() : it->second;
    };
    const auto copier = [&](const char *nom) {
        if (aOption(nom))
            charge.insert_or_assign(nom, option(nom));
    };
    const auto generique = [&] {
        return SocleVerbes::chargeGenerique(verbe, args.positionnels, args.options, args.drapeaux);
    };

    if (canon == "etat" || canon == "taches")
        return charge;
    if (canon == "focus" || canon == "aller_scene") {
        if (!aPositionnel) {
            usage(canon == "focus" ? "usage : harlunectl focus <cible>\n"
                                   : "usage : harlunectl aller_scene <nom>\n");
            return std::nullopt;
        }
        charge.insert_or_assign(canon == "focus" ? "cible" : "nom", premier);
        return charge;
    }
    if (canon == "ouvrir_web") {
        if (!aPositionnel) {
            usage("usage : harlunectl ouvrir_web <cible>\n");
            return std::nullopt;
        }
        charge.insert_or_assign("cible", premier);
        if (args.drapeaux.contains(std::string_view("externe")))
            charge.insert_or_assign("externe", true);
        return charge;
    }
    if (canon == "dicter") {
        if (!aPositionnel) {
            usage("usage : harlunectl dicter <texte> [--agent X]\n");
            return std::nullopt;
        }
        charge.insert_or_assign("texte", premier);
        copier("agent");
        if (args.drapeaux.contains(std::string_view("sans-envoyer")))
            charge.insert_or_assign("valider", false);
        return charge;
    }
    if (canon == "ouvrir_agent") {
        if (aOption("cli")) {
            copier("cli");
        } else if (aPositionnel) {
            const std::optional<std::string> cli = outilDePhrase(premier);
            if (!cli) {
                std::vector<std::string> connus;
                for (const SocleOutils::Outil &outil : SocleOutils::catalogue())
                    connus.push_back(outil.id);
                erreur(
                    SocleTexte::remplir(dire("« %1 » ne nomme aucun CLI. Connus : %2\nSans phrase ni --cli, "
                                             "l'app ouvre son défaut."),
                                        {premier, joindre(connus, ", ")}));
                return std::nullopt;
            }
            charge.insert_or_assign("cli", *cli);
        }
        copier("dossier");
        copier("hote");
        return charge;
    }
    if (canon == "lire" || canon == "resumer" || canon == "lire_terminal") {
        if (aOption("agent"))
            copier("agent");
        else if (aPositionnel)
            charge.insert_or_assign("agent", premier);
        if (canon == "lire_terminal" && args.drapeaux.contains(std::string_view("depuis-prompt")))
            charge.insert_or_assign("depuis_prompt", true);
        return charge;
    }
    if (canon == "retiens") {
        if (!aPositionnel) {
            usage("usage : harlunectl retiens \"<note>\"\n");
            return std::nullopt;
        }
        charge.insert_or_assign("texte", premier);
        copier("portee");
        return charge;
    }
    if (canon == "rappelle") {
        if (aPositionnel)
            charge.insert_or_assign("requete", premier);
        if (const auto n = SocleVerbes::entierDecimal(option("limite")))
            charge.insert_or_assign("limite", *n);
        return charge;
    }
    if (canon == "commande" || canon == "shell") {
        if (!aPositionnel) {
            usage(canon == "commande" ? "usage : harlunectl commande \"<texte>\"\n"
                                      : "usage : harlunectl shell \"<commande>\"\n");
            return std::nullopt;
        }
        charge.insert_or_assign(canon == "commande" ? "texte" : "commande", premier);
        if (canon == "shell")
            copier("cible");
        return charge;
    }
    if (canon == "souffler") {
        if (!aOption("agent") || !aPositionnel) {
            usage("usage : harlunectl souffler \"<texte>\" --agent X\n");
            return std::nullopt;
        }
        copier("agent");
        charge.insert_or_assign("texte", premier);
        return charge;
    }
    if (canon == "pondre_agent") {
        if (!aOption("cli") || !aOption("prompt")) {
            usage("usage : harlunectl pondre_agent --cli X --prompt \"…\" [--verify \"…\"]\n");
            return std::nullopt;
        }
        copier("cli");
        copier("prompt");
        copier("verify");
        copier("nom");
        if (const auto n = SocleVerbes::entierDecimal(option("nombre")))
            charge.insert_or_assign("nombre", *n);
        return charge;
    }
    if (canon == "fini" || canon == "bloque") {
        SocleJSON::Objet corps = generique();
        if (canon == "bloque") {
            const auto raison = corps.find("raison");
            const std::string *texte = raison == corps.end() ? nullptr : raison->second.si<std::string>();
            if (!texte || SocleTexte::rogner(*texte).empty()) {
                usage("usage : harlunectl bloque \"<raison>\" [--agent X]\n");
                return std::nullopt;
            }
        }
        nommerAppelant(corps, canon);
        return corps;
    }
    if (canon == "nommage") {
        if (aPositionnel)
            charge.insert_or_assign("noms", premier);
        else if (aOption("noms"))
            copier("noms");
        else {
            usage(
                "usage : harlunectl nommage \"Mal, Zoe, Wash\"   (\"\" = retour aux indicatifs d'origine)\n");
            return std::nullopt;
        }
        return charge;
    }
    return generique();
}

// To the first running cockpit whose door takes the connection.
SocleEchange::Coffre poster(const SocleJSON::Objet &charge, const std::vector<SoclePorte::Endpoint> &portes)
{
    const auto action = charge.find("action");
    const std::string *verbe = action == charge.end() ? nullptr : action->second.si<std::string>();
    const bool attendre = verbe && SocleVerbes::canonique(*verbe) == "attendre";
    return SoclePorte::posterAuxPortes(portes, SocleJSON::ecrire(charge),
                                       attendre ? SoclePorte::delaiAttendre : SoclePorte::delaiOrdinaire);
}

bool estGuide(const std::string &verbe)
{
    return verbe == "guide" || verbe == "agent-brief" || verbe == "agent-guide" ||
           SocleVerbes::normaliser(verbe) == "agent_guide";
}

// The body as text: an empty line stands for a body that is not UTF-8, and a leading byte
// order mark is not part of the text.
std::string_view texteUtf8(std::string_view octets)
{
    if (!SocleTexte::utf8Valide(octets))
        return {};
    if (octets.starts_with("\xEF\xBB\xBF"))
        octets.remove_prefix(3);
    return octets;
}

// One compact line with "/" written "\/", the form scripts reading this line parse. In
// compact JSON a "/" can only stand inside a string, so the replacement is safe.
std::string jsonCompact(const SocleJSON::Valeur &valeur)
{
    std::string sortie;
    for (const char c : SocleJSON::ecrire(valeur)) {
        if (c == '/')
            sortie += '\\';
        sortie += c;
    }
    return sortie;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> bruts;
    for (int i = 1; i < argc; ++i)
        bruts.push_back(SocleTexte::utf8Repare(argv[i]));

    if (bruts.empty()) {
        imprimerAide();
        return 2;
    }
    if (std::find(bruts.begin(), bruts.end(), "--help") != bruts.end() || bruts.front() == "help") {
        imprimerAide();
        return 0;
    }

    const std::string verbe = bruts.front();
    const ArgsCLI args = analyser({bruts.begin() + 1, bruts.end()}, SocleVerbes::drapeauxBooleens(verbe));
    const bool brut = args.drapeaux.contains(std::string_view("json"));

    if (estGuide(verbe) || verbe == "ouvrir")
        deleguer(argv);
    // A word that names no verb, and an option the verb does not take, go to the door as they
    // are: the door says what it refuses, and scripts passing one extra option keep working.
    const bool mcpConfig = SocleVerbes::normaliser(verbe) == "mcp_config";

    const std::vector<SoclePorte::Endpoint> portes = SoclePorte::portesVivantes();
    if (portes.empty()) {
        erreur(SocleTexte::remplir(
            dire("Porte introuvable : Harlune tourne-t-il, la porte de commande est-elle ouverte ? (%1)"),
            {SoclePorte::cheminEndpoint()}));
        return 2;
    }
    if (mcpConfig)
        deleguer(argv);

    const std::optional<SocleJSON::Objet> corps = charge(verbe, args);
    if (!corps)
        return 2;

    const SocleEchange::Coffre coffre = poster(*corps, portes);
    if (coffre.tropGrande) {
        erreur(dire("La réponse de la porte dépasse 16 Mio : elle n'est pas lue."));
        return 2;
    }
    if (!coffre.reponse) {
        erreur(SocleTexte::remplir(dire("La porte n'a pas répondu (HTTP %1)."),
                                   {std::to_string(coffre.statut)}));
        return 2;
    }
    if (brut)
        imprimer(texteUtf8(*coffre.reponse));
    const std::optional<SoclePorte::Reponse> reponse = SoclePorte::lireReponse(*coffre.reponse);
    if (!reponse) {
        if (!brut)
            imprimer(texteUtf8(*coffre.reponse));
        erreur(dire("Réponse illisible de la porte."));
        return 2;
    }
    if (!brut) {
        if (reponse->spoken_text && !reponse->spoken_text->empty())
            imprimer(*reponse->spoken_text);
        else if (reponse->error)
            imprimer(dire(*reponse->error));
        const SocleJSON::Tableau *tableau = reponse->data ? reponse->data->si<SocleJSON::Tableau>() : nullptr;
        if (tableau && !tableau->empty())
            imprimer(jsonCompact(*reponse->data));
    }
    return reponse->ok ? 0 : 1;
}
