#include "kit/fichiers/EcritureSansLien.h"
#include "support/AutreCompte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using EcritureSansLien::Refus;
using Issue = std::optional<Refus>; // nothing: written

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

bool poser(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(octets) == octets.size();
}

Issue issue(const std::expected<void, Refus> &r)
{
    return r ? Issue() : Issue(r.error());
}

// Opened beneath `racine`, looked at, written keeping the mode of a file there.
Issue ecrireSous(const QString &chemin, const QString &racine, const QByteArray &octets)
{
    const auto cible = EcritureSansLien::Cible::ouvrir(chemin, racine);
    if (!cible)
        return cible.error();
    const auto existant = cible->examiner();
    if (!existant)
        return existant.error();
    return issue(cible->ecrire(octets, *existant ? (*existant)->mode : 0600));
}

// A root holding a shared folder, the user's precious file outside it, and what a link or
// another account could have left in the shared folder.
class EcritureSansLienTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        racine = QDir(dir.path()).canonicalPath() + "/racine";
        dehors = QDir(dir.path()).canonicalPath() + "/dehors";
        ASSERT_TRUE(QDir().mkpath(racine + "/partage/vrai"));
        ASSERT_TRUE(QDir().mkpath(dehors));
        ASSERT_TRUE(poser(dehors + "/.bashrc", precieux));
        ASSERT_TRUE(QFile::link(dehors + "/.bashrc", racine + "/partage/Notes.md"));
        ASSERT_TRUE(QFile::link(dehors, racine + "/partage/d"));
        ASSERT_TRUE(QDir().mkdir(racine + "/partage/dossier.md"));
        ASSERT_TRUE(poser(racine + "/partage/vrai/plan.md", "ancien"));
        ASSERT_EQ(::chmod(QFile::encodeName(racine + "/partage/vrai/plan.md").constData(), 0640), 0);
        EcritureSansLien::Essais::sansResolutionUnique = GetParam();
    }
    void TearDown() override { EcritureSansLien::Essais::sansResolutionUnique = false; }
    // Nothing but the file itself in its folder: no temporary copy left behind.
    QStringList restes(const QString &dossier) const
    {
        QStringList noms;
        for (const QString &n : QDir(dossier).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (n.endsWith(".tmp"))
                noms << n;
        return noms;
    }

    QTemporaryDir dir;
    QString racine, dehors;
    const QByteArray precieux = "export PATH=$HOME/bin:$PATH\n";
};

// Every way the path or the name can lead elsewhere is refused, nothing is written where a
// link points, and a plain file or a new one is written; in one resolution and in the walk of
// single opens alike.
TEST_P(EcritureSansLienTest, RefusesEveryLinkAndEveryOtherOwnersFile)
{
    const QString p = racine + "/partage";
    if (::geteuid() == 0) {
        ASSERT_TRUE(poser(p + "/sien.md", "à quelqu'un d'autre"));
        ASSERT_EQ(::chown(QFile::encodeName(p + "/sien.md").constData(), 65534, 65534), 0);
    }
    const struct {
        const char *quoi;
        QString chemin;
        Issue attendu;
    } cas[] = {
        {"a link as the last component", p + "/Notes.md", Refus::lien},
        {"a link as a middle folder", p + "/d/.bashrc", Refus::dossierLien},
        {"a link as a middle folder, a new name", p + "/d/neuf.md", Refus::dossierLien},
        {"a folder at the name", p + "/dossier.md", Refus::pasFichier},
        {"a path that climbs out of the root", p + "/../../dehors/.bashrc", Refus::horsRacine},
        {"a path outside the root", dehors + "/.bashrc", Refus::horsRacine},
        {"a relative path", "partage/vrai/plan.md", Refus::horsRacine},
        {"a missing folder", p + "/absent/neuf.md", Refus::dossierAbsent},
        {"a file as a folder", p + "/vrai/plan.md/neuf.md", Refus::dossierAbsent},
        {"a file of the user's", p + "/vrai/plan.md", std::nullopt},
        {"a new file", p + "/vrai/neuf.md", std::nullopt},
        {"a new file at the root itself", racine + "/neuf.md", std::nullopt},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ecrireSous(c.chemin, racine, "écrit"), c.attendu) << c.quoi;
    // Only root can give a file to another account.
    if (::geteuid() == 0) {
        EXPECT_EQ(ecrireSous(p + "/sien.md", racine, "écrit"), Refus::autreProprietaire);
        EXPECT_EQ(lire(p + "/sien.md"), QByteArray("à quelqu'un d'autre"));
    }
    EXPECT_EQ(lire(dehors + "/.bashrc"), precieux);
    EXPECT_FALSE(QFile::exists(dehors + "/neuf.md"));
    EXPECT_TRUE(QFileInfo(p + "/Notes.md").isSymLink());
    EXPECT_EQ(lire(p + "/vrai/plan.md"), QByteArray("écrit"));
    EXPECT_EQ(QFileInfo(p + "/vrai/plan.md").permissions() & 0x0fff,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup)
        << "the file keeps its mode";
    EXPECT_EQ(QFileInfo(p + "/vrai/neuf.md").permissions() & 0x0fff,
              QFileDevice::ReadUser | QFileDevice::WriteUser)
        << "a new file is its owner's alone";
    EXPECT_EQ(restes(p + "/vrai"), QStringList());
}

// Missing folders are made when asked, each one opened without following a link; a creation
// never takes a name already there.
TEST_P(EcritureSansLienTest, MakesMissingFoldersAndCreatesOnlyAFreeName)
{
    const QString p = racine + "/partage";
    EXPECT_EQ(issue(EcritureSansLien::ecrire(p + "/a/b/neuf.md", "x", 0600, 0700)), std::nullopt);
    EXPECT_EQ(lire(p + "/a/b/neuf.md"), QByteArray("x"));
    EXPECT_EQ(QFileInfo(p + "/a/b").permissions() & 0x0fff,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    EXPECT_EQ(issue(EcritureSansLien::ecrire(p + "/d/sous/neuf.md", "x", 0600, 0700)), Refus::dossierLien);
    EXPECT_FALSE(QFileInfo::exists(dehors + "/sous"));

    EXPECT_EQ(issue(EcritureSansLien::creer(p + "/vrai/plan.md", "y")), Refus::pris);
    EXPECT_EQ(lire(p + "/vrai/plan.md"), QByteArray("ancien"));
    EXPECT_EQ(issue(EcritureSansLien::creer(p + "/Notes.md", "y")), Refus::lien);
    EXPECT_EQ(issue(EcritureSansLien::creer(p + "/vrai/autre.md", "y")), std::nullopt);
    EXPECT_EQ(lire(p + "/vrai/autre.md"), QByteArray("y"));
}

// Another account swaps the name or a folder between the look and the rename: the swapped-in
// link is refused or left aside, never written through.
TEST_P(EcritureSansLienTest, ASwapJustBeforeTheRenameNeverReachesWhereTheLinkPoints)
{
    const QString vrai = racine + "/partage/vrai";

    // The name becomes a link: the write is refused and the link stays as it was put.
    {
        const wxtest::AvantRenommage echange([&] {
            QFile::remove(vrai + "/plan.md");
            QFile::link(dehors + "/.bashrc", vrai + "/plan.md");
        });
        EXPECT_EQ(issue(EcritureSansLien::ecrire(vrai + "/plan.md", "attaque")), Refus::lien);
    }
    EXPECT_EQ(lire(dehors + "/.bashrc"), precieux);
    EXPECT_TRUE(QFileInfo(vrai + "/plan.md").isSymLink());
    EXPECT_EQ(restes(vrai), QStringList());

    // The folder is moved away and a link put in its place: the file lands in the folder that
    // was opened, under its new name, and nothing outside.
    ASSERT_TRUE(QFile::remove(vrai + "/plan.md"));
    {
        const wxtest::AvantRenommage echange([&] {
            QDir().rename(vrai, vrai + "-deplace");
            QFile::link(dehors, vrai);
        });
        EXPECT_EQ(issue(EcritureSansLien::ecrire(vrai + "/plan.md", "à sa place")), std::nullopt);
    }
    EXPECT_EQ(lire(vrai + "-deplace/plan.md"), QByteArray("à sa place"));
    EXPECT_FALSE(QFile::exists(dehors + "/plan.md"));
    EXPECT_EQ(lire(dehors + "/.bashrc"), precieux);
}

INSTANTIATE_TEST_SUITE_P(Resolution, EcritureSansLienTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "walk" : "oneStep"; });

} // namespace
