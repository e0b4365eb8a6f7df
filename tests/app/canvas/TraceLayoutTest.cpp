#include "app/canvas/CanvasDeTest.h"

#include "canvas/TraceLayout.h"

#include "support/ImpressionQt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

class TraceLayoutTest : public wxtest::CanvasDeTest {
protected:
    void SetUp() override
    {
        CanvasDeTest::SetUp();
        repertoire = dossier.path() + QStringLiteral("/etat");
        QDir().mkpath(repertoire);
        qputenv("OV_LAYOUT_DEBUG", "");
    }
    void TearDown() override
    {
        qunsetenv("OV_LAYOUT_DEBUG");
        CanvasDeTest::TearDown();
    }
    QString fichier() const { return repertoire + QStringLiteral("/ov_layout_debug.txt"); }
    QByteArray lire(const QString &chemin) const
    {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(TraceLayoutTest, EachPassAppendsOneBlockToAnOwnerOnlyFile)
{
    preparer();
    QDir().mkpath(repertoire);
    QFile::remove(fichier());
    choreo().sources.forgeMissionCard = [] { return std::optional(SourcesCanvas::CarteForge{}); };
    choreo().choreograph("tidy-clavier", true, true);
    choreo().choreograph("scene");
    EXPECT_EQ(lire(fichier()), "\nchoreograph reason=tidy-clavier W=1440 H=900 scene=overview\n"
                               "col0: \ncol1: \ncol2: card.forge.mission\ncol3: \n"
                               "\nchoreograph reason=scene W=1440 H=900 scene=overview\n"
                               "col0: \ncol1: \ncol2: card.forge.mission\ncol3: \n");
    struct stat etat {};
    ASSERT_EQ(::stat(QFile::encodeName(fichier()).constData(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 0777, 0600u);

    qunsetenv("OV_LAYOUT_DEBUG");
    const QByteArray avant = lire(fichier());
    choreo().choreograph("sans-trace");
    EXPECT_EQ(lire(fichier()), avant);
}

TEST_F(TraceLayoutTest, PastOneMebibyteTheFileStartsAgainBesideOneOldCopy)
{
    QFile gros(fichier());
    ASSERT_TRUE(gros.open(QIODevice::WriteOnly));
    gros.write(QByteArray(TraceLayout::tailleMax, 'x'));
    gros.close();
    TraceLayout::ajouter(repertoire, "bloc\n");
    EXPECT_EQ(lire(fichier()), "\nbloc\n");
    EXPECT_EQ(QFileInfo(fichier() + ".1").size(), TraceLayout::tailleMax);
    TraceLayout::ajouter(repertoire, "suite\n");
    EXPECT_EQ(lire(fichier()), "\nbloc\n\nsuite\n");
}

TEST_F(TraceLayoutTest, ALinkInPlaceOfTheFileIsNeverFollowed)
{
    const QString cible = dossier.path() + QStringLiteral("/ailleurs.txt");
    QFile f(cible);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("intact");
    f.close();
    ASSERT_TRUE(QFile::link(cible, fichier()));
    TraceLayout::ajouter(repertoire, "bloc\n");
    EXPECT_EQ(lire(cible), "intact");
}

} // namespace
