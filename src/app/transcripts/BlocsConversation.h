#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// One tool call shown in a conversation.
struct OutilACP {
    QString id;
    QString genre; // "read", "search", "edit", "execute", "fetch"; "other" when none was given
    QString titre;
    QString etat; // "completed", "in_progress", "pending", "failed"…
    std::optional<QString> chemin;
    bool operator==(const OutilACP &) const = default;

    // The symbol's name and the palette colour role ("cyan", "orchestrator", "forge", "warn",
    // "textBody") its kind is shown with; exact kinds only.
    QString symbole() const;
    QString teinte() const;
};

// The blocks a conversation is made of; each carries an id unique within its list.
namespace BlocACP {

struct Moi {
    int id = 0;
    QString texte;
    bool operator==(const Moi &) const = default;
};
struct Raisonnement {
    int id = 0;
    QString pensee;
    QList<OutilACP> outils;
    bool operator==(const Raisonnement &) const = default;
};
struct Prose {
    int id = 0;
    QString texte;
    bool operator==(const Prose &) const = default;
};
struct Permission {
    int id = 0;
    qint64 requete = 0; // the agent's JSON-RPC request id
    QString titre;
    std::optional<QString> verdict;
    bool operator==(const Permission &) const = default;
};

// A transcript entry too long to be read, shown as such: its length in bytes.
struct TropLongue {
    int id = 0;
    qint64 octets = 0;
    bool operator==(const TropLongue &) const = default;
};

using Bloc = std::variant<Moi, Raisonnement, Prose, Permission, TropLongue>;

int id(const Bloc &bloc);
// "moi", "raisonnement", "prose", "permission" or "tropLongue", for the views.
QString genre(const Bloc &bloc);

} // namespace BlocACP

// Its members hold no pointer into themselves: a long conversation's list grows by moving its
// memory, not by moving each block over one at a time (a pause of several frames past 200,000
// blocks).
Q_DECLARE_TYPEINFO(BlocACP::Bloc, Q_RELOCATABLE_TYPE);
