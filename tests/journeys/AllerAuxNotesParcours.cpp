#include "journeys/Parcours.h"

// A user has a post-it on the canvas and has scrolled away from it. « va aux notes » typed in
// the console brings it back before their eyes with a toast; « va aux missions » with no
// mission says so and moves nothing; « va au poste » puts the camera back at rest.
namespace {

class AllerAuxNotes : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({}); }

    // The canvas between the window's menu bar and the console.
    static QRect canvas() { return QRect(0, 30, 1440, 760); }
    // The console's field, where toasts show.
    static QRect toast() { return QRect(260, 845, 600, 30); }
    // The post-it's yellow symbol tile in its header.
    static QList<QRect> tuiles(const QImage &img)
    {
        return taches(img, canvas(), [](QRgb p) { return qRed(p) > 90 && qRed(p) - qBlue(p) > 40 && qGreen(p) - qBlue(p) > 30; });
    }
    // The one note tile once it is at rest (found twice in a row at the same place) and `voulue`
    // holds for it; an empty rectangle (and a message naming `quoi`) when that never came.
    QRect noteAuRepos(const QString &quoi, const std::function<bool(const QRect &)> &voulue = {})
    {
        QRect vue;
        const bool pose = attendreQue(
            [&] {
                const auto t = tuiles(photo(QStringLiteral("attente")));
                const bool meme = t.size() == 1 && t.first() == vue;
                vue = t.value(0);
                return meme && (!voulue || voulue(vue));
            },
            quoi);
        return pose ? vue : QRect();
    }
    // Six notches of the wheel up over the canvas: its content slides down.
    void faireDefiler()
    {
        c().xdo({QStringLiteral("mousemove"), QStringLiteral("1300"), QStringLiteral("700"), QStringLiteral("click"),
                 QStringLiteral("--repeat"), QStringLiteral("6"), QStringLiteral("--delay"), QStringLiteral("20"),
                 QStringLiteral("4")});
    }
};

TEST_F(AllerAuxNotes, ANoteFarAwayIsBroughtBackAndTheOtherFamiliesSayWhatTheyHave)
{
    passerAccueil();
    etape(QStringLiteral("harlunectl postit « rappeler Odrin demain »"));
    const auto pose = c().appel({QStringLiteral("postit"), QStringLiteral("rappeler Odrin demain")});
    ASSERT_EQ(pose.code, 0) << pose.texte.toStdString();
    const QRect posee = noteAuRepos(QStringLiteral("the post-it at rest on the canvas"));
    ASSERT_FALSE(posee.isNull());
    photo(QStringLiteral("AllerAuxNotes-posee"));

    etape(QStringLiteral("the wheel over the canvas scrolls the post-it down"));
    faireDefiler();
    QRect loin = noteAuRepos(QStringLiteral("the post-it scrolled down, its header still on screen"),
                             [&](const QRect &r) { return r.top() > posee.top() + 100; });
    ASSERT_FALSE(loin.isNull());
    photo(QStringLiteral("AllerAuxNotes-loin"));

    etape(QStringLiteral("« va aux notes »: the camera centres the post-it, with a toast"));
    QImage avant = photo(QStringLiteral("attente"));
    commander(QStringLiteral("va aux notes"));
    EXPECT_TRUE(attendreDessin(avant, toast(), QStringLiteral("the toast in the console")));
    const QRect revenue = noteAuRepos(QStringLiteral("the post-it brought back up into view"),
                                      [&](const QRect &r) { return r.top() < loin.top() - 100; });
    ASSERT_FALSE(revenue.isNull());
    const QImage centree = photo(QStringLiteral("AllerAuxNotes-centree"));

    etape(QStringLiteral("« va aux missions » with none: a toast, the camera stays"));
    avant = centree;
    commander(QStringLiteral("va aux missions"));
    EXPECT_TRUE(attendreDessin(avant, toast(), QStringLiteral("the missions' toast")));
    EXPECT_EQ(noteAuRepos(QStringLiteral("the post-it where it was")), revenue);
    photo(QStringLiteral("AllerAuxNotes-sans-mission"));

    etape(QStringLiteral("scrolled down again, « va au poste »: the camera back at rest, the post-it with it"));
    faireDefiler();
    ASSERT_FALSE(noteAuRepos(QStringLiteral("the post-it scrolled down again"), [&](const QRect &r) {
                     return r.top() > revenue.top() + 100;
                 }).isNull());
    avant = photo(QStringLiteral("attente"));
    commander(QStringLiteral("va au poste"));
    EXPECT_TRUE(attendreDessin(avant, toast(), QStringLiteral("the reset's toast")));
    // At rest the camera shows the canvas unmoved, where the post-it was brought into view.
    EXPECT_FALSE(noteAuRepos(QStringLiteral("the post-it back where the camera at rest shows it"), [&](const QRect &r) {
                     return std::abs(r.top() - revenue.top()) <= 4 && std::abs(r.left() - revenue.left()) <= 4;
                 }).isNull())
        << c().historique().join(u'\n').toStdString();
    photo(QStringLiteral("AllerAuxNotes-poste"));
}

} // namespace
