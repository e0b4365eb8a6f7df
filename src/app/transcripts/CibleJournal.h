#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFileInfo;

// The ".cible" record of a terminal session: which transcript file it writes. Plain lines are
// claims written here; lines appended by claude's hooks (their JSON input) win over them.
namespace CibleJournal {

struct Lu {
    QString chemin;
    bool duHook = false;
    bool operator==(const Lu &) const = default;
};

// The session's record file in the "statuts" folder of `base`.
QString fichier(const QString &base, const QString &session);
// The record as UTF-8 text; empty when unreadable.
QString contenu(const QString &base, const QString &session);
// A linear scan, no JSON parsing: the last hook line's path, else the last plain line's.
std::optional<Lu> lu(const QString &contenu);
// The record's path as it stands (read from disk), or nothing.
std::optional<QString> chemin(const QString &base, const QString &session);
// Appends a claim for `chemin` unless the record already mentions it.
void noter(const QString &chemin, const QString &base, const QString &session);
// Empties the record (atomically); a missing one stays missing.
void oublier(const QString &base, const QString &session);
// The folder name claude gives a working folder's projects: every character but an ASCII
// letter or digit made "-" ("_" included, as claude does).
QString dossierProjet(const QString &cwd);
// The newest file under `racine` (sub-folders included, hidden entries skipped) that `garder`
// keeps; between equal dates the first met.
std::optional<QString> plusRecent(const QString &racine,
                                  const std::function<bool(const QFileInfo &)> &garder);
// The claude transcript recorded for the session: from the record, then from its ".outils"
// file (then copied into the record); a plain line only when its file exists.
std::optional<QString> transcript(const QString &base, const QString &session);
// The thread id of a claude transcript: its name, when a UUID with the extension "jsonl".
std::optional<QString> fil(const QString &transcript);
// The thread the session is on, from the last `queue` bytes of its record (its first, cut
// line dropped). Cached by the record's size and date, so saving a scene reads each record
// again only once it has changed; safe from any thread.
std::optional<QString> filCourant(const QString &base, const QString &session, qint64 queue);
// The arguments without any "--session-id", then "--resume" and `fil`.
QStringList reprendre(const QStringList &arguments, const QString &fil);
// ~/.claude/projects/<folder>/<fil>.jsonl
QString cheminTranscript(const QString &fil, const QString &cwd);
// "--session-id" and a fresh lower-case UUID, whose future transcript is claimed unless the
// record already names one; nothing without a folder.
QStringList argumentsIdentite(const QString &base, const QString &session, const std::optional<QString> &cwd);

} // namespace CibleJournal

// grok keeps each session's updates under ~/.grok/sessions/<folder>/<uuid>/updates.jsonl.
namespace CibleJournalGrok {
// The working folder's path, percent-encoded but for letters, digits and "-._~".
QString dossierChantier(const QString &chantier);
QString journal(const QString &cwd, const QString &uuid);
// The session id a grok command line gives with "-s", "--session-id" or "--session-id=".
std::optional<QString> uuid(const QString &commande);
// The updates file the record names, when it is one of that working folder and exists.
std::optional<QString> lireCible(const QString &base, const QString &session, const QString &chantier);
// The newest updates file of a working folder outside `sauf`.
std::optional<QString> dernier(const QString &chantier, const QSet<QString> &sauf);
// The file a terminal session follows: its tmux alias's record, then its own, then (when not
// anchored to tmux) the newest one no other session claims, claimed on the spot.
std::optional<QString> trouver(const std::optional<QString> &dossier, const std::optional<QString> &session,
                               const QString &base);
} // namespace CibleJournalGrok

// Claims shared between the tools that find their transcript by recency.
namespace CibleJournalCodex {
// Every transcript path the other sessions' records name.
QSet<QString> dejaPris(const QString &sauf, const QString &base);
} // namespace CibleJournalCodex

// Terminal session id → the tmux session it runs in, for the process's life. Noted on the GUI
// thread, read by the finders on their worker.
namespace AncrageTmuxJournal {
void noter(const QString &session, const QString &tmux);
void oublier(const QString &session);
void vider();
std::optional<QString> tmux(const QString &session);
} // namespace AncrageTmuxJournal
