#pragma once

#include <QHashFunctions>
#include <QString>
#include <optional>

// One entry of git's short status.
struct LigneGit {
    QString codes;                 // the two status letters: index column, then work-tree column
    QString chemin;                // relative to the repository's top folder; the new path of a rename
    std::optional<QString> ancien; // the old path of a rename or copy

    const QString &id() const { return chemin; }
    bool nonSuivi() const { return codes == u"??"; }
    // Git's unmerged states.
    bool conflit() const;
    // French label: "nouveau", "conflit", "renommé", "supprimé", "ajouté" or "modifié".
    QString libelle() const;
    // The file name, without its folders.
    QString nomCourt() const;

    bool operator==(const LigneGit &) const = default;
};

size_t qHash(const LigneGit &ligne, size_t seed = 0) noexcept;
