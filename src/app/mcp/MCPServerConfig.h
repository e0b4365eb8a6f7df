#pragma once

#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One server entry of ~/brelvo/mcp.json, as written. Nothing in it changes after loading:
// what the child gets (program, arguments, environment) is worked out afresh at each call,
// from the key sources of that moment.
struct MCPServerConfig {
    QString name{};
    QString command{};
    QStringList args{};
    QMap<QString, QString> env{};
    QStringList guardedTools{};
    QStringList readTools{};
    bool disabled = false;

    // Where a ${NAME} reference looks, in order after the secrets: the cockpit's environment.
    // Tests give their own; the process environment when left out.
    struct Sources {
        std::optional<QProcessEnvironment> environnement;
    };

    // The program to start: a path with "~" expanded, else the first executable of that name
    // in the command folders, else the command as written.
    QString resolvedCommand() const;
    // The arguments with every ${NAME} replaced by its value (empty when nobody holds it),
    // but for those the server fills from its environment.
    QStringList resolvedArgs(const Sources &sources = {}) const;
    // The child's whole environment, with the values of what the server fills itself.
    QMap<QString, QString> resolvedEnv(const Sources &sources = {}) const;
    // The referenced names nobody holds, each as often as it is referenced.
    QStringList missingKeys(const Sources &sources = {}) const;

    bool operator==(const MCPServerConfig &) const = default;

    // The folders searched for a bare command, in order.
    static QStringList dossiersCommandes();
    // The PATH the child is given.
    static QString cheminEnfant();
    // What the child inherits of the cockpit's own environment before anything is added.
    static bool heritee(const QString &variable);
    // How many references one argument may expand before it is left as it stands.
    static constexpr int expansionsMax = 64;
};

namespace MCPConfigFile {

// ~/brelvo/mcp.json.
QString chemin();
// The servers of mcp.json sorted by name; any problem with the file gives none at all.
QList<MCPServerConfig> load();
// The same rules over a text.
QList<MCPServerConfig> parser(const QByteArray &contenu);

} // namespace MCPConfigFile
