#include "terminals/InstalleurCLI.h"

#include "kit/agents/AgentCLI.h"
#include "kit/ssh/CommandeSSH.h"
#include "shell/Traduction.h"
#include "terminals/EnvTerminal.h"

namespace {

InstalleurCLI script(const char *id, const char *domaine, const QString &url, const char *shell,
                     std::optional<QString> setup = std::nullopt)
{
    return {.cliId = QString::fromLatin1(id),
            .domaine = QString::fromLatin1(domaine),
            .url = url,
            .commandeLocale = InstalleurCLI::telechargerPuisLancer(url, QString::fromLatin1(shell)),
            .binaire = QString::fromLatin1(id),
            .setup = std::move(setup)};
}

InstalleurCLI paquetNpm(const char *id, const char *domaine, const QString &url, const char *paquet)
{
    return {.cliId = QString::fromLatin1(id),
            .domaine = QString::fromLatin1(domaine),
            .url = url,
            .commandeLocale = QStringLiteral("npm install -g ") + QString::fromLatin1(paquet),
            .binaire = QString::fromLatin1(id),
            .setup = std::nullopt};
}

} // namespace

QString InstalleurCLI::telechargerPuisLancer(const QString &url, const QString &shell)
{
    // Never a download piped into a shell: a cut connection would run half a script, and
    // only HTTPS (redirects included) is accepted.
    return QStringLiteral("( f=$(mktemp) || exit 1; curl --proto '=https' --proto-redir '=https' --tlsv1.2 "
                          "-fsSL -o \"$f\" ") +
           CommandeSSH::guillemeter(url) + QStringLiteral(" && ") + shell +
           QStringLiteral(" \"$f\"; s=$?; rm -f \"$f\"; exit $s )");
}

const QList<InstalleurCLI> &InstalleurCLI::tous()
{
    static const QList<InstalleurCLI> recettes{
        script("claude", "claude.ai", QStringLiteral("https://claude.ai/install.sh"), "bash"),
        script("codex", "openai.com", QStringLiteral("https://openai.com/codex/install.sh"), "sh"),
        paquetNpm("gemini", "npmjs.com", QStringLiteral("https://www.npmjs.com/package/@google/gemini-cli"),
                  "@google/gemini-cli"),
        script("kimi", "moonshot.ai", QStringLiteral("https://code.moonshot.ai/kimi-code/install.sh"), "bash"),
        script("opencode", "opencode.ai", QStringLiteral("https://opencode.ai/install"), "bash"),
        // No Homebrew here: Charm publishes crush on npm as well.
        paquetNpm("crush", "charm.sh", QStringLiteral("https://charm.sh/"), "@charmland/crush"),
        script("cursor-agent", "cursor.com", QStringLiteral("https://cursor.com/install"), "bash"),
        script("aider", "aider.chat", QStringLiteral("https://aider.chat/install.sh"), "sh"),
        script("goose", "github.com",
               QStringLiteral("https://github.com/block/goose/releases/download/stable/download_cli.sh"), "bash"),
        script("amp", "ampcode.com", QStringLiteral("https://ampcode.com/install.sh"), "bash"),
        script("pi", "pi.dev", QStringLiteral("https://pi.dev/install.sh"), "sh"),
        script("kiro-cli", "kiro.dev", QStringLiteral("https://cli.kiro.dev/install"), "bash"),
        script("hermes", "nousresearch.com", QStringLiteral("https://hermes.nousresearch.com/install.sh"), "bash",
               QStringLiteral("hermes setup")),
    };
    return recettes;
}

std::optional<InstalleurCLI> InstalleurCLI::pour(const AgentCLI &cli)
{
    for (const InstalleurCLI &r : tous())
        if (r.cliId == cli.id)
            return r;
    return std::nullopt;
}

QString InstalleurCLI::commandeSonde() const
{
    const QString script = QStringLiteral("PATH=\"$PATH:$HOME/.local/bin:/opt/homebrew/bin:/usr/local/bin\""
                                          " command -v ") +
                           CommandeSSH::guillemeter(binaire) + QStringLiteral(" >/dev/null 2>&1") +
                           QStringLiteral(" && echo ") + marquePresent + QStringLiteral(" || echo ") +
                           marqueAbsent;
    return QStringLiteral("sh -c ") + CommandeSSH::guillemeter(script);
}

QString InstalleurCLI::commandeInstallation(const AgentCLI &cli, const QString &tmux) const
{
    QStringList etapes{QStringLiteral("export PATH=\"$HOME/.local/bin:$PATH\"")};
    if (setup)
        etapes.push_back(*setup);
    // Each word quoted: the armed arguments may hold spaces and quotes.
    QStringList lancement{QStringLiteral("exec"), CommandeSSH::guillemeter(cli.id)};
    for (const QString &argument : cli.arguments)
        lancement.push_back(CommandeSSH::guillemeter(argument));
    etapes.push_back(lancement.join(u' '));
    const QString script = commandeLocale + QStringLiteral(" && { ") + etapes.join(QStringLiteral("; ")) +
                           QStringLiteral("; }; ") +
                           QStringLiteral("echo; echo Installation interrompue — la fenêtre reste ouverte ; exec sh");
    return QStringLiteral("exec tmux new -A -s ") + CommandeSSH::guillemeter(tmux) + u' ' +
           CommandeSSH::guillemeter(QStringLiteral("sh -c ") + CommandeSSH::guillemeter(script));
}

ConfigTerminal InstalleurCLI::configLocale(const QMap<QString, QString> &base, const QString &home) const
{
    const QString fin = QStringLiteral("echo; echo Installation terminée — fermez cette fenêtre ou tapez exit; "
                                       "exec /bin/sh");
    const QString installation = commandeLocale.trimmed();
    QString script;
    if (!installation.isEmpty()) {
        script = installation;
        if (setup)
            script += QStringLiteral("; ") + *setup;
        script += QStringLiteral("; ");
    }
    script += fin;
    return {.binaire = QStringLiteral("/bin/sh"),
            .arguments = {QStringLiteral("-c"), script},
            .cwd = home,
            .env = environnementInstallation(base, home)};
}

QMap<QString, QString> InstalleurCLI::environnementInstallation(const QMap<QString, QString> &base,
                                                                const QString &home)
{
    QMap<QString, QString> env = EnvTerminal::curer(base, home, home);
    env.insert(QStringLiteral("PATH"), QStringList{home + QStringLiteral("/.local/bin"),
                                                   QStringLiteral("/opt/homebrew/bin"),
                                                   QStringLiteral("/usr/local/bin"),
                                                   env.value(QStringLiteral("PATH"))}
                                           .join(u':'));
    return env;
}

QString InstalleurCLI::corpsFeuVert(const AgentCLI &cli, const QString &hote) const
{
    return Lf(QStringLiteral("%@ n'est pas installé sur %@."), cli.titre, hote) + QStringLiteral("\n\n") +
           Lf(QStringLiteral("Harlune peut lancer le script officiel d'installation (%@) dans une fenêtre de "
                             "terminal, sous vos yeux."),
              domaine) +
           QStringLiteral("\n\n") +
           (setup ? L(QStringLiteral("L'assistant de configuration suivra dans la même fenêtre, puis l'agent "
                                     "démarrera."))
                  : L(QStringLiteral("L'agent démarrera ensuite dans la même fenêtre.")));
}

QString InstalleurCLI::corpsFeuVertLocal(const AgentCLI &cli) const
{
    return Lf(QStringLiteral("%@ n'est pas installé sur ce Mac."), cli.titre) + QStringLiteral("\n\n") +
           Lf(QStringLiteral("Harlune peut lancer la commande officielle d'installation (%@) dans une fenêtre "
                             "de terminal, sous vos yeux."),
              domaine) +
           QStringLiteral("\n\n") +
           (setup ? L(QStringLiteral("L'assistant de configuration suivra dans la même fenêtre."))
                  : L(QStringLiteral("La fenêtre restera ouverte pour vous montrer le résultat.")));
}
