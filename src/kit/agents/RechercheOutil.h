#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

// Where an agent tool is looked for once the catalogue's fixed places came up empty. A program
// started from a desktop session or a shell gets the user's search path here, so a tool
// installed by npm, or in ~/bin, is on it; a desktop session may still have started us with
// less than the user's shell sets up, so the login shell's search path is asked too, once per
// start and off the GUI thread.
namespace RechercheOutil {

// The first of `dossiers` that holds a file named `nom` the user may run. Relative folders
// (an empty entry means the current folder) are skipped: where we happen to stand must not
// decide which program starts.
std::optional<QString> dansDossiers(const QString &nom, const QStringList &dossiers);

// The folders of this process's PATH, in order.
QStringList dossiersPath();

// The user's login shell: $SHELL when it names a program, else the password database's,
// else /bin/sh.
QString shellConnexion();

// The PATH that `shell` sets up as a login shell (`shell -lc`), read with no input and within
// `limite`; nothing when the shell fails, prints no PATH or takes longer. Blocks its caller.
std::optional<QStringList> lireCheminConnexion(const QString &shell, std::chrono::milliseconds limite);

// The folders of the PATH in what that shell printed: the last line after the mark, its
// absolute folders once each; nothing without the mark.
std::optional<QStringList> cheminDeSortie(const QByteArray &sortie);

inline constexpr std::chrono::milliseconds limiteConnexion{5000};

// Asks the login shell for its PATH on a thread of its own, once per process; `quandConnu`
// runs on that thread once the answer is in (also when there is none). Later calls do nothing.
void demarrerCheminConnexion(std::function<void()> quandConnu = {});

// The login shell's folders, empty until it has answered. Safe from any thread.
QStringList dossiersConnexion();

// As if the login shell had answered `dossiers` (tests).
void poserDossiersConnexion(const QStringList &dossiers);

} // namespace RechercheOutil
