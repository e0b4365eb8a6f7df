#include "journeys/Parcours.h"

// A user scrolls the canvas until an agent's terminal has gone off the top: a chevron on the
// top edge points at it. A click on the chevron brings the terminal back into view.
namespace {

class RappelsBord : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({"claude"}); }

    // The canvas starts under the window's menu bar: a marker on its top edge centres 26 points
    // below it, above the middle of the terminal that fills the window's width.
    static inline const QPoint chevron{720, 52};

    // The empty canvas just under the terminal's card: the wheel over the terminal would scroll
    // its history, beside it the canvas.
    static inline const QPoint sousLeTerminal{720, 806};
    // The terminal card's left edge, lit against the dark canvas, along its height.
    static inline const QRect bordDuTerminal{12, 200, 7, 500};
    // A chevron's glyph in its marker.
    static QRect autour(QPoint centre) { return QRect(centre - QPoint(8, 8), QSize(17, 17)); }
};

TEST_F(RappelsBord, AChevronPointsAtAnOffScreenTerminalAndBringsItBack)
{
    passerAccueil();
    etape(QStringLiteral("harlunectl ouvrir_agent --cli claude"));
    const auto sortie = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")});
    ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    ASSERT_FALSE(premierAgentPret(QStringLiteral("the terminal's prompt")).isEmpty());
    photo(QStringLiteral("RappelsBord-terminal"));

    etape(QStringLiteral("the wheel over the empty canvas beside it scrolls the terminal off the top"));
    c().xdo({QStringLiteral("mousemove"), QString::number(sousLeTerminal.x()), QString::number(sousLeTerminal.y()),
             QStringLiteral("click"),
             QStringLiteral("--repeat"), QStringLiteral("30"), QStringLiteral("--delay"), QStringLiteral("20"),
             QStringLiteral("5")});
    // Awaited as seen: two photos alike only say that no frame was drawn between them, which a
    // loaded machine may hold back for a second in the middle of the scroll.
    ASSERT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("attente")), bordDuTerminal, 50) == 0; },
                            QStringLiteral("the terminal scrolled off screen")));
    EXPECT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("attente")), autour(chevron), 150) > 6; },
                            QStringLiteral("a chevron on the top edge, above the terminal")));
    photo(QStringLiteral("RappelsBord-chevron"));

    etape(QStringLiteral("a click on the chevron brings the terminal back into view"));
    cliquer(chevron.x(), chevron.y());
    ASSERT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("attente")), bordDuTerminal, 50) > 200; },
                            QStringLiteral("the terminal's left edge back on screen")));
    EXPECT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("attente")), autour(chevron), 150) <= 2; },
                            QStringLiteral("no chevron once the terminal shows")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 700), QStringLiteral("the canvas at rest after the click")));
    photo(QStringLiteral("RappelsBord-revenu"));
}

} // namespace
