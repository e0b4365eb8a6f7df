#include "kit/fichiers/EcritureSansLien.h"

#include "kit/fichiers/FichierPrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <utility>

namespace EcritureSansLien {

namespace {

constexpr int essaisMax = 100;

int fermer(int fd)
{
    return fd >= 0 ? ::close(fd) : 0;
}

// What stands at `nom` in `dossier`, without following it.
std::expected<std::optional<struct stat>, Refus> regarder(int dossier, const QByteArray &nom)
{
    struct stat infos {};
    if (::fstatat(dossier, nom.constData(), &infos, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        return std::unexpected(Refus::echec);
    }
    if (S_ISLNK(infos.st_mode))
        return std::unexpected(Refus::lien);
    if (!S_ISREG(infos.st_mode))
        return std::unexpected(Refus::pasFichier);
    if (infos.st_uid != ::geteuid())
        return std::unexpected(Refus::autreProprietaire);
    return infos;
}

// Why a folder of the path could not be opened, from what stands at that name.
Refus refusDossier(int parent, const QByteArray &nom, int erreur)
{
    struct stat infos {};
    if (::fstatat(parent, nom.constData(), &infos, AT_SYMLINK_NOFOLLOW) == 0)
        return S_ISLNK(infos.st_mode)   ? Refus::dossierLien
               : S_ISDIR(infos.st_mode) ? Refus::echec
                                        : Refus::dossierAbsent;
    return erreur == ENOENT ? Refus::dossierAbsent : Refus::echec;
}

// One folder after the other, each opened without following a link; missing ones made when
// `modeDossiers` says how.
std::expected<int, Refus> marcher(int racine, const QStringList &parties, std::optional<mode_t> modeDossiers)
{
    int courant = ::openat(racine, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (courant < 0)
        return std::unexpected(Refus::echec);
    for (const QString &partie : parties) {
        const QByteArray nom = QFile::encodeName(partie);
        int suivant = ::openat(courant, nom.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (suivant < 0 && errno == ENOENT && modeDossiers) {
            if (::mkdirat(courant, nom.constData(), *modeDossiers) == 0 || errno == EEXIST)
                suivant = ::openat(courant, nom.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (suivant < 0) {
            const Refus refus = refusDossier(courant, nom, errno);
            fermer(courant);
            return std::unexpected(refus);
        }
        fermer(courant);
        courant = suivant;
    }
    return courant;
}

// The whole path in one resolution: no link anywhere, nothing outside the root. The error
// number on failure.
std::expected<int, int> resoudre(int racine, const QString &relatif)
{
    struct open_how comment {};
    comment.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    comment.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const QByteArray chemin = QFile::encodeName(relatif);
    long fd;
    do {
        fd = ::syscall(SYS_openat2, racine, chemin.constData(), &comment, sizeof comment);
    } while (fd < 0 && (errno == EINTR || errno == EAGAIN));
    if (fd >= 0)
        return int(fd);
    return std::unexpected(errno);
}

Refus refusResolution(int erreur)
{
    switch (erreur) {
    case ELOOP:
        return Refus::dossierLien;
    case EXDEV:
        return Refus::horsRacine;
    case ENOENT:
    case ENOTDIR:
        return Refus::dossierAbsent;
    default:
        return Refus::echec;
    }
}

// The root that guards a path given without one.
QString racinePar(const QString &chemin)
{
    const QString maison = QDir::cleanPath(QDir::homePath());
    if (maison != u"/" && chemin.startsWith(maison + u'/'))
        return maison;
    return QStringLiteral("/");
}

// The path's folders below `racine`, or nothing when it is not beneath it. A root written
// with links also stands for its resolved form.
std::optional<QStringList> sousRacine(const QString &dossier, const QString &racine)
{
    for (const QString &r : {QDir::cleanPath(racine), QFileInfo(racine).canonicalFilePath()}) {
        if (r.isEmpty())
            continue;
        if (dossier == r)
            return QStringList();
        const QString prefixe = r.endsWith(u'/') ? r : r + u'/';
        if (dossier.startsWith(prefixe))
            return dossier.mid(prefixe.size()).split(u'/', Qt::SkipEmptyParts);
    }
    return std::nullopt;
}

} // namespace

Cible::Cible(int dossier, QByteArray nom, QString chemin)
    : m_dossier(dossier), m_nom(std::move(nom)), m_chemin(std::move(chemin))
{
}

Cible::Cible(Cible &&autre) noexcept
    : m_dossier(std::exchange(autre.m_dossier, -1)), m_nom(std::move(autre.m_nom)),
      m_chemin(std::move(autre.m_chemin))
{
}

Cible &Cible::operator=(Cible &&autre) noexcept
{
    if (this != &autre) {
        fermer(m_dossier);
        m_dossier = std::exchange(autre.m_dossier, -1);
        m_nom = std::move(autre.m_nom);
        m_chemin = std::move(autre.m_chemin);
    }
    return *this;
}

Cible::~Cible()
{
    fermer(m_dossier);
}

std::expected<Cible, Refus> Cible::ouvrir(const QString &chemin, const QString &racine,
                                          std::optional<mode_t> modeDossiers)
{
    if (!QDir::isAbsolutePath(chemin))
        return std::unexpected(Refus::horsRacine);
    // A ".." the text itself holds is refused, not resolved: it is how a path climbs out.
    if (chemin.split(u'/').contains(QStringLiteral("..")))
        return std::unexpected(Refus::horsRacine);
    const QString propre = QDir::cleanPath(chemin);
    const QFileInfo info(propre);
    const QString nom = info.fileName();
    if (nom.isEmpty() || nom == u"." || nom == u"..")
        return std::unexpected(Refus::pasFichier);
    const QString base = racine.isEmpty() ? racinePar(propre) : racine;
    const auto parties = sousRacine(info.path(), base);
    if (!parties)
        return std::unexpected(Refus::horsRacine);

    const int fdRacine = ::open(QFile::encodeName(base).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fdRacine < 0)
        return std::unexpected(errno == ENOENT || errno == ENOTDIR ? Refus::dossierAbsent : Refus::echec);
    std::expected<int, Refus> dossier = std::unexpected(Refus::echec);
    if (parties->isEmpty()) {
        dossier = ::openat(fdRacine, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (*dossier < 0)
            dossier = std::unexpected(Refus::echec);
    } else {
        bool marche = Essais::sansResolutionUnique;
        if (!marche) {
            const auto resolu = resoudre(fdRacine, parties->join(u'/'));
            if (resolu)
                dossier = *resolu;
            else
                dossier = std::unexpected(refusResolution(resolu.error()));
            // A kernel without the call (or a sandbox that forbids it), or folders to make: one
            // open at a time.
            marche = !resolu && (resolu.error() == ENOSYS || resolu.error() == EPERM ||
                                 (resolu.error() == ENOENT && modeDossiers));
        }
        if (marche)
            dossier = marcher(fdRacine, *parties, modeDossiers);
    }
    fermer(fdRacine);
    if (!dossier)
        return std::unexpected(dossier.error());
    return Cible(*dossier, QFile::encodeName(nom), propre);
}

std::expected<std::optional<Existant>, Refus> Cible::examiner(qint64 octetsLus) const
{
    const auto vu = regarder(m_dossier, m_nom);
    if (!vu)
        return std::unexpected(vu.error());
    if (!*vu)
        return std::nullopt;
    Existant existant{.mode = mode_t((*vu)->st_mode & 07777), .debut = {}};
    if (octetsLus <= 0)
        return existant;
    // Opened without following a link nor waiting on a pipe, and checked to be what was seen.
    const int fd = ::openat(m_dossier, m_nom.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(errno == ELOOP ? Refus::lien : Refus::echec);
    struct stat infos {};
    if (::fstat(fd, &infos) != 0 || !S_ISREG(infos.st_mode) || infos.st_uid != ::geteuid()) {
        fermer(fd);
        return std::unexpected(Refus::pasFichier);
    }
    existant.debut.resize(octetsLus);
    qint64 lus = 0;
    while (lus < octetsLus) {
        const ssize_t n = ::read(fd, existant.debut.data() + lus, size_t(octetsLus - lus));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        lus += n;
    }
    existant.debut.truncate(lus);
    fermer(fd);
    return existant;
}

std::expected<void, Refus> Cible::ecrire(const QByteArray &octets, mode_t mode, bool remplacer) const
{
    // A fresh name beside the destination, created exclusively: nothing there is reused.
    QByteArray temporaire;
    int fd = -1;
    for (int essai = 0; essai < essaisMax && fd < 0; ++essai) {
        temporaire =
            '.' + m_nom + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".tmp";
        fd = ::openat(m_dossier, temporaire.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return std::unexpected(Refus::echec);
    bool ok = ::fchmod(fd, mode & 07777) == 0 && FichierPrive::toutEcrire(fd, octets) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    const auto abandonner = [&](Refus refus) {
        ::unlinkat(m_dossier, temporaire.constData(), 0);
        return std::unexpected(refus);
    };
    if (!ok)
        return abandonner(Refus::echec);
    if (Essais::avantRenommage)
        Essais::avantRenommage(m_chemin);
    const auto vu = regarder(m_dossier, m_nom);
    if (!vu)
        return abandonner(vu.error());
    if (*vu && !remplacer)
        return abandonner(Refus::pris);
    if (remplacer) {
        ok = ::renameat(m_dossier, temporaire.constData(), m_dossier, m_nom.constData()) == 0;
    } else {
        ok = ::renameat2(m_dossier, temporaire.constData(), m_dossier, m_nom.constData(), RENAME_NOREPLACE) ==
             0;
        // A file system without that rename: a hard link, which never replaces either.
        if (!ok && errno == EINVAL) {
            ok = ::linkat(m_dossier, temporaire.constData(), m_dossier, m_nom.constData(), 0) == 0;
            if (ok)
                ::unlinkat(m_dossier, temporaire.constData(), 0);
        }
        if (!ok && errno == EEXIST)
            return abandonner(Refus::pris);
    }
    if (!ok)
        return abandonner(Refus::echec);
    ::fsync(m_dossier);
    return {};
}

namespace {

// Opened with the default root and written: over the user's own file keeping its mode when
// `remplacer`, else only at a free name.
std::expected<void, Refus> poser(const QString &chemin, const QByteArray &octets, mode_t modeNeuf,
                                 bool remplacer, std::optional<mode_t> modeDossiers)
{
    auto cible = Cible::ouvrir(chemin, {}, modeDossiers);
    if (!cible)
        return std::unexpected(cible.error());
    const auto existant = cible->examiner();
    if (!existant)
        return std::unexpected(existant.error());
    if (*existant && !remplacer)
        return std::unexpected(Refus::pris);
    return cible->ecrire(octets, *existant ? (*existant)->mode : modeNeuf, remplacer);
}

} // namespace

std::expected<void, Refus> ecrire(const QString &chemin, const QByteArray &octets, mode_t modeNeuf,
                                  std::optional<mode_t> modeDossiers)
{
    return poser(chemin, octets, modeNeuf, true, modeDossiers);
}

std::expected<void, Refus> creer(const QString &chemin, const QByteArray &octets, mode_t mode,
                                 std::optional<mode_t> modeDossiers)
{
    return poser(chemin, octets, mode, false, modeDossiers);
}

} // namespace EcritureSansLien
