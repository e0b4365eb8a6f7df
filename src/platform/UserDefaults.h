#pragma once

#include <QDateTime>
#include <QSettings>

#include <functional>
#include <memory>
#include <optional>

// The user's settings: one JSON file (organisation and application "Wexmoor") so that a stored
// Boolean reads back as a Boolean and a number as a number, as every caller expects.
namespace UserDefaults {

QSettings::Format format();
// A fresh handle on the settings file; handles share Qt's in-process cache and always see
// the latest write, but each opening looks at every settings file on disk again.
std::unique_ptr<QSettings> ouvrir();
// One stored value, for readers on a hot path (every translated text asks for the
// language): the file is read again only when it has changed on disk since the last read,
// which costs one stat. A value written through `ouvrir()` is seen once that handle is gone.
QVariant valeur(const QString &cle);
// A handle of the same kind on another settings file (tests, tools): its writes, and the lock
// file Qt takes for them, are owner-only.
std::unique_ptr<QSettings> ouvrirFichier(const QString &chemin);

// The largest settings file read; a bigger one is not the cockpit's.
inline constexpr qint64 tailleMax = 4 * 1024 * 1024;

// A settings file that does not read as a JSON object (truncated, garbage, another type, too
// deep, another encoding, past `tailleMax`) is moved aside before anything writes over it, so
// the cockpit starts from its defaults and the user keeps the original. The French sentence
// that says so, or nothing when the file reads or is absent. `ouvrir()` does this once per
// process, on the real file, before its first handle reads it.
std::optional<QString> mettreDeCoteSiIllisible(const QString &chemin, const QDateTime &quand);

// What was found unreadable, and where the original went, for a sentence in the interface
// language; `phrase()` is the French one.
struct Illisible {
    enum class Raison { ouverture, taille, json, pasObjet };
    QString fichier;
    Raison raison = Raison::json;
    // The system's reason (ouverture), the size in MiB (taille), the byte offset (json).
    QString detail;
    std::optional<QString> copie;
    QString phrase() const;
    bool operator==(const Illisible &) const = default;
};

// A write that could not reach the file (a full disk) leaves what it held in this process:
// every handle opened on that file reads it, and the next write that succeeds writes it.
// Whether the settings file (`fichier`, the user's when empty) is waiting so.
bool enAttente(const QString &fichier = {});
// Writes what is waiting, if anything; true when nothing waits any more.
bool reessayer(const QString &fichier = {});
// Called when a file starts waiting (true) and once it is written (false), on the thread of
// the write; one receiver, none by default.
void surAttente(std::function<void(const QString &fichier, bool enAttente)> quand);

// What the first opening found and did, for the history; empty when the file read.
QString avertissementChargement();
std::optional<Illisible> illisibleAuChargement();

} // namespace UserDefaults
