#include "journeys/Parcours.h"

#include <QColor>

#include <cstdlib>

// A user on the appearance page turns on « Le compagnon au bout de la barre »: the console bar's
// microphone gives way to the companion's face at once. Then « Outils du bas » set to « Dans la
// barre »: the tools' pill at the bottom left empties into the command bar at once. No restart.
namespace {

// Where the console bar ends (the microphone, or the companion in its place), and the tools' pill
// at the bottom left, in window pixels.
const QRect boutDeBarre(990, 815, 90, 80);
const QRect piluleOutils(14, 840, 90, 40);

class ApparenceSurLeChamp : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({}); }

    // The settings window, opened on the appearance page by Ctrl+, and where it lies.
    QRect ouvrirApparence() { return ouvrirReglagesSur(4, s_id); }
    // Wheel clicks over the page (5 down, 4 up).
    void molette(const QRect &f, int bouton, int fois)
    {
        c().xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), s_id});
        c().xdo({QStringLiteral("mousemove"), QString::number(f.center().x() + 100), QString::number(f.center().y()),
                 QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(fois), QString::number(bouton)});
    }
    // The switches of the page's right column: light grey patches of a switch's size (the
    // featured theme's badge is as light, but tinted).
    static QList<QRect> bascules(const QImage &ecran, const QRect &f)
    {
        QList<QRect> l;
        const QRect colonne(f.right() - 110, f.top() + 40, 90, f.height() - 60);
        const auto gris = [](QRgb p) {
            return qRed(p) > 190 && std::abs(qRed(p) - qGreen(p)) < 16 && std::abs(qGreen(p) - qBlue(p)) < 16;
        };
        for (const QRect &t : taches(ecran, colonne, gris, 60))
            if (t.width() >= 24 && t.width() <= 50 && t.height() >= 10 && t.height() <= 24)
                l << t;
        return l;
    }

    static inline QString s_id;
    static inline QRect s_cadre;
};

TEST_F(ApparenceSurLeChamp, TheCompanionSwitchPutsTheFaceInTheBarAtOnce)
{
    passerAccueil();
    ASSERT_EQ(c().reglage(QStringLiteral("wx.compagnon")).toBool(), false) << "the journeys start with the microphone";
    etape(QStringLiteral("Ctrl+, then Apparence"));
    s_cadre = ouvrirApparence();
    ASSERT_FALSE(s_cadre.isEmpty());

    etape(QStringLiteral("down the page to the first switch: the companion's"));
    QRect bascule;
    ASSERT_TRUE(attendreQue(
        [&] {
            const QList<QRect> l = bascules(photo(QStringLiteral("attente")), s_cadre);
            if (!l.isEmpty() && l.first().top() < s_cadre.bottom() - 120) {
                bascule = l.first();
                return true;
            }
            molette(s_cadre, 5, 1);
            return false;
        },
        QStringLiteral("the companion's switch in view")));
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the page at rest")));
    bascule = bascules(photo(QStringLiteral("attente")), s_cadre).value(0, bascule);
    const QImage micro = photo(QStringLiteral("ApparenceSurLeChamp-micro"));

    etape(QStringLiteral("the switch clicked: the face ends the bar, now"));
    cliquer(bascule.center().x(), bascule.center().y());
    ASSERT_TRUE(attendreQue([] { return c().reglage(QStringLiteral("wx.compagnon")).toBool(); },
                            QStringLiteral("wx.compagnon = true")));
    EXPECT_TRUE(attendreDessin(micro, boutDeBarre, QStringLiteral("the companion in the microphone's place")));
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the page at rest")));
    photo(QStringLiteral("ApparenceSurLeChamp-compagnon"));
}

TEST_F(ApparenceSurLeChamp, TheBottomToolsChoiceDocksTheToolsInTheBarAtOnce)
{
    ASSERT_FALSE(s_cadre.isEmpty());
    etape(QStringLiteral("the end of the page: « Outils du bas »"));
    molette(s_cadre, 5, 40);
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the end of the page at rest")));
    const QImage pilule = photo(QStringLiteral("ApparenceSurLeChamp-pilule"));
    EXPECT_GT(clairs(pilule, piluleOutils, 140), 20) << "the tools' pill at the bottom left";

    etape(QStringLiteral("« Dans la barre » clicked: the pill empties into the command bar"));
    // The choice's second half, at the bottom right of the page.
    cliquer(s_cadre.right() - 62, s_cadre.bottom() - 38);
    ASSERT_TRUE(attendreQue([] { return c().reglage(QStringLiteral("barre.outilsDansLaConsole")).toBool(); },
                            QStringLiteral("barre.outilsDansLaConsole = true")));
    EXPECT_TRUE(attendreDessin(pilule, piluleOutils, QStringLiteral("the pill gone from the bottom left")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 800, 1440, 100), QStringLiteral("the bar at rest")));
    photo(QStringLiteral("ApparenceSurLeChamp-dans-la-barre"));
}

} // namespace
