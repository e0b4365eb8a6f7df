#pragma once

#include "kit/git/FichierDiff.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

// Reader of the text that "git diff" prints. Never fails: whatever it cannot recognise,
// it skips.
namespace DiffUnifie {

QList<FichierDiff> lire(const QString &texte);
std::optional<FichierDiff> lireUn(const QString &texte);

// The steps of the reader, each usable alone.

// (old path, new path) from the rest of a "diff --git " line.
std::pair<QString, QString> cheminsEnTete(const QString &reste);

// A path after "--- ", "+++ " or in a "diff --git " line, made plain: unquoted, without
// "a/" or "b/", and empty for /dev/null.
QString deprefixer(const QString &chemin);

struct EnteteHunk {
    qint64 ancienDebut = 0;
    qint64 ancienCompte = 0;
    qint64 nouveauDebut = 0;
    qint64 nouveauCompte = 0;
    QString section;

    bool operator==(const EnteteHunk &) const = default;
};
std::optional<EnteteHunk> enteteHunk(const QString &ligne);

struct Plage {
    qint64 debut = 0;
    qint64 compte = 0;

    bool operator==(const Plage &) const = default;
};
// One range of a hunk header ("-12,5", "+7"); the count is 1 when it is not written.
std::optional<Plage> plage(const QString &jeton, QChar signe);

} // namespace DiffUnifie
