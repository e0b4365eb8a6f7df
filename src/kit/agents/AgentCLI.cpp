#include "kit/agents/AgentCLI.h"

#include "kit/agents/CacheDisponibiliteCLI.h"
#include "kit/agents/RechercheOutil.h"
#include "kit/texte/Pliage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>

#include <unistd.h>

namespace {

QStringList textes(std::initializer_list<const char *> liste)
{
    QStringList l;
    for (const char *t : liste)
        l.append(QString::fromUtf8(t));
    return l;
}

// Where agent tools land on Linux (user installs, the system, npm and bun prefixes), tried
// after the tool's own candidates.
QStringList chemins(const char *id, std::initializer_list<const char *> propres)
{
    QStringList l = textes(propres);
    for (const char *dossier :
         {"~/.local/bin", "/usr/local/bin", "/usr/bin", "~/.npm-global/bin", "~/.bun/bin"}) {
        const QString chemin = QString::fromUtf8(dossier) + u'/' + QString::fromUtf8(id);
        if (!l.contains(chemin))
            l.append(chemin);
    }
    return l;
}

AgentCLI entree(const char *id, const char *titre, const char *editeur, QStringList candidats,
                const char *symbole, TeinteLanceur teinte, std::initializer_list<const char *> alias,
                const char *prefixe)
{
    return AgentCLI{
        .id = QString::fromUtf8(id),
        .titre = QString::fromUtf8(titre),
        .editeur = QString::fromUtf8(editeur),
        .cheminsBinaires = std::move(candidats),
        .arguments = {},
        .symbole = QString::fromUtf8(symbole),
        .teinte = teinte,
        .alias = textes(alias),
        .prefixeSession = QString::fromUtf8(prefixe),
    };
}

bool executable(const QString &chemin)
{
    // A directory passes the execute test too; only a file the user may run counts.
    return QFileInfo(chemin).isFile() && ::access(QFile::encodeName(chemin).constData(), X_OK) == 0;
}

} // namespace

const QList<AgentCLI> &AgentCLI::tous()
{
    using enum TeinteLanceur;
    static const QList<AgentCLI> catalogue{
        entree(
            "claude", "Claude Code", "Anthropic",
            chemins("claude", {"~/.local/bin/claude", "/opt/homebrew/bin/claude", "/usr/local/bin/claude"}),
            "sparkle", accent, {"claude code", "claude"}, "Claude"),
        entree("codex", "Codex", "OpenAI",
               chemins("codex", {"/opt/homebrew/bin/codex", "/usr/local/bin/codex", "~/.local/bin/codex"}),
               "chevron.left.forwardslash.chevron.right", forge, {"codex", "open ai", "openai"}, "Codex"),
        entree("grok", "Grok CLI", "xAI",
               chemins("grok", {"/opt/homebrew/bin/grok", "/usr/local/bin/grok", "~/.local/bin/grok"}),
               "bolt", alerte, {"grok cli", "grok"}, "Grok"),
        entree(
            "gemini", "Gemini CLI", "Google",
            chemins("gemini", {"/opt/homebrew/bin/gemini", "/usr/local/bin/gemini", "~/.local/bin/gemini"}),
            "circle.hexagongrid", ok, {"gemini cli", "gemini"}, "Gemini"),
        entree(
            "hermes", "Hermes Agent", "Nous Research",
            chemins("hermes", {"~/.local/bin/hermes", "/opt/homebrew/bin/hermes", "/usr/local/bin/hermes"}),
            "paperplane", alerte, {"hermes agent", "hermes", "ridaru"}, "Hermes"),
        entree("cursor-agent", "Cursor Agent", "Anysphere",
               chemins("cursor-agent", {"~/.local/bin/cursor-agent", "/opt/homebrew/bin/cursor-agent",
                                        "/usr/local/bin/cursor-agent"}),
               "cursorarrow.rays", accent, {"cursor agent", "cursor"}, "Cursor"),
        entree("opencode", "OpenCode", "SST",
               chemins("opencode", {"~/.opencode/bin/opencode", "/opt/homebrew/bin/opencode",
                                    "/usr/local/bin/opencode", "~/.local/bin/opencode"}),
               "curlybraces", forge, {"open code", "opencode"}, "OpenCode"),
        entree("kimi", "Kimi CLI", "Moonshot AI",
               chemins("kimi", {"~/.kimi-code/bin/kimi", "/opt/homebrew/bin/kimi", "/usr/local/bin/kimi",
                                "~/.local/bin/kimi"}),
               "moon.stars", forge, {"kimi cli", "kimi"}, "Kimi"),
        entree("aider", "Aider", "Aider AI",
               chemins("aider", {"~/.local/bin/aider", "/opt/homebrew/bin/aider", "/usr/local/bin/aider"}),
               "hammer", ok, {"aider"}, "Aider"),
        entree("goose", "Goose", "Block",
               chemins("goose", {"~/.local/bin/goose", "/opt/homebrew/bin/goose", "/usr/local/bin/goose"}),
               "bird", ok, {"goose"}, "Goose"),
        entree("crush", "Crush", "Charm",
               chemins("crush", {"/opt/homebrew/bin/crush", "/usr/local/bin/crush", "~/.local/bin/crush"}),
               "sparkles", forge, {"crush"}, "Crush"),
        entree("amp", "Amp", "Sourcegraph",
               chemins("amp", {"/opt/homebrew/bin/amp", "/usr/local/bin/amp", "~/.local/bin/amp"}),
               "bolt.horizontal", alerte, {"amp code", "amp agent", "amp"}, "Amp"),
        entree("kiro-cli", "Kiro CLI", "Amazon",
               chemins("kiro-cli",
                       {"~/.local/bin/kiro-cli", "/opt/homebrew/bin/kiro-cli", "/usr/local/bin/kiro-cli"}),
               "k.circle", alerte, {"kiro cli", "kiro agent", "kiro"}, "Kiro"),
        entree("pi", "Pi", "Earendil",
               chemins("pi", {"/opt/homebrew/bin/pi", "/usr/local/bin/pi", "~/.local/bin/pi"}), "pi", accent,
               {"pi agent", "pi coding agent", "pi"}, "Pi"),
    };
    return catalogue;
}

const QList<AgentCLI> &AgentCLI::allCases()
{
    return tous();
}

const AgentCLI &AgentCLI::claude()
{
    return tous()[0];
}
const AgentCLI &AgentCLI::codex()
{
    return tous()[1];
}
const AgentCLI &AgentCLI::grok()
{
    return tous()[2];
}
const AgentCLI &AgentCLI::gemini()
{
    return tous()[3];
}
const AgentCLI &AgentCLI::hermes()
{
    return tous()[4];
}
const AgentCLI &AgentCLI::cursor()
{
    return tous()[5];
}
const AgentCLI &AgentCLI::opencode()
{
    return tous()[6];
}
const AgentCLI &AgentCLI::kimi()
{
    return tous()[7];
}
const AgentCLI &AgentCLI::aider()
{
    return tous()[8];
}
const AgentCLI &AgentCLI::goose()
{
    return tous()[9];
}
const AgentCLI &AgentCLI::crush()
{
    return tous()[10];
}
const AgentCLI &AgentCLI::amp()
{
    return tous()[11];
}
const AgentCLI &AgentCLI::kiro()
{
    return tous()[12];
}
const AgentCLI &AgentCLI::pi()
{
    return tous()[13];
}

std::optional<AgentCLI> AgentCLI::parId(const QString &id)
{
    for (const AgentCLI &cli : tous()) {
        if (cli.id == id)
            return cli;
    }
    return std::nullopt;
}

QString AgentCLI::plier(const QString &texte)
{
    return Pliage::enPhrase(Pliage::plier(texte));
}

std::optional<AgentCLI> AgentCLI::depuisPhrase(const QString &phrase)
{
    const QString plie = plier(phrase);
    if (plie.isEmpty())
        return std::nullopt;
    for (const AgentCLI &cli : tous()) {
        if (cli.id == plie)
            return cli;
    }
    // Spaces around both sides so that only whole words match: "grok" is not in "grokking".
    const QString espacee = u' ' + plie + u' ';
    const AgentCLI *meilleur = nullptr;
    qsizetype longueur = 0;
    for (const AgentCLI &cli : tous()) {
        for (const QString &candidat : QStringList{cli.id} + cli.alias) {
            const QString nom = plier(candidat);
            if (nom.isEmpty() || !espacee.contains(u' ' + nom + u' '))
                continue;
            if (!meilleur || nom.size() > longueur) {
                meilleur = &cli;
                longueur = nom.size();
            }
        }
    }
    if (!meilleur)
        return std::nullopt;
    return *meilleur;
}

std::optional<QString> AgentCLI::binaire() const
{
    const QString accueil = QDir::homePath();
    for (const QString &candidat : cheminsBinaires) {
        const QString chemin = candidat.startsWith(u'~') ? accueil + candidat.mid(1) : candidat;
        if (executable(chemin))
            return chemin;
    }
    if (auto chemin = RechercheOutil::dansDossiers(id, RechercheOutil::dossiersPath()))
        return chemin;
    return RechercheOutil::dansDossiers(id, RechercheOutil::dossiersConnexion());
}

bool AgentCLI::disponibleSansCache() const
{
    return binaire().has_value();
}

bool AgentCLI::disponible() const
{
    return CacheDisponibiliteCLI::partage().valeur(*this);
}

QString AgentCLI::sousTitrePalette() const
{
    return QStringLiteral("Terminal · ") + editeur;
}

size_t qHash(const AgentCLI &cli, size_t seed)
{
    return qHashMulti(seed, cli.id, cli.titre, cli.editeur, cli.cheminsBinaires, cli.arguments, cli.symbole,
                      toRaw(cli.teinte), cli.alias, cli.prefixeSession);
}
