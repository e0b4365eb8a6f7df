#include "hosts/DossierBecquee.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

int mode(const QString &chemin)
{
    struct stat s {};
    return ::lstat(QFile::encodeName(chemin).constData(), &s) == 0 ? int(s.st_mode & 07777) : -1;
}

QByteArray contenu(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<illisible>");
}

class DossierBecqueeTest : public ::testing::Test {
protected:
    QString dossierAttendu() const { return parent.filePath(DossierBecquee::nomDossier); }
    QTemporaryDir parent;
    QTemporaryDir ailleurs;
};

TEST_F(DossierBecqueeTest, TheFolderIsOwnerOnlyAndOurs)
{
    EXPECT_EQ(DossierBecquee::preparer(parent.path()), dossierAttendu());
    EXPECT_EQ(mode(dossierAttendu()), 0700);
    // A folder of ours left open to others is closed again.
    ::chmod(QFile::encodeName(dossierAttendu()).constData(), 0755);
    EXPECT_EQ(DossierBecquee::preparer(parent.path()), dossierAttendu());
    EXPECT_EQ(mode(dossierAttendu()), 0700);
}

TEST_F(DossierBecqueeTest, ALinkOrAFileAtItsNameIsRefused)
{
    ::chmod(QFile::encodeName(ailleurs.path()).constData(), 0755);
    ASSERT_TRUE(QFile::link(ailleurs.path(), dossierAttendu()));
    EXPECT_EQ(DossierBecquee::preparer(parent.path()), std::nullopt);
    EXPECT_EQ(mode(ailleurs.path()), 0755) << "the link's target is left as it was";
    ASSERT_TRUE(QFile::remove(dossierAttendu()));

    QFile fichier(dossierAttendu());
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.close();
    EXPECT_EQ(DossierBecquee::preparer(parent.path()), std::nullopt);
    EXPECT_EQ(DossierBecquee::preparer(QString()), std::nullopt);
}

TEST_F(DossierBecqueeTest, FilesAreCreatedNeverWrittenThrough)
{
    const auto dossier = DossierBecquee::preparer(parent.path());
    ASSERT_TRUE(dossier);
    const QString premier = *dossier + QStringLiteral("/collage-1700000000.png");
    EXPECT_EQ(DossierBecquee::creerExclusif(*dossier, "collage-1700000000", ".png", "un"), premier);
    // Two pastes in the same second keep both images.
    EXPECT_EQ(DossierBecquee::creerExclusif(*dossier, "collage-1700000000", ".png", "deux"),
              *dossier + QStringLiteral("/collage-1700000000-1.png"));
    EXPECT_EQ(contenu(premier), "un");
    EXPECT_EQ(mode(premier), 0600);

    // A link planted at the next name is not followed: its target stays untouched.
    const QString cible = ailleurs.filePath(QStringLiteral("precieux"));
    QFile f(cible);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("garde") == 5);
    f.close();
    ASSERT_TRUE(QFile::link(cible, *dossier + QStringLiteral("/becquee-5-photo.jpg")));
    EXPECT_EQ(DossierBecquee::creerExclusif(*dossier, "becquee-5-photo", ".jpg", "jpeg"),
              *dossier + QStringLiteral("/becquee-5-photo-1.jpg"));
    EXPECT_EQ(contenu(cible), "garde");

    EXPECT_EQ(DossierBecquee::creerExclusif(ailleurs.filePath(QStringLiteral("absent")), "a", ".png", "x"),
              std::nullopt);
}

} // namespace
