#pragma once

#include "headless/StatutExact.h"
#include "kit/agents/AgentCLI.h"
#include "kit/flightlog/CarnetDeVol.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The status files that the agent tools' hooks (and the door's "fini" and "bloque") append
// to, one family of files per terminal session in the "statuts" folder of the state
// directory. Nothing here reports an error: a file that cannot be read reads as no status,
// a write that fails is said by a false result or ignored.
namespace HooksStatut {

inline constexpr QStringView dossierStatuts = u"statuts";
inline constexpr QStringView suffixeStatut = u".statut";
inline constexpr QStringView suffixeRaison = u".raison";
inline constexpr QStringView suffixeReglages = u".hooks.json";
inline constexpr QStringView suffixeOutils = u".outils";
inline constexpr QStringView suffixeCible = u".cible";

// Past this many bytes a status file is brought back to its last line when read.
inline constexpr qsizetype tailleMax = 65536;
// The kinds of claude's notifications that wait on the user.
inline const QString matcherBesoin = QStringLiteral("permission_prompt|elicitation_dialog");

// The claude settings whose hooks run shell commands on the agent's events; the same
// record the flight log hands to claude on agent hosts.
using Reglages = CarnetDeVol::Reglages;

// The newest status of a file and the time written with it (invalid when that time is
// not a representable date, say "inf").
struct Lecture {
    StatutExact statut;
    QDateTime at;
    bool operator==(const Lecture &) const = default;
};

// A session id made fit for a file name: letters, numbers, ".", "-" and "_" kept, the rest
// dropped; "session" when nothing is left. No name can leave the folder since "/" goes.
QString nomSur(const QString &session);

// The "statuts" folder of the state directory, and one of a session's files in it.
QString dossier(const QString &base);
QString chemin(const QString &base, const QString &session, QStringView suffixe);

// "travaille 1710407103": the raw value and the whole seconds since 1970, no line feed.
QString ligne(StatutExact statut, const QDateTime &a);

// The shell command a hook runs to append one status line to `journal`.
QString commande(StatutExact statut, const QString &journal);

// The seven events that append a status, each with its one command (time-out 5 s).
Reglages reglages(const QString &journal);

// The newest valid line of a status file's text.
std::optional<Lecture> lire(const QString &texte);

// The text kept when `texte` is longer than `max` bytes of UTF-8: its last non-empty line
// and a line feed (empty when it has none). Nothing when it fits.
std::optional<QString> compacter(const QString &texte, qsizetype max);

// Replaces a status file by its compacted text only when it still has the size read.
bool remplacerSiInchange(const QString &fichier, qint64 tailleLue, const QByteArray &donnees);

// Reads the session's status file, compacting it on the way.
std::optional<Lecture> statutSurDisque(const QString &base, const QString &session);

// Appends one status line; whether it was written.
bool poserStatut(StatutExact statut, const QString &base, const QString &session, const QDateTime &a);

// Replaces the session's reason text, atomically; the empty text leaves an empty file.
void poserRaison(const QString &texte, const QString &base, const QString &session);

// Empty status file, no reason file, empty touched-files journal.
void reinitialiser(const QString &base, const QString &session);

// For claude: writes the session's settings file and returns the arguments that point
// the tool at it. Any other tool: nothing written, no argument.
QStringList poser(const AgentCLI &cli, const QString &session, const QString &base,
                  const std::optional<QString> &cwd);

} // namespace HooksStatut
