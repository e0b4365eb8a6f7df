#pragma once

#include "kit/agents/AgentCLI.h"
#include "kit/flightlog/EvenementVol.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The flight log of a claude agent started in tmux on an SSH host: claude's own hooks
// append each event's JSON payload, as one line, to a journal in the host's home folder;
// the cockpit fetches the new lines and reads them as events. Everything here builds or
// reads text; the caller runs the commands on the host.
namespace CarnetDeVol {

inline const QStringList evenements = {QStringLiteral("SessionStart"), QStringLiteral("UserPromptSubmit"),
                                       QStringLiteral("PreToolUse"),   QStringLiteral("Notification"),
                                       QStringLiteral("Stop"),         QStringLiteral("SessionEnd")};
// Relative to the host's home folder.
inline const QString dossierDistant = QStringLiteral(".harlune/vol");

// Characters of an instruction, notification or tool detail kept before "…".
inline constexpr qsizetype bulleMax = 500;
// Bytes one read command prints at most, for the journal and the transcript alike.
inline constexpr qint64 lectureMax = 262144;

// The hooks settings handed to claude with "--settings".
struct Reglages {
    struct Commande {
        QString type = QStringLiteral("command");
        QString command;
        std::optional<int> timeout; // seconds

        QJsonObject versJson() const;
        static std::optional<Commande> depuisJson(const QJsonObject &objet);
        bool operator==(const Commande &) const = default;
    };
    struct Entree {
        std::optional<QString> matcher;
        QList<Commande> hooks;

        QJsonObject versJson() const;
        static std::optional<Entree> depuisJson(const QJsonObject &objet);
        bool operator==(const Entree &) const = default;
    };

    QMap<QString, QList<Entree>> hooks; // event name → entries

    QJsonObject versJson() const;
    static std::optional<Reglages> depuisJson(const QJsonObject &objet);
    bool operator==(const Reglages &) const = default;
};

// Letters, numbers, ".", "-" and "_" of a tmux session name; "session" when none is left.
QString nomSur(const QString &session);
QString journalDistant(const QString &session);
QString reglagesDistant(const QString &session);

// The command claude runs on each event, its payload on standard input. `journal` is the
// path as the shell should see it ("$HOME/..." expands when the hook runs).
QString commandeHook(const QString &journal);
Reglages reglages(const QString &journal);
std::optional<QByteArray> json(const QString &journal);

// The remote command that starts the agent in tmux; for claude it first writes the hooks
// settings and an empty journal when the tmux session does not exist yet. `indicatif` is the
// call sign the session keeps, when not empty.
QString commandeLancement(const AgentCLI &cli, const QString &tmux, const QStringList &extra = {},
                          const std::optional<QString> &dossier = std::nullopt,
                          const QString &indicatif = {});

// For every journal on the host, prints `marque`, the session's safe name, ":" and the
// title claude gave the conversation, found in the last `queue` bytes of its transcript.
QString commandeTitres(const QString &marque, qint64 queue);

// Reading: prints the journal from byte `curseur` on, at most `lectureMax` bytes. When the
// journal is now shorter than the cursor (a new launch emptied it), it prints a mark line
// and the journal from its first byte instead.
QString commandeLecture(const QString &session, qint64 curseur);

// The mark line: a control byte no JSON line can hold, then a word.
inline const QByteArray marqueRecommence = QByteArrayLiteral("\x1erecommence\n");

struct Lecture {
    QList<EvenementVol> evenements;
    qint64 consommes = 0; // bytes of the complete lines read
    std::optional<QString> transcript;
    // The journal was read again from its start: the next cursor is `consommes` alone,
    // not the previous cursor plus `consommes`.
    bool recommence = false;
    bool operator==(const Lecture &) const = default;
};
// Only complete lines are consumed. A line longer than the read window can never be
// complete: the full window is consumed so the cursor still moves on, and the rest of
// that line is dropped as unreadable.
Lecture lire(const QByteArray &octets);

struct SansEcho {
    QList<EvenementVol> evenements;
    bool echoConsomme = false;
    bool operator==(const SansEcho &) const = default;
};
// Removes the first instruction equal to the one the cockpit itself typed.
SansEcho sansEcho(QList<EvenementVol> evenements, const std::optional<QString> &echo);

struct LigneDecodee {
    EvenementVol evenement;
    std::optional<QString> transcript;
    bool operator==(const LigneDecodee &) const = default;
};
LigneDecodee decoder(const QByteArray &ligne);
EvenementVol evenement(const QString &nom, const QJsonObject &d);

} // namespace CarnetDeVol
