#include "journeys/Parcours.h"

// The console's field takes the keyboard on every click, however quick the clicks: the text a
// user types after clicking there never reaches the agent whose terminal had the keyboard.
namespace {

class Console : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({"claude"}); }
};

TEST_F(Console, ClicksOnTheFieldAlwaysTakeTheKeyboardFromATerminal)
{
    passerAccueil();
    etape(QStringLiteral("an agent opened through the door, its prompt in its pane"));
    const auto sortie = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")});
    ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    const QString nom = premierAgentPret(QStringLiteral("the agent's prompt in its pane"));
    ASSERT_FALSE(nom.isEmpty());

    // Each round: the terminal takes the keyboard, then the field is clicked once, twice or
    // three times in a row (a double click selects a word, a triple one the line).
    for (int clics : {1, 2, 3}) {
        etape(QStringLiteral("the terminal clicked, then the console's field clicked %1 times").arg(clics));
        // The first agent, wherever the agents the orders open push its card.
        cliquer(300, 400);
        const QString essai = QStringLiteral("q%1").arg(clics);
        taper(essai);
        ASSERT_TRUE(attendreQue([&] { return c().octetsLus(sessionDe(nom)).contains(essai.toUtf8()); },
                                QStringLiteral("the terminal holding the keyboard")));
        touches(QStringLiteral("BackSpace BackSpace"));
        c().xdo({QStringLiteral("mousemove"), QStringLiteral("560"), QStringLiteral("860"), QStringLiteral("click"),
                 QStringLiteral("--repeat"), QString::number(clics), QStringLiteral("--delay"), QStringLiteral("60"),
                 QStringLiteral("1")});
        const QString ordre = QStringLiteral("quelle heure est-il, console %1 ?").arg(clics);
        taper(ordre);
        touches(QStringLiteral("Return"));
        EXPECT_TRUE(attendreQue(
            [&] {
                for (const QString &h : c().historique())
                    if (h.contains(ordre))
                        return true;
                return false;
            },
            QStringLiteral("« %1 » taken by the console").arg(ordre)));
        EXPECT_FALSE(c().octetsLus(sessionDe(nom)).contains(ordre.toUtf8())) << "the agent read the console's text";
    }
}

} // namespace
