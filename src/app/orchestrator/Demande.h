#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include <variant>

class Orchestrator;

// A word of the request between white space, where it stands in `texte`, and its folding.
struct MotDemande {
    QString texte{};
    qsizetype debut = 0;
    qsizetype fin = 0;
    QString plie{};
    bool operator==(const MotDemande &) const = default;
};

// One request as the road reads it: cleaned and folded once where it enters, so that no step
// folds the same text again.
struct Demande {
    // As heard or typed: only the history line shows it.
    QString brut{};
    // Disfluencies dropped, homophones mended, trimmed: what every step reads.
    QString texte{};
    // The kit's folding of `texte`, made word by word: a space stops every change folding makes,
    // so the words' foldings put end to end are the whole text's.
    QString plie{};
    // The words of `texte`, each with its folding: what is read word by word reads these.
    QList<MotDemande> morceaux{};
    // `plie` trimmed: what the word lists are matched against.
    QString normal{};
    // `texte` lower-cased.
    QString lower{};
    // `lower` without its accents, nothing else changed: the classifiers' word lists.
    QString sansMarques{};
    // `texte` folded character for character, so that a place in it is the same place in
    // `texte`: the compound splitter cuts `texte` where it finds its connectors in this.
    QString unPourUn{};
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
