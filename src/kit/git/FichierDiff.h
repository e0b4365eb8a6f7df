#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// The records of a git diff: one file, its hunks, and the numbered lines of each hunk.

enum class CoteLigne { nouvelle, ancienne };

enum class GenreLigneDiff { contexte, ajout, retrait };

// The raw values are French words that double as display labels.
enum class GenreFichierDiff { modifie, cree, supprime, renomme, binaire };

QString toRaw(CoteLigne cote);
QString toRaw(GenreLigneDiff genre);
QString toRaw(GenreFichierDiff genre);

template <typename E> std::optional<E> fromRaw(const QString &raw);
template <> std::optional<CoteLigne> fromRaw<CoteLigne>(const QString &raw);
template <> std::optional<GenreLigneDiff> fromRaw<GenreLigneDiff>(const QString &raw);
template <> std::optional<GenreFichierDiff> fromRaw<GenreFichierDiff>(const QString &raw);

// Display sign of a line: a space, "+", or "−" (U+2212, not the hyphen).
QString signe(GenreLigneDiff genre);

// Where a review comment on a line is anchored.
struct AncrageLigne {
    qint64 ligne = 0;
    CoteLigne cote = CoteLigne::nouvelle;

    bool operator==(const AncrageLigne &) const = default;
};

struct LigneDiff {
    GenreLigneDiff genre = GenreLigneDiff::contexte;
    std::optional<qint64> ancien;  // context and removed lines
    std::optional<qint64> nouveau; // context and added lines
    QString texte;                 // without its one-character marker

    // Context and added lines anchor on the new side, removed lines on the old side.
    std::optional<AncrageLigne> ancrage() const;

    bool operator==(const LigneDiff &) const = default;
};

struct HunkDiff {
    qint64 ancienDebut = 0;
    qint64 ancienCompte = 0;
    qint64 nouveauDebut = 0;
    qint64 nouveauCompte = 0;
    QString section; // text after the closing "@@", trimmed
    QList<LigneDiff> lignes;

    qint64 ajouts() const;
    qint64 retraits() const;
    // The header rebuilt, both counts always written.
    QString entete() const;

    bool operator==(const HunkDiff &) const = default;
};

struct FichierDiff {
    QString ancien;  // without "a/"
    QString nouveau; // without "b/"
    GenreFichierDiff genre = GenreFichierDiff::modifie;
    QList<HunkDiff> hunks;

    const QString &chemin() const { return nouveau.isEmpty() ? ancien : nouveau; }
    qint64 ajouts() const;
    qint64 retraits() const;
    // A pure rename, a mode change or a binary file.
    bool vide() const { return hunks.isEmpty(); }

    bool operator==(const FichierDiff &) const = default;
};
