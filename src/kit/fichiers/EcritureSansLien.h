#pragma once

#include <QByteArray>
#include <QString>

#include <expected>
#include <optional>
#include <sys/types.h>

// Writing a file in a folder that another account may write (a scene's folder, a shared
// project, a capture's destination): every folder of the path is opened without following a
// link, beneath a root, in one resolution; the file itself is looked at without following it
// and refused when it is a link or someone else's; the bytes go to a new file beside it, which
// is renamed over the name. A rename replaces the entry, never what a link points at, so a
// link swapped in at the last moment is replaced, not written through.
namespace EcritureSansLien {

enum class Refus {
    lien,              // the file's name is a symbolic link
    dossierLien,       // a folder of the path is a symbolic link
    autreProprietaire, // the file belongs to another account
    pasFichier,        // a folder, a device, a pipe… at that name
    horsRacine,        // the path is not beneath the root, or climbs out of it
    dossierAbsent,     // a folder of the path is missing, or is not a folder
    pris,              // a creation only, and the name is taken
    echec              // the folder or the write failed: nothing left behind
};

// The user's own regular file found at the name.
struct Existant {
    mode_t mode = 0;  // its permission bits
    QByteArray debut; // its first bytes, as many as asked
};

// A folder opened for writing one name in it. Moves, never copies: it holds the folder open.
class Cible {
public:
    // `chemin` absolute. `racine` is trusted as it stands (links in it are followed: it is the
    // user's own); every folder below it must be a real folder. With no root, the home folder
    // when the path lies beneath it, else "/". `modeDossiers`: missing folders below the root
    // are made with it (umask applied); without it a missing folder is refused.
    static std::expected<Cible, Refus> ouvrir(const QString &chemin, const QString &racine = {},
                                              std::optional<mode_t> modeDossiers = std::nullopt);

    Cible(Cible &&autre) noexcept;
    Cible &operator=(Cible &&autre) noexcept;
    Cible(const Cible &) = delete;
    Cible &operator=(const Cible &) = delete;
    ~Cible();

    const QString &chemin() const { return m_chemin; }

    // What the name holds now: nothing, or the user's own regular file with its first
    // `octetsLus` bytes; a link, another account's file or anything but a file is refused.
    std::expected<std::optional<Existant>, Refus> examiner(qint64 octetsLus = 0) const;

    // Writes `octets` whole under the name with `mode`, through a new file of the folder. With
    // `remplacer` false the name must still be free. The name is looked at again just before
    // the rename: a link or someone else's file that appeared since is refused.
    std::expected<void, Refus> ecrire(const QByteArray &octets, mode_t mode, bool remplacer = true) const;

private:
    Cible(int dossier, QByteArray nom, QString chemin);
    int m_dossier = -1;
    QByteArray m_nom;
    QString m_chemin;
};

// The usual write: opened with the default root, a new file made `modeNeuf`, an existing one
// of the user replaced keeping its mode.
std::expected<void, Refus> ecrire(const QString &chemin, const QByteArray &octets, mode_t modeNeuf = 0600,
                                  std::optional<mode_t> modeDossiers = std::nullopt);

// A new file only: `pris` when the name is taken.
std::expected<void, Refus> creer(const QString &chemin, const QByteArray &octets, mode_t mode = 0600,
                                 std::optional<mode_t> modeDossiers = std::nullopt);

namespace Essais {
// Set by tests only: called once the file has been examined and its new copy written, just
// before the rename; where another account's swap at the worst moment is played.
inline void (*avantRenommage)(const QString &chemin) = nullptr;
// Set by tests only: the walk of single opens in place of the one-step resolution, as on a
// kernel without it.
inline bool sansResolutionUnique = false;
} // namespace Essais

} // namespace EcritureSansLien
