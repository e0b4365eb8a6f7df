#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QDir>

// A new user, the tutorial still open at the top right, lives with agent terminals: opens one,
// looks at the aviary beside the tutorial's panel, types into the terminal and quits from it.
namespace {

// The tutorial's panel: 298 wide, 14 from the window's right edge, under the menu bar.
constexpr int gaucheTutoriel = 1440 - 14 - 298;
// The column under that panel, down to above the minimap: only the canvas's ground shows there.
const QRect colonneDuTutoriel(gaucheTutoriel + 2, 330, 294, 400);
// Where the aviary stands while the tutorial is open: 268 wide, 336 from the right edge.
const QRect aviaireALEcart(1440 - 336 - 268, 40, 268, 700);

class TerminauxAuQuotidien : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude", "codex"},
                      [](wxtest::CockpitReel &k) { k.env.insert(QStringLiteral("WX_BREVET"), QStringLiteral("1")); });
    }

    // Whether a fake agent read this byte: each one logs what it reads in the journal folder.
    static bool agentALu(const QString &octet)
    {
        const QDir dossier(c().journal);
        for (const QString &f : dossier.entryList({QStringLiteral("*.jsonl")}, QDir::Files))
            if (QString::fromUtf8(wxtest::lireFichier(dossier.filePath(f))).contains(octet))
                return true;
        return false;
    }
    static inline QString s_agent;
};

TEST_F(TerminauxAuQuotidien, WithTheTutorialOpenTheAviaryStandsBesideItsPanel)
{
    etape(QStringLiteral("the tutorial open at the top right, one claude opened through the door"));
    ASSERT_TRUE(attendreQue(
        [&] { return clairs(photo(QStringLiteral("attente")), QRect(gaucheTutoriel, 40, 298, 200)) > 400; },
        QStringLiteral("the tutorial's panel drawn")));
    const auto sortie = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")});
    ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    s_agent = nouvelAgent({});
    ASSERT_FALSE(s_agent.isEmpty());
    // The tutorial's dial ticks every second: the canvas is watched beside it.
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, gaucheTutoriel - 2, 740), QStringLiteral("the canvas at rest")));

    etape(QStringLiteral("a click in the console, Ctrl+Shift+L"));
    cliquer(560, 860);
    const QImage avant = photo(QStringLiteral("TerminauxAuQuotidien-avant-voliere"));
    touches(QStringLiteral("ctrl+shift+l"));
    ASSERT_TRUE(attendreDessin(avant, aviaireALEcart, QStringLiteral("the aviary drawn left of the tutorial")));
    ASSERT_TRUE(attendreImmobile(aviaireALEcart, QStringLiteral("the aviary at rest")));
    const QImage apres = photo(QStringLiteral("TerminauxAuQuotidien-voliere-et-tutoriel"));
    // Slid under the tutorial, the panel's rows would show below it, in its column.
    EXPECT_EQ(pixelsChanges(avant, apres, colonneDuTutoriel, 6), 0) << "the aviary lies under the tutorial's panel";

    etape(QStringLiteral("Ctrl+Shift+L again folds it"));
    touches(QStringLiteral("ctrl+shift+l"));
    ASSERT_TRUE(attendreQue([&] { return pixelsChanges(avant, photo(QStringLiteral("attente")), aviaireALEcart) == 0; },
                            QStringLiteral("the aviary folded")));
}

TEST_F(TerminauxAuQuotidien, FromATerminalCtrlQIsTheAgentsAndCtrlShiftQQuits)
{
    ASSERT_FALSE(s_agent.isEmpty());
    const QString session = tmuxDe(s_agent);
    etape(QStringLiteral("a click in %1's terminal, « zeta » typed").arg(s_agent));
    cliquer(400, 400);
    taper(QStringLiteral("zeta"));
    ASSERT_TRUE(attendreQue([&] { return ecranDe(s_agent).contains(QStringLiteral("zeta")); },
                            QStringLiteral("« zeta » in %1's pane").arg(s_agent)));

    etape(QStringLiteral("Ctrl+Q goes to the agent; the cockpit stays"));
    touches(QStringLiteral("ctrl+q"));
    ASSERT_TRUE(attendreQue([] { return agentALu(QStringLiteral("\\u0011")); }, QStringLiteral("Ctrl+Q read by the agent")));
    EXPECT_TRUE(pret());
    photo(QStringLiteral("TerminauxAuQuotidien-ctrl-q-chez-l-agent"));

    etape(QStringLiteral("Ctrl+Shift+Q quits the cockpit; the agent's tmux session lives on"));
    touches(QStringLiteral("ctrl+shift+q"));
    ASSERT_TRUE(attendreQue([] { return !pret(); }, QStringLiteral("the cockpit gone")));
    EXPECT_TRUE(c().tmux({QStringLiteral("ls"), QStringLiteral("-F"), QStringLiteral("#S")}).split(u'\n').contains(session));
}

} // namespace
