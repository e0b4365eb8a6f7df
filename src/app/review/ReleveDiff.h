#pragma once

#include "kit/git/FichierDiff.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

// git for the review: the diff of one file against HEAD, read into the kit's diff records.
// Every call blocks until git exits or its time-out ends it: callers run it off the GUI thread.
namespace ReleveDiff {

// git in `cwd` as the agent folders run it (curated environment, no file-system monitor); its
// output when it exits 0 or 1 and printed decodable text, none otherwise.
std::optional<QString> git(const QStringList &arguments, const QString &cwd, int timeoutS,
                           const QMap<QString, QString> &envSup = {});

// Why a capture gives no diff: the user is told which, not just "no change".
enum class SansDiff { rien, horsDepot, gitAbsent, disparu };

// The diff of `chemin` under `racine` against HEAD (the empty tree before the first commit); a
// file git does not track comes back as created, whole. `rien` for no root, no change, or a
// failed git; a folder outside any repository, a git that cannot start, or an untracked file
// gone from the disk says so.
std::expected<FichierDiff, SansDiff> relever(const QString &racine, const QString &chemin, int timeoutS);

// `chemin` relative to `racine`, or unchanged when it lies outside; a root of "/" counts as none.
QString relatif(const QString &chemin, const QString &racine);

} // namespace ReleveDiff
