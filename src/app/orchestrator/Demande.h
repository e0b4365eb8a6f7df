#pragma once

#include <QString>

#include <QCoroTask>

#include <variant>

class Orchestrator;

// One request as the road reads it: cleaned and folded once where it enters, so that no step
// folds the same text again.
struct Demande {
    // As heard or typed: only the history line shows it.
    QString brut{};
    // Disfluencies dropped, homophones mended, trimmed: what every step reads.
    QString texte{};
    // The kit's folding of `texte`.
    QString plie{};
    // `plie` trimmed: what the word lists are matched against.
    QString normal{};
    // `texte` lower-cased.
    QString lower{};
    // The grammar's folding of `texte` (`Intents::plier`): the plan's words are matched against it.
    QString phrase{};
    // The pieces of `texte` between white space.
    int mots = 0;

    static Demande depuis(const QString &brut);
    bool operator==(const Demande &) const = default;
};

// A step of the request road: true when it took the request (the road ends there), false when
// the request goes on to the next step. A step that awaits is a coroutine; the request keeps its
// place meanwhile.
using EtapeSimple = bool (*)(Orchestrator &, const Demande &);
using EtapeAttendue = QCoro::Task<bool> (*)(Orchestrator &, const Demande &);

struct EtapeDemande {
    const char *nom;
    std::variant<EtapeSimple, EtapeAttendue> faire;
};
