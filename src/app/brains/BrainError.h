#pragma once

#include <QString>

#include <variant>

// The error of a brain call. Its description is shown, spoken and written in the history as
// it stands, so each payload reads naturally in it: a brain's or a tool's name, and for a
// launch failure a short detail (an HTTP status and the start of a body, a system error).
struct BrainError {
    enum class Cas { notFound, launchFailed, timedOut, emptyOutput };
    Cas cas = Cas::notFound;
    QString nom;
    QString detail; // launchFailed only

    static BrainError notFound(const QString &nom) { return {Cas::notFound, nom, {}}; }
    static BrainError launchFailed(const QString &nom, const QString &detail) { return {Cas::launchFailed, nom, detail}; }
    static BrainError timedOut(const QString &nom) { return {Cas::timedOut, nom, {}}; }
    static BrainError emptyOutput(const QString &nom) { return {Cas::emptyOutput, nom, {}}; }

    // The localised sentence: "Cerveau « %@ » introuvable.", "Lancement de %@ impossible : %@", …
    QString description() const;
    bool operator==(const BrainError &) const = default;
};

// Any other failure that reaches the router (a claude tool's own error, the warm process's):
// it keeps its kind and its own description, and is never retried.
struct ErreurTiers {
    QString genre;
    QString description;
    bool operator==(const ErreurTiers &) const = default;
};

using ErreurCerveau = std::variant<BrainError, ErreurTiers>;

QString description(const ErreurCerveau &erreur);
