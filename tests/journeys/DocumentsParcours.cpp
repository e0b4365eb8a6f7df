#include "journeys/Parcours.h"

#include <QFile>
#include <QProcess>

// A user dictates a shopping list: « crée un document Courses » writes the file in the home's
// Documents folder and opens it on the canvas, « ajoute les tâches : … » adds three task
// lines to the file, an agent's `sed -i` on the file shows in the clean window, and
// harlunectl fermer closes it.
namespace {

class Documents : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({}); }

    static QRect canvas() { return QRect(0, 30, 1440, 760); }
    QString fichier() const { return c().maison + QStringLiteral("/Documents/Courses.md"); }
    QByteArray contenu() const
    {
        QFile f(fichier());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(Documents, ADictatedListIsWrittenFollowedAndClosed)
{
    passerAccueil();
    etape(QStringLiteral("« crée un document Courses »: the file and its window"));
    QImage avant = photo(QStringLiteral("attente"));
    commander(QStringLiteral("cree un document Courses")); // xdotool types ASCII only
    ASSERT_TRUE(attendreQue([&] { return contenu() == "# Courses\n\n"; }, QStringLiteral("Courses.md written")));
    EXPECT_TRUE(attendreDessin(avant, canvas(), QStringLiteral("the document's window on the canvas")));
    EXPECT_TRUE(attendreQue([&] { return c().historique().join(u'\n').contains(QStringLiteral("Document créé : ") + fichier()); },
                            QStringLiteral("the history line")));
    photo(QStringLiteral("Documents-cree"));

    etape(QStringLiteral("« ajoute les tâches : pain, lait et œufs »: three task lines in the file"));
    commander(QStringLiteral("ajoute les taches : pain, lait et oeufs"));
    const QByteArray attendu = QStringLiteral("# Courses\n\n- [ ] pain\n- [ ] lait\n- [ ] oeufs").toUtf8();
    ASSERT_TRUE(attendreQue([&] { return contenu() == attendu; }, QStringLiteral("the three tasks in the file")));
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the window drawn with its tasks")));
    avant = photo(QStringLiteral("Documents-taches"));

    etape(QStringLiteral("sed -i on the file: the clean window takes the new text"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("sed"), {QStringLiteral("-i"), QStringLiteral("s/lait/lait d'avoine/"),
                                                        fichier()}),
              0);
    EXPECT_TRUE(attendreDessin(avant, canvas(), QStringLiteral("the window redrawn with the agent's change")));
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the window at rest after the reload")));
    photo(QStringLiteral("Documents-recharge"));

    etape(QStringLiteral("harlunectl fermer Courses: the window goes, the file stays"));
    avant = photo(QStringLiteral("attente"));
    const auto ferme = c().appel({QStringLiteral("fermer"), QStringLiteral("Courses")});
    EXPECT_EQ(ferme.code, 0) << ferme.texte.toStdString();
    EXPECT_TRUE(ferme.texte.contains(QStringLiteral("fermée"))) << ferme.texte.toStdString();
    EXPECT_TRUE(attendreDessin(avant, canvas(), QStringLiteral("the window gone")));
    EXPECT_TRUE(contenu().contains("lait d'avoine"));
    photo(QStringLiteral("Documents-ferme"));
}

} // namespace
