#include "app/door/EcritureCapture.h"

#include "kit/fichiers/EcritureSansLien.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace EcritureCapture {

namespace {

constexpr char signature[] = "\x89PNG\r\n\x1a\n";

Issue issueDe(EcritureSansLien::Refus refus)
{
    using R = EcritureSansLien::Refus;
    switch (refus) {
    case R::lien:
        return Issue::lien;
    case R::dossierLien:
        return Issue::dossierLien;
    case R::autreProprietaire:
        return Issue::autreProprietaire;
    case R::horsRacine:
        return Issue::horsRacine;
    case R::pasFichier:
        return Issue::pasFichier;
    // A name that was free at first and taken at the rename holds a file that is not ours.
    case R::pris:
        return Issue::pasPNG;
    case R::dossierAbsent:
    case R::echec:
        break;
    }
    return Issue::echec;
}

} // namespace

bool estPNG(const QByteArray &octets)
{
    return octets.startsWith(QByteArrayView(signature, 8));
}

Issue ecrire(const QString &chemin, const QByteArray &octets, const QString &racine)
{
    auto cible = EcritureSansLien::Cible::ouvrir(chemin, racine, 0777);
    if (!cible)
        return issueDe(cible.error());
    const auto existant = cible->examiner(8);
    if (!existant)
        return issueDe(existant.error());
    if (*existant && !estPNG((*existant)->debut))
        return Issue::pasPNG;
    const bool remplacer = existant->has_value();
    if (const auto ecrit = cible->ecrire(octets, 0600, remplacer); !ecrit)
        return issueDe(ecrit.error());
    return remplacer ? Issue::remplacee : Issue::ecrite;
}

bool preparerDossierPrive(const QString &dossier)
{
    const QByteArray local = QFile::encodeName(dossier);
    if (::mkdir(local.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    // Opened without following a link, then checked and tightened through that handle.
    const int fd = ::open(local.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat infos {};
    const bool ok = ::fstat(fd, &infos) == 0 && S_ISDIR(infos.st_mode) && infos.st_uid == ::geteuid() &&
                    ((infos.st_mode & 077) == 0 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    return ok;
}

} // namespace EcritureCapture
