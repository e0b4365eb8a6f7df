#pragma once

#include "mainwindow/Appeau.h"
#include "mainwindow/Appeaux.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <variant>

// The command palette's state and the pure reducers that the console field's keys and the
// pointer drive: each event maps the current state (and the suggestions) to a new state and
// one effect the caller carries out.
struct EtatSurface {
    QString texte;
    bool deplie = false;                // opened on request: shown even with an empty text
    std::optional<int> surligne;        // index in the suggestions, from the keyboard
    bool replie = false;                // folded away until reopened, edited or moved in
    bool toutMontrer = false;           // the whole static catalogue is listed
    std::optional<Appeau> survole;      // the active entry under the pointer

    bool operator==(const EtatSurface &) const = default;

    bool montreSuggestions(int nbSuggestions) const;
    std::optional<Appeau> retenue(const QList<Appeau> &suggestions) const;
};

namespace EffetsSurface {
struct Soumettre {
    QString texte;
    bool operator==(const Soumettre &) const = default;
};
struct Executer {
    Appeau appeau;
    bool operator==(const Executer &) const = default;
};
struct Completer {
    QString phrase;
    bool operator==(const Completer &) const = default;
};
struct Surligner {
    std::optional<int> index;
    bool operator==(const Surligner &) const = default;
};
enum class Simple { rien, fermerSuggestions, viderTexte };
} // namespace EffetsSurface

using EffetSurface = std::variant<EffetsSurface::Soumettre, EffetsSurface::Executer, EffetsSurface::Completer,
                                  EffetsSurface::Surligner, EffetsSurface::Simple>;

inline bool estRien(const EffetSurface &effet)
{
    const auto *s = std::get_if<EffetsSurface::Simple>(&effet);
    return s && *s == EffetsSurface::Simple::rien;
}

namespace SurfaceFusion {

using Transition = std::pair<EtatSurface, EffetSurface>;

QList<Appeau> rangees(const QList<AppeauFamille> &familles);
QList<Appeau> suggestions(const QList<AppeauFamille> &familles);

struct Plafond {
    QList<AppeauFamille> familles;
    int masquees = 0;
    bool operator==(const Plafond &) const = default;
};
Plafond plafonner(const QList<AppeauFamille> &familles, int max);
// The same cap over a filter's positions: only the rows kept are copied.
Plafond plafonner(const QList<Appeaux::Correspondance> &correspondances, int max);

// Where the state's marks fall among the rows shown, by position: an entry may be shown twice
// (among the recents and in its family) and only the row each mark is on carries it.
struct Marques {
    std::optional<int> retenue;  // the row Return would run
    std::optional<int> survolee; // the row under the pointer
    bool operator==(const Marques &) const = default;
};
// `sousLePointeur` is the row the pointer entered last; when it no longer holds the entry
// hovered, the first row that does is taken.
Marques marques(const EtatSurface &etat, const QList<Appeau> &rangees, std::optional<int> sousLePointeur);

Transition echap(const EtatSurface &etat, int nbSuggestions);
Transition entree(const EtatSurface &etat, const QList<Appeau> &suggestions);
Transition haut(const EtatSurface &etat, int nb);
// Not a reducer of its own in the store: the console bar's down-arrow rule, kept here beside up.
Transition bas(const EtatSurface &etat, int nb);
Transition tab(const EtatSurface &etat, const QList<Appeau> &suggestions);
Transition survoler(const EtatSurface &etat, const std::optional<Appeau> &appeau);
// The text as edited in the field.
EtatSurface edite(const EtatSurface &etat, const QString &texte);

} // namespace SurfaceFusion
