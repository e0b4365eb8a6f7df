#pragma once

#include <QString>
#include <QStringList>

#include <variant>

// A dictated text that begins with an addressing formula ("dis à Merlin de …") is an
// instruction for that agent, not text to type as it stands.
struct RedressementDictee {
    // Type `texte` into `agent` (a name of the list given, as written there).
    struct Vers {
        QString agent;
        QString texte;
        bool operator==(const Vers &) const = default;
    };
    // A formula was heard but its addressee (lower case) matches no agent, or nothing is
    // left to type.
    struct Clarifier {
        QString entendu;
        bool operator==(const Clarifier &) const = default;
    };
    // No formula: the dictation is used unchanged.
    struct TelQuel {
        bool operator==(const TelQuel &) const = default;
    };

    std::variant<Vers, Clarifier, TelQuel> cas;

    bool operator==(const RedressementDictee &) const = default;

    static const QStringList &verbes();
    static const QStringList &separateurs();
    static const QStringList &pronoms();
    static const QStringList &remplissage();

    static RedressementDictee redresser(const QString &phrase, const QStringList &agents);
};
