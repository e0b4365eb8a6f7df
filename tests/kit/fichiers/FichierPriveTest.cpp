#include "kit/fichiers/FichierPrive.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The permission bits as `ls -l` and `find -perm` read them.
int mode(const QString &chemin)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(chemin).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

void poser(const QString &chemin, mode_t droits)
{
    wxtest::ecrireFichier(chemin, "secret");
    ::chmod(QFile::encodeName(chemin).constData(), droits);
}

} // namespace

TEST(FichierPrive, NewAndOldFilesAndFoldersEndOwnerOnly)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    // Whatever the umask lets through, nothing is created open to others.
    const mode_t avant = ::umask(0);

    const QString dossier = d.filePath("a/b");
    ASSERT_TRUE(FichierPrive::assurerDossier(dossier));
    EXPECT_EQ(mode(dossier), 0700);
    ::chmod(QFile::encodeName(dossier).constData(), 0755);
    ASSERT_TRUE(FichierPrive::assurerDossier(dossier));
    EXPECT_EQ(mode(dossier), 0700) << "a folder left open by an earlier run";

    struct Cas {
        const char *quoi;
        std::function<bool(const QString &)> faire;
    };
    const Cas cas[] = {
        {"ouvrir, to append", [](const QString &f) {
             QFile q(f);
             return FichierPrive::ouvrir(q, QIODevice::WriteOnly | QIODevice::Append) && q.write("x") == 1;
         }},
        {"ouvrir, to truncate", [](const QString &f) {
             QFile q(f);
             return FichierPrive::ouvrir(q, QIODevice::WriteOnly | QIODevice::Truncate);
         }},
        {"preparer", [](const QString &f) { return FichierPrive::preparer(f); }},
    };
    int n = 0;
    for (const Cas &c : cas) {
        const QString neuf = dossier + QStringLiteral("/neuf%1").arg(n);
        const QString ancien = dossier + QStringLiteral("/ancien%1").arg(n++);
        poser(ancien, 0644);
        EXPECT_TRUE(c.faire(neuf)) << c.quoi;
        EXPECT_TRUE(c.faire(ancien)) << c.quoi;
        EXPECT_EQ(mode(neuf), 0600) << c.quoi << " (new file)";
        EXPECT_EQ(mode(ancien), 0600) << c.quoi << " (file of an earlier run)";
    }
    // preparer leaves what a file holds.
    EXPECT_EQ(wxtest::lireFichier(dossier + "/ancien2"), "secret");
    EXPECT_EQ(QFileInfo(dossier + "/neuf2").size(), 0);

    // Absent files are fine; a link is not followed out of the folder.
    EXPECT_TRUE(FichierPrive::resserrer(dossier + "/absent"));
    const QString dehors = d.filePath("dehors");
    poser(dehors, 0644);
    ASSERT_TRUE(QFile::link(dehors, dossier + "/lien"));
    EXPECT_TRUE(FichierPrive::resserrer(dossier + "/lien"));
    EXPECT_EQ(mode(dehors), 0644);
    ::umask(avant);
}
