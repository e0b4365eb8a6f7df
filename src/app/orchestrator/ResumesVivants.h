#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "shell/AgentKind.h"

#include <optional>

struct AgentCLI;
struct LogLine;

// Live titles and summaries built without a model, from what a screen shows.
namespace ResumesVivants {

// How far the summaries of one agent have got.
struct Suivi {
    std::optional<QDateTime> derniereMaj; // last pair applied
    int evenementsVus = 0;                // screen changes counted when the last one was asked
    bool enVol = false;                   // a summary is being produced
    bool operator==(const Suivi &) const = default;
};

struct TitreResume {
    QString titre;
    QString resume;
    bool operator==(const TitreResume &) const = default;
};

// How often a crew agent's pair may be asked again: the wait since the last one and the new log
// lines it needs, for the producer in use (a brain of the cascade, else the log's own reading)
// and the chosen cadence ("eco", "vive", anything else as "normale").
struct Rythme {
    qint64 intervalleMs = 0;
    int lignes = 0;
    bool operator==(const Rythme &) const = default;
};
Rythme rythme(bool cascade, const QString &cadence);

// Screen lines containing one of these (lower-cased) are frames and hints, not content.
const QStringList &marqueursBruit();

// At most `mots` words, their surrounding punctuation dropped, leading filler words skipped
// while two words remain, the first letter upper-cased; "En cours" when no word is left.
QString titreCourt(const QString &texte, int mots);

// The lines of a screen extract that say something, in order, trimmed: a letter or a digit, no
// noise marker, and not the chrome of the agent tool `cli` (its banner, footer, hints and
// composer, as its manifest lists them).
QStringList lignesDeContenu(const QString &extrait, const QString &cli);

// The last line of content of at least 4 characters of a screen extract shown by the agent tool
// `cli`, with the folder as title.
TitreResume repliTampon(const QString &extrait, const QString &dossier, const QString &cli);

// What a brain is asked about a terminal's screen: the subject and what happens there, as a
// strict JSON object {"titre", "resume"} written in the interface's language.
QString promptCascadeTampon(const AgentCLI &cli, const QString &extrait);

// A brain's answer read back: the first JSON object's "titre" and "resume" texts, trimmed, the
// title cut to 5 words (the summary stands in for a missing one) and the summary to 220
// characters; nothing when there is no object or both are empty.
std::optional<TitreResume> lire(const QString &reponse);

// The first word of a text that names a file by one of the usual source extensions.
std::optional<QString> cheminCite(const QString &texte);
QString nomDeFichier(const QString &chemin);

// The instructions given to a model about a crew role, the log excerpt it reads, and the
// cascade's prompt for that role.
QString instructions(AgentKind kind);
QString tour(const QList<LogLine> &logs, int max);
QString promptCascade(AgentKind kind, const QList<LogLine> &logs);
// A title that says nothing: empty, the role's own name or title, or a generic word.
bool titreCreux(const QString &titre, AgentKind kind);

// A crew role's pair from its panel log alone: the newest line, and the newest file it cites.
TitreResume repliDeterministe(const QList<LogLine> &logs);

} // namespace ResumesVivants
