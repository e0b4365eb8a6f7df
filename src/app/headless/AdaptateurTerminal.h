#pragma once

#include "files/ToucheFichier.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

// The git runner of the agent folders, its reading of line counts, and the survey of what a
// terminal agent changed in its working tree.
namespace AdaptateurTerminal {

// One line of "git status --porcelain": the path from the top folder, unquoted.
struct LigneStatut {
    QString chemin;
    NatureTouche nature = NatureTouche::modifie;
    bool operator==(const LigneStatut &) const = default;
};

struct ReleveGit {
    QString racine;    // the repository's top folder as git prints it, trimmed
    QString porcelain; // raw status output, or empty
    QString numstat;   // counts of changed tracked files against HEAD, then of new files
    bool operator==(const ReleveGit &) const = default;
};

// New files measured at most per survey; the others are listed without counts.
inline constexpr qsizetype nonSuivisMesures = 40;

struct Chiffres {
    std::optional<qint64> ajouts;
    std::optional<qint64> retraits;
    bool binaire = false;
    bool operator==(const Chiffres &) const = default;
};

// git --no-optional-locks <arguments> in `cwd`; its standard output when it exits 0 (or 1
// when `tolereCode1`), nothing otherwise or after `timeoutS` seconds (it is then ended).
// The folders are written by agents: git starts from the terminals' curated environment and
// never runs the repository's fsmonitor program, nor a filter driver for a command that may
// read working-tree files (unless `envSup` already carries `sansFiltres`, given by a caller
// running several commands).
std::optional<QString> git(const QStringList &arguments, const QString &cwd, int timeoutS, bool tolereCode1 = false,
                           const QMap<QString, QString> &envSup = {});

// git's environment settings that turn off every filter driver (clean, smudge, process) its
// configuration defines for `cwd`, so that reading a file an attribute names a filter for runs
// nothing; the file is then read as it is on disk. Nothing when git could not be asked.
std::optional<QMap<QString, QString>> sansFiltres(const QString &cwd, int timeoutS);

// A "diff --numstat" output, path (renames to their new path) → counts.
QMap<QString, Chiffres> numstat(const QString &sortie);
QString cheminNumstat(const QString &champ);

// The top folder, the status and the line counts of `cwd`'s repository; nothing outside one.
std::optional<ReleveGit> relever(const QString &cwd, int timeoutS);
QList<LigneStatut> statuts(const QString &porcelain);
// The new files' counts, leaving out those already measured against the base, so the few
// measured one by one are the ones nothing else counts.
QString numstatNonSuivis(const QString &porcelain, const QString &cwd, int timeoutS,
                         const QStringList &dejaMesures = {}, const QMap<QString, QString> &envSup = {});
// What the working tree is compared with: "HEAD", or before the first commit the empty tree's
// hash (every file then new); nothing when git cannot tell.
std::optional<QString> reference(const QString &cwd, int timeoutS, const QMap<QString, QString> &envSup = {});
// One record per status line, under `racine`, dated `date`.
QList<ToucheFichier> touches(const QString &porcelain, const QString &numstat, const QString &racine,
                             const QDateTime &date);

// At most one refresh per key every `intervalle` seconds; any thread.
class Rafraichisseur {
public:
    explicit Rafraichisseur(double intervalle) : m_intervalle(intervalle) {}
    bool autorise(const QString &cle, const QDateTime &maintenant);

private:
    std::mutex m_verrou;
    QHash<QString, QDateTime> m_derniers;
    double m_intervalle;
};

} // namespace AdaptateurTerminal
