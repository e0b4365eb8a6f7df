#pragma once

#include <QMap>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What an agent launched in a local cockpit terminal is given to reach the control door:
// for claude and codex, the MCP server harlune-mcp with the door's address, token and the
// terminal's session id. The per-terminal MCP configuration files hold the token: they
// are owner-only and removed when their terminal closes and when the door stops. Every
// failure here degrades to launching the agent with less.
class InjecteurPorte {
public:
    struct Injection {
        QStringList args;           // appended to the agent's own arguments
        QMap<QString, QString> env; // added to the launch environment, replacing
        bool operator==(const Injection &) const = default;
    };

    // `actif` reads the user's switch (ReglagePorteInjection) at each launch.
    explicit InjecteurPorte(std::function<bool()> actif);

    // $HARLUNE_MCP_BIN (unchecked) when set, else harlune-mcp beside the running program
    // when executable, else empty. Same for harlunectl with $HARLUNECTL_BIN.
    static QString cheminBinaireMCP();
    static QString cheminBinaireCtl();

    // Nothing when switched off, when the tool does not speak MCP, when the door has no
    // endpoint, when harlune-mcp is not found, or when the configuration cannot be written.
    // codex's settings declare the server as `serveur` (empty: "harlune").
    Injection injectionPorte(const QString &idCli, const QString &session, const QString &serveur = {});

    // The name codex is given the door's server under: "harlune", unless the user's own
    // config.toml ($CODEX_HOME, else ~/.codex, in `env`) declares a server of that name; then
    // "harlune-porte" (or the next "harlune-porte-N" it does not declare), the user's entry
    // left as it is.
    static QString serveurCodex(const QProcessEnvironment &env);

    // Writes the session's guide to the door and gives its variables: the guide's path, the
    // companions' paths, the MCP configuration when it exists, the scene. Nothing when
    // switched off, without a door, or when the guide cannot be written.
    // `serveur`: the name the session's MCP configuration gives the door (empty: "harlune").
    QMap<QString, QString> injectionGuide(const QString &session, const QString &scene,
                                          const QString &serveur = {});

    // Installs the open shim (as "open" and "xdg-open") that sends web pages to the
    // cockpit's browser, and gives its folder; nothing when switched off, without
    // harlunectl, or when it cannot be installed. Independent of the door.
    std::optional<QString> dossierShimOuverture();

    // Everything above applied to the launch of a new agent terminal on this machine (never
    // one on an SSH host), in order: the MCP arguments and variables, the door's three
    // variables for every tool, the guide's variables with the working folder's last
    // component as scene, then the shim first on PATH and as BROWSER. The token goes in
    // the environment only: the terminal layer must hand `env` to the child process as
    // its environment (or through an owner-only file), never as command-line words.
    void equiper(const QString &idCli, const QString &session, const QString &dossierTravail,
                 QStringList &args, QProcessEnvironment &env);

    // The session's MCP configuration file, whether or not it exists.
    static QString cheminConfigMCP(const QString &session);

    // Removes the configuration written for a terminal that has closed.
    void oublierSession(const QString &session);
    // Removes every configuration written by this process: the token in them is dead.
    void oublierTout();

private:
    std::function<bool()> m_actif;
    QSet<QString> m_ecrits; // session ids whose configuration this process wrote
};
