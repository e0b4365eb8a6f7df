#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What was done to a file, in rank order: merging two records of one file keeps the higher.
enum class NatureTouche { lu, modifie, cree };
QString toRaw(NatureTouche nature);
std::optional<NatureTouche> natureToucheFromRaw(const QString &brut);

// The two sections of a tree: files changed or created, files only read.
enum class SectionArbre { touche, lu };
QString toRaw(SectionArbre section);

// One touched file as a source reports it; `chemin` absolute or relative to the agent's root.
struct ToucheFichier {
    QString chemin;
    NatureTouche nature = NatureTouche::lu;
    std::optional<qint64> ajouts;
    std::optional<qint64> retraits;
    std::optional<QDateTime> date;
    std::optional<qint64> tour;
    bool operator==(const ToucheFichier &) const = default;
};

// The files one source reports for one agent; `saitLire` says it can report reads at all.
struct SourceTouches {
    QString racine;
    QList<ToucheFichier> touches;
    bool saitLire = false;
    bool operator==(const SourceTouches &) const = default;
};

// One row of the tree, a file or a folder; a folder sums its children's counts and carries
// their latest date and highest turn.
struct NoeudTouche {
    QString nom;
    QString chemin;
    bool dossier = false;
    std::optional<NatureTouche> nature;
    std::optional<qint64> ajouts;
    std::optional<qint64> retraits;
    std::optional<QDateTime> date;
    std::optional<qint64> tour;
    QList<NoeudTouche> enfants;
    // Out of line: the type is complete only there, for the children's comparison.
    bool operator==(const NoeudTouche &) const;
};

struct SectionTouches {
    SectionArbre genre = SectionArbre::touche;
    QList<NoeudTouche> noeuds;
    qsizetype compte = 0;
    bool operator==(const SectionTouches &) const = default;
};
