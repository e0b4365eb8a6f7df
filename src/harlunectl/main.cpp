// harlunectl: one verb per run, posted to the cockpit's control door; prints the answer
// and exits 0 (done), 1 (refused) or 2 (usage error, no door, no readable answer).

#include "kit/agents/AgentCLI.h"
#include "kit/companions/EchangePorte.h"
#include "kit/door/AideAnglaise.h"
#include "kit/door/CommandeControle.h"
#include "kit/door/InjectionPorte.h"
#include "kit/door/PorteControle.h"
#include "kit/door/PorteMCP.h"
#include "kit/door/ReponsePorte.h"
#include "kit/guide/GuideAgent.h"
#include "kit/shim/OuvertureRoutee.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcessEnvironment>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

struct ArgsCLI {
    QStringList positionnels;
    QMap<QString, QString> options;
    QSet<QString> drapeaux;
};

const QSet<QString> drapeauxGlobaux{QStringLiteral("json"), QStringLiteral("externe"),
                                    QStringLiteral("sans-envoyer"), QStringLiteral("depuis-prompt")};

QString programme; // own path as invoked

void ecrire(FILE *flux, const QString &texte)
{
    const QByteArray octets = texte.toUtf8() + '\n';
    std::fwrite(octets.constData(), 1, size_t(octets.size()), flux);
    std::fflush(flux);
}

void imprimer(const QString &texte)
{
    ecrire(stdout, texte);
}
void erreur(const QString &texte)
{
    ecrire(stderr, texte);
}
// The cockpit's language, read once per run.
bool enAnglais()
{
    static const bool anglais = AideAnglaise::cockpitEnAnglais();
    return anglais;
}

// A sentence of this program's own, in the cockpit's language.
QString dire(const QString &francais)
{
    return enAnglais() ? AideAnglaise::anglais(francais).value_or(francais) : francais;
}

// Usage texts carry their own line feed.
void usage(const char *texte)
{
    erreur(dire(QString::fromUtf8(texte).chopped(1)));
}

// Required parameters that `charge` reads from their option only, never from a positional.
const QMap<QString, QStringList> &optionsSeules()
{
    static const QMap<QString, QStringList> table{
        {QStringLiteral("souffler"), {QStringLiteral("agent")}},
        {QStringLiteral("pondre_agent"), {QStringLiteral("cli"), QStringLiteral("prompt")}},
    };
    return table;
}

// Up to the first full stop that ends a sentence: one followed by a space or by nothing, so
// that an address such as exemple.fr stays whole.
QString premierePhrase(const QString &description)
{
    const QString texte = description.trimmed();
    for (qsizetype i = 0; i < texte.size(); ++i)
        if (texte[i] == u'.' && (i + 1 == texte.size() || texte[i + 1].isSpace()))
            return texte.left(i);
    return texte;
}

const OutilVoix *ligneDe(const QString &verbe)
{
    const QString canon = CommandeControle::canonique(verbe);
    for (const OutilVoix &outil : CommandeControle::outilsPorte())
        if (outil.nom == canon)
            return &outil;
    return nullptr;
}

// A dashed name the verb does not know is refused, rather than silently dropped: a mistyped
// "--delai" would otherwise leave `attendre` waiting its full minute. False once the usage
// error is written.
bool optionsConnues(const QString &verbe, const ArgsCLI &args)
{
    const OutilVoix *outil = ligneDe(verbe);
    if (!outil)
        return true; // a word that is no verb is refused before this
    QSet<QString> admis = drapeauxGlobaux;
    QStringList montres;
    for (const auto &p : outil->parametres) {
        QString tiret = p.nom;
        tiret.replace(u'_', u'-');
        admis << p.nom << tiret;
        montres << QStringLiteral("--") + tiret;
    }
    if (outil->nom == u"dicter")
        montres << QStringLiteral("--sans-envoyer");
    montres << QStringLiteral("--json");
    QStringList inconnues;
    for (const QString &nom : args.options.keys() + args.drapeaux.values())
        if (!admis.contains(nom) && !inconnues.contains(QStringLiteral("--") + nom))
            inconnues << QStringLiteral("--") + nom;
    if (inconnues.isEmpty())
        return true;
    inconnues.sort();
    erreur(dire(inconnues.size() == 1
                    ? QStringLiteral("Option inconnue pour %1 : %2.\nOptions de %1 : %3.")
                    : QStringLiteral("Options inconnues pour %1 : %2.\nOptions de %1 : %3."))
               .arg(outil->nom, inconnues.join(QStringLiteral(", ")), montres.join(QStringLiteral(", "))));
    return false;
}

void imprimerAide()
{
    const bool anglais = enAnglais();
    QString texte = anglais ? AideAnglaise::entete()
                            : QStringLiteral("harlunectl — pilote le cockpit Harlune en cours d'exécution.\n\n"
                                             "USAGE :\n  harlunectl <verbe> [arguments] [--json]\n\n"
                                             "OPTIONS GLOBALES :\n"
                                             "  --json     Imprime le corps de réponse brut (JSON) au lieu du texte.\n"
                                             "  --help     Cette aide.\n\n"
                                             "VERBES (alias anglais acceptés) :\n");
    for (const auto &outil : CommandeControle::outilsPorte()) {
        QString gauche = QStringLiteral("  ") + outil.nom + u' ';
        const QStringList seules = optionsSeules().value(outil.nom);
        QStringList requis;
        for (const auto &p : outil.parametres) {
            if (p.requis && !seules.contains(p.nom))
                requis << u'<' + p.nom + u'>';
        }
        // Those the command line takes only as options come after the positionals.
        for (const QString &nom : seules)
            requis << QStringLiteral("--") + nom + QStringLiteral(" <") + nom + u'>';
        gauche += requis.join(u' ');
        gauche = gauche.size() >= 34 ? gauche + u' ' : gauche.leftJustified(34, u' ');
        const QString resume = anglais ? AideAnglaise::resume(outil.nom).value_or(premierePhrase(outil.description))
                                        : premierePhrase(outil.description);
        texte += gauche + resume + QStringLiteral(".\n");
    }
    texte += anglais ? AideAnglaise::pied() : QStringLiteral(
        "\nHORS TABLE (ne POSTent rien) :\n"
        "  guide                           Le guide de l'agent : outils, repli CLI, règles (alias "
        "agent-brief).\n"
        "  mcp-config                      La config MCP prête à coller dans un autre CLI.\n"
        "  ouvrir --cwd D -- <args>        Le routage de `open` : html/svg/http dans la carte\n"
        "                                  Navigateur, TOUT le reste à /usr/bin/xdg-open (shim du PATH).\n\n"
        "EXEMPLES :\n"
        "  harlunectl guide\n"
        "  harlunectl etat --json\n"
        "  harlunectl focus Merlin\n"
        "  harlunectl dicter \"lance les tests\" --agent Milan\n"
        "  harlunectl dicter \"brouillon\" --sans-envoyer\n"
        "  harlunectl retiens \"le port dev est 5173\"\n"
        "  harlunectl rappelle port --limite 3\n"
        "  harlunectl ouvrir_agent --cli claude --dossier Sources\n"
        "  harlunectl ouvrir_agent \"ouvre un grok\"\n"
        "  harlunectl capture --chemin /tmp/canvas.png\n"
        "  harlunectl capture Merlin --chemin ~/Desktop\n"
        "  harlunectl capture_web --inline --json\n"
        "  harlunectl fini --note \"lot C livré\"\n"
        "  harlunectl bloque \"il me faut le mot de passe staging\"");
    imprimer(texte);
}

ArgsCLI analyser(const QStringList &arguments, const QSet<QString> &booleens)
{
    const QSet<QString> connus = booleens | drapeauxGlobaux;
    ArgsCLI args;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (!a.startsWith(QLatin1String("--"))) {
            args.positionnels << a;
            continue;
        }
        const QString nom = a.mid(2);
        if (connus.contains(nom)) {
            args.drapeaux.insert(nom);
        } else if (i + 1 < arguments.size()) {
            args.options.insert(nom, arguments[i + 1]);
            ++i;
        } else {
            args.drapeaux.insert(nom);
        }
    }
    return args;
}

QString cheminBinaireMCP()
{
    const QString env = qEnvironmentVariable("HARLUNE_MCP_BIN");
    if (!env.isEmpty())
        return env;
    const QFileInfo soi(QDir::current(), programme);
    const QFileInfo voisin(soi.absoluteDir(), QStringLiteral("harlune-mcp"));
    if (voisin.isFile() && voisin.isExecutable())
        return voisin.filePath();
    return QStringLiteral("harlune-mcp");
}

QJsonObject generique(const QString &verbe, const ArgsCLI &args)
{
    return CommandeControle::chargeGenerique(verbe, args.positionnels, args.options, args.drapeaux);
}

QString nodeId()
{
    return qEnvironmentVariable("HARLUNE_NODE_ID");
}

std::optional<QJsonObject> charge(const QString &verbe, const ArgsCLI &args)
{
    QJsonObject charge{{QStringLiteral("action"), verbe}};
    const QString canon = CommandeControle::canonique(verbe);
    const QString premier = args.positionnels.value(0);
    const bool aPositionnel = !args.positionnels.isEmpty();
    const auto option = [&args](const char *nom) { return args.options.value(QString::fromLatin1(nom)); };
    const auto aOption = [&args](const char *nom) { return args.options.contains(QString::fromLatin1(nom)); };
    const auto copier = [&](const char *nom) {
        if (aOption(nom))
            charge.insert(QString::fromLatin1(nom), option(nom));
    };

    if (canon == u"etat" || canon == u"taches")
        return charge;
    if (canon == u"focus" || canon == u"aller_scene") {
        if (!aPositionnel) {
            usage(canon == u"focus" ? "usage : harlunectl focus <cible>\n"
                                    : "usage : harlunectl aller_scene <nom>\n");
            return std::nullopt;
        }
        charge.insert(canon == u"focus" ? QStringLiteral("cible") : QStringLiteral("nom"), premier);
        return charge;
    }
    if (canon == u"ouvrir_web") {
        if (!aPositionnel) {
            usage("usage : harlunectl ouvrir_web <cible>\n");
            return std::nullopt;
        }
        charge.insert(QStringLiteral("cible"), premier);
        if (args.drapeaux.contains(QStringLiteral("externe")))
            charge.insert(QStringLiteral("externe"), true);
        return charge;
    }
    if (canon == u"dicter") {
        if (!aPositionnel) {
            usage("usage : harlunectl dicter <texte> [--agent X]\n");
            return std::nullopt;
        }
        charge.insert(QStringLiteral("texte"), premier);
        copier("agent");
        if (args.drapeaux.contains(QStringLiteral("sans-envoyer")))
            charge.insert(QStringLiteral("valider"), false);
        return charge;
    }
    if (canon == u"ouvrir_agent") {
        if (aOption("cli")) {
            copier("cli");
        } else if (aPositionnel) {
            const std::optional<AgentCLI> cli = AgentCLI::depuisPhrase(premier);
            if (!cli) {
                QStringList connus;
                for (const AgentCLI &a : AgentCLI::tous())
                    connus << a.id;
                erreur(
                    dire(QStringLiteral("« %1 » ne nomme aucun CLI. Connus : %2\nSans phrase ni --cli, l'app "
                                        "ouvre son défaut."))
                        .arg(premier, connus.join(QStringLiteral(", "))));
                return std::nullopt;
            }
            charge.insert(QStringLiteral("cli"), cli->id);
        }
        copier("dossier");
        copier("hote");
        return charge;
    }
    if (canon == u"lire" || canon == u"resumer" || canon == u"lire_terminal") {
        if (aOption("agent"))
            copier("agent");
        else if (aPositionnel)
            charge.insert(QStringLiteral("agent"), premier);
        if (canon == u"lire_terminal" && args.drapeaux.contains(QStringLiteral("depuis-prompt")))
            charge.insert(QStringLiteral("depuis_prompt"), true);
        return charge;
    }
    if (canon == u"retiens") {
        if (!aPositionnel) {
            usage("usage : harlunectl retiens \"<note>\"\n");
            return std::nullopt;
        }
        charge.insert(QStringLiteral("texte"), premier);
        copier("portee");
        return charge;
    }
    if (canon == u"rappelle") {
        if (aPositionnel)
            charge.insert(QStringLiteral("requete"), premier);
        if (const auto n = CommandeControle::entierDecimal(option("limite")))
            charge.insert(QStringLiteral("limite"), *n);
        return charge;
    }
    if (canon == u"commande" || canon == u"shell") {
        if (!aPositionnel) {
            usage(canon == u"commande" ? "usage : harlunectl commande \"<texte>\"\n"
                                       : "usage : harlunectl shell \"<commande>\"\n");
            return std::nullopt;
        }
        charge.insert(canon == u"commande" ? QStringLiteral("texte") : QStringLiteral("commande"), premier);
        if (canon == u"shell")
            copier("cible");
        return charge;
    }
    if (canon == u"souffler") {
        if (!aOption("agent") || !aPositionnel) {
            usage("usage : harlunectl souffler \"<texte>\" --agent X\n");
            return std::nullopt;
        }
        copier("agent");
        charge.insert(QStringLiteral("texte"), premier);
        return charge;
    }
    if (canon == u"pondre_agent") {
        if (!aOption("cli") || !aOption("prompt")) {
            usage("usage : harlunectl pondre_agent --cli X --prompt \"…\" [--verify \"…\"]\n");
            return std::nullopt;
        }
        copier("cli");
        copier("prompt");
        copier("verify");
        copier("nom");
        if (const auto n = CommandeControle::entierDecimal(option("nombre")))
            charge.insert(QStringLiteral("nombre"), *n);
        return charge;
    }
    if (canon == u"fini" || canon == u"bloque") {
        const QJsonObject corps = generique(verbe, args);
        if (canon == u"bloque") {
            const QJsonValue raison = corps.value(QStringLiteral("raison"));
            if (!raison.isString() || raison.toString().trimmed().isEmpty()) {
                usage("usage : harlunectl bloque \"<raison>\" [--agent X]\n");
                return std::nullopt;
            }
        }
        return PorteMCP::corpsAppel(canon, corps, nodeId());
    }
    if (canon == u"nommage") {
        if (aPositionnel)
            charge.insert(QStringLiteral("noms"), premier);
        else if (aOption("noms"))
            copier("noms");
        else {
            usage(
                "usage : harlunectl nommage \"Mal, Zoe, Wash\"   (\"\" = retour aux indicatifs d'origine)\n");
            return std::nullopt;
        }
        return charge;
    }
    return generique(verbe, args);
}

// To the first running cockpit whose door takes the connection.
EchangePorte::Coffre poster(const QJsonObject &charge, const QList<EndpointPorte> &portes)
{
    const bool attendre =
        CommandeControle::canonique(charge.value(QStringLiteral("action")).toString()) == u"attendre";
    return EchangePorte::posterAuxPortes(portes, QJsonDocument(charge).toJson(QJsonDocument::Compact),
                                         attendre ? EchangePorte::delaiAttendre : EchangePorte::delaiOrdinaire);
}

[[noreturn]] void ouvrirParLeSysteme(const QStringList &arguments)
{
    // By absolute path: the shim shadows xdg-open on an agent terminal's PATH.
    const QByteArray binaire = OuvertureRoutee::openSysteme;
    QList<QByteArray> octets{binaire};
    for (const QString &a : arguments)
        octets << a.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &o : octets)
        argv.push_back(o.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int code = posix_spawn(&pid, binaire.constData(), nullptr, nullptr, argv.data(), environ);
    if (code != 0) {
        erreur(QStringLiteral("open : ") + QString::fromLocal8Bit(std::strerror(code)));
        std::exit(2);
    }
    int etat = 0;
    while (waitpid(pid, &etat, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(etat))
        std::exit(WEXITSTATUS(etat));
    std::exit(WIFSIGNALED(etat) ? 128 + WTERMSIG(etat) : 1);
}

std::optional<ReponsePorte> lireReponse(const QByteArray &corps)
{
    auto reponse = ReponsePorte::depuisJSON(corps);
    return reponse ? std::optional<ReponsePorte>(std::move(*reponse)) : std::nullopt;
}

[[noreturn]] void ouvrirRoute(const QStringList &arguments)
{
    QString cwd = QDir::currentPath();
    QStringList ouverture;
    bool verbatim = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (verbatim) {
            ouverture << a;
        } else if (a == QLatin1String("--")) {
            verbatim = true;
        } else if (a == QLatin1String("--cwd")) {
            if (i + 1 < arguments.size())
                cwd = arguments[++i];
        } else {
            ouverture << a;
        }
    }
    const std::optional<QString> cible = OuvertureRoutee::decision(ouverture, cwd, QDir::homePath());
    if (!cible || (cible->startsWith(u'/') && !QFileInfo::exists(*cible)))
        ouvrirParLeSysteme(ouverture);
    if (const QList<EndpointPorte> portes = PorteControle::portesVivantes(); !portes.isEmpty()) {
        const QJsonObject charge{{QStringLiteral("action"), QStringLiteral("ouvrir_web")},
                                 {QStringLiteral("cible"), *cible}};
        const EchangePorte::Coffre coffre = poster(charge, portes);
        if (coffre.reponse) {
            const std::optional<ReponsePorte> reponse = lireReponse(*coffre.reponse);
            if (reponse && reponse->ok) {
                if (reponse->spoken_text && !reponse->spoken_text->isEmpty())
                    imprimer(*reponse->spoken_text);
                std::exit(0);
            }
        }
    }
    ouvrirParLeSysteme(ouverture);
}

bool estGuide(const QString &verbe)
{
    return verbe == u"guide" || verbe == u"agent-brief" || verbe == u"agent-guide" ||
           CommandeControle::normaliserAction(verbe) == u"agent_guide";
}

// An empty line stands for a body that is not UTF-8.
QString texteUtf8(const QByteArray &octets)
{
    return EchangePorte::texte(octets).value_or(QString());
}

// One compact line with "/" written "\/", the form scripts reading this line parse. In
// compact JSON a "/" can only stand inside a string, so the replacement is safe.
QString jsonCompact(const PorteJSON &valeur)
{
    return QString::fromUtf8(valeur.versJSON().replace("/", "\\/"));
}

bool estTableauPlein(const std::optional<PorteJSON> &data)
{
    const auto *tableau = data ? std::get_if<PorteJSON::Tableau>(&data->valeur) : nullptr;
    return tableau && !tableau->empty();
}

} // namespace

int main(int argc, char **argv)
{
    programme = argc > 0 ? QString::fromLocal8Bit(argv[0]) : QStringLiteral("harlunectl");
    QStringList bruts;
    for (int i = 1; i < argc; ++i)
        bruts << QString::fromLocal8Bit(argv[i]);
    // Taken after the arguments are read, as it may consume some of its own. Qt's host-name
    // lookup expects it and otherwise warns on stderr.
    QCoreApplication application(argc, argv);

    if (bruts.isEmpty()) {
        imprimerAide();
        return 2;
    }
    if (bruts.contains(QStringLiteral("--help")) || bruts.front() == u"help") {
        imprimerAide();
        return 0;
    }

    const QString verbe = bruts.front();
    const QStringList reste = bruts.mid(1);
    const ArgsCLI args = analyser(reste, CommandeControle::drapeauxBooleens(verbe));
    const bool brut = args.drapeaux.contains(QStringLiteral("json"));

    if (estGuide(verbe)) {
        GuideAgent::Contexte contexte = GuideAgent::Contexte::depuisEnvironnement(
            QProcessEnvironment::systemEnvironment(), argc > 0 ? programme : QStringLiteral("harlunectl"),
            cheminBinaireMCP());
        if (contexte.urlControle.isEmpty()) {
            if (const auto endpoint = PorteControle::lireEndpointVivant())
                contexte.urlControle = EchangePorte::adresse(*endpoint);
        }
        imprimer(enAnglais() ? GuideAgent::markdownAnglais(contexte) : GuideAgent::markdown(contexte));
        return 0;
    }
    if (verbe == u"ouvrir")
        ouvrirRoute(reste);
    // A word that names no verb is a usage error, told here without asking the door.
    if (CommandeControle::normaliserAction(verbe) != u"mcp_config" &&
        std::holds_alternative<CommandeControle::Inconnue>(CommandeControle::decoder(verbe, QStringLiteral("{}")).cas)) {
        erreur(dire(QStringLiteral("Verbe inconnu : « %1 ». harlunectl --help liste les verbes."))
                   .arg(verbe.trimmed()));
        return 2;
    }
    if (!optionsConnues(verbe, args))
        return 2;

    const QList<EndpointPorte> portes = PorteControle::portesVivantes();
    if (portes.isEmpty()) {
        erreur(
            dire(QStringLiteral(
                     "Porte introuvable : Harlune tourne-t-il, la porte de commande est-elle ouverte ? (%1)"))
                .arg(PorteControle::cheminEndpoint()));
        return 2;
    }
    if (CommandeControle::normaliserAction(verbe) == u"mcp_config") {
        imprimer(QString::fromUtf8(InjectionPorte::configLigne(
            cheminBinaireMCP(), EchangePorte::adresse(portes.front()),
            portes.front().token, QString())));
        return 0;
    }

    const std::optional<QJsonObject> corps = charge(verbe, args);
    if (!corps)
        return 2;

    const EchangePorte::Coffre coffre = poster(*corps, portes);
    if (coffre.tropGrande) {
        erreur(dire(EchangePorte::messageTropGrande()));
        return 2;
    }
    if (!coffre.reponse) {
        erreur(dire(QStringLiteral("La porte n'a pas répondu (HTTP %1).")).arg(coffre.statut));
        return 2;
    }
    if (brut)
        imprimer(texteUtf8(*coffre.reponse));
    const std::optional<ReponsePorte> reponse = lireReponse(*coffre.reponse);
    if (!reponse) {
        if (!brut)
            imprimer(texteUtf8(*coffre.reponse));
        erreur(dire(QStringLiteral("Réponse illisible de la porte.")));
        return 2;
    }
    if (!brut) {
        if (reponse->spoken_text && !reponse->spoken_text->isEmpty())
            imprimer(*reponse->spoken_text);
        else if (reponse->error)
            imprimer(dire(*reponse->error));
        if (estTableauPlein(reponse->data))
            imprimer(jsonCompact(*reponse->data));
    }
    return reponse->ok ? 0 : 1;
}
