#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The git runner of the agent folders and its reading of line counts.
namespace AdaptateurTerminal {

struct Chiffres {
    std::optional<qint64> ajouts;
    std::optional<qint64> retraits;
    bool binaire = false;
    bool operator==(const Chiffres &) const = default;
};

// git --no-optional-locks <arguments> in `cwd`; its standard output when it exits 0 (or 1
// when `tolereCode1`), nothing otherwise or after `timeoutS` seconds (it is then ended).
std::optional<QString> git(const QStringList &arguments, const QString &cwd, int timeoutS, bool tolereCode1 = false,
                           const QMap<QString, QString> &envSup = {});

// A "diff --numstat" output, path (renames to their new path) → counts.
QMap<QString, Chiffres> numstat(const QString &sortie);
QString cheminNumstat(const QString &champ);

} // namespace AdaptateurTerminal
