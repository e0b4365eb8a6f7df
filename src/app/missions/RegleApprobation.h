#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// One sentence that settles every waiting action at once: what it approves, and the words
// that refuse an action whatever else the rule says.
struct RegleApprobation {
    struct Portee {
        // Only the actions that match one of these words.
        struct Seulement {
            QStringList motifs;
            bool operator==(const Seulement &) const = default;
        };
        struct Tout {
            bool operator==(const Tout &) const = default;
        };
        struct Aucun {
            bool operator==(const Aucun &) const = default;
        };
        std::variant<Seulement, Tout, Aucun> cas;
        bool operator==(const Portee &) const = default;
    };

    Portee portee;
    QStringList sauf;

    bool operator==(const RegleApprobation &) const = default;

    // Refuse everything.
    static RegleApprobation rien();
    // The rule a sentence states (« approuve tout sauf les suppressions »), or nothing when it
    // states none. A sentence that negates (« ne valide pas le push ») states none.
    static std::optional<RegleApprobation> analyser(const QString &texte);
    // The same, given the sentence already folded by the kit (`Pliage::plier`) and trimmed.
    static std::optional<RegleApprobation> analyserNormal(const QString &phrase);
    // The significant words of a text, in order: stop words and one-letter pieces left out.
    static QStringList motifs(const QString &texte);
};
