#pragma once

#include <QProcessEnvironment>
#include <QString>

// The guide written for the coding agents that run in cockpit terminals: where they run,
// how to reach the control door, its tools, the command-line fallback and the rules of
// the canvas. Written in French, with an English rendering for a cockpit that speaks English;
// agents act on its exact words.
namespace GuideAgent {

struct Contexte {
    QString urlControle; // door base address, without "/action"
    QString binaireCtl;  // harlunectl
    QString binaireMCP;  // harlune-mcp
    QString nodeId;
    QString scene;
    QString cheminGuide;
    QString cheminConfigMCP;

    bool operator==(const Contexte &) const = default;

    // From a process environment; blank variables count as absent.
    static Contexte depuisEnvironnement(const QProcessEnvironment &env, const QString &binaireCtlParDefaut,
                                        const QString &binaireMCPParDefaut);
};

// "guide-<session>.md", the identifier inserted as it is.
QString nomFichier(const QString &session);

QString markdown(const Contexte &contexte);
// The same for a session whose MCP configuration declares the door as `serveurMCP` (codex beside
// a server of its user's own named "harlune").
QString markdown(const Contexte &contexte, const QString &serveurMCP);

QString enTete(const Contexte &contexte);
QString sectionEnvironnement(const Contexte &contexte);
QString sectionMCP(const Contexte &contexte);
QString sectionMCP(const Contexte &contexte, const QString &serveurMCP);
QString sectionRepliCLI();
QString sectionRegles();

} // namespace GuideAgent
