#include "kit/fichiers/CheminStandard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CheminStandard, OneSpellingPerPath)
{
    const QString home = QDir::homePath();
    const struct {
        const char *entree;
        QString attendu;
    } cas[] = {
        {"", ""},
        {"/", "/"},
        {"/p//app/./src/", "/p/app/src"},
        {"/p/app/../q/x", "/p/q/x"},
        {"/../x", "/x"},
        {"src/./a.cpp", "src/a.cpp"},
        {"src//a.cpp/", "src/a.cpp"},
        // Without its folder a relative ".." cannot be folded.
        {"../x/../y", "../x/../y"},
        {"./", "."},
        {"~", home},
        {"~/notes/./a.md", home + "/notes/a.md"},
        {"~bob/x", "~bob/x"},
        {"/p/a\nb", "/p/a\nb"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(CheminStandard::standardiser(QString::fromUtf8(c.entree)), c.attendu) << c.entree;
}

TEST(CheminStandard, RealPathOfTheDeepestExistingAncestor)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString vrai = QDir(d.path()).canonicalPath();
    ASSERT_TRUE(QDir().mkpath(vrai + "/cible/sous"));
    ASSERT_TRUE(QFile::link(vrai + "/cible", vrai + "/lien"));
    ASSERT_TRUE(QFile::link(vrai + "/boucle", vrai + "/boucle"));

    // A file the agent has not written yet still comes out under the link's target.
    EXPECT_EQ(CheminStandard::reel(vrai + "/lien/sous/neuf/a.txt"), vrai + "/cible/sous/neuf/a.txt");
    EXPECT_EQ(CheminStandard::reel(vrai + "/lien/./sous/"), vrai + "/cible/sous");
    EXPECT_EQ(CheminStandard::reel("relatif/./x"), "relatif/x");
    EXPECT_EQ(CheminStandard::reel("/"), "/");
    EXPECT_EQ(CheminStandard::reel("/nulle-part-ici/x"), "/nulle-part-ici/x");
    // A link loop cannot be resolved: the path stays as written rather than hanging or failing.
    EXPECT_EQ(CheminStandard::reel(vrai + "/boucle/x"), vrai + "/boucle/x");
}
