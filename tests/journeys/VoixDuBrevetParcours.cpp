#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QProcess>

#include <memory>

// A new user on a French keyboard, where right Alt is AltGr and the voice command is on the Menu
// key, opens the cockpit for the first time: the tutorial's voice mission says to hold Menu.
namespace {

class VoixDuBrevet : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude", "codex"}, [](wxtest::CockpitReel &k) {
            premierLancement(k);
            // A client on the display keeps the layout (a display with no client left goes back
            // to its first one), set before the cockpit starts.
            QProcessEnvironment x = QProcessEnvironment::systemEnvironment();
            x.insert(QStringLiteral("DISPLAY"), k.affichage);
            s_client = std::make_unique<QProcess>();
            s_client->setProcessEnvironment(x);
            s_client->start(QStringLiteral("xterm"), {QStringLiteral("-iconic"), QStringLiteral("-e"),
                                                      QStringLiteral("sleep"), QStringLiteral("infinity")});
            k.xdo({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--class"),
                   QStringLiteral("xterm")});
            QProcess setxkbmap;
            setxkbmap.setProcessEnvironment(x);
            setxkbmap.start(QStringLiteral("setxkbmap"), {QStringLiteral("fr")});
            s_azerty = setxkbmap.waitForFinished(20000) && setxkbmap.exitCode() == 0;
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        if (s_client) {
            s_client->kill();
            s_client->waitForFinished();
            s_client.reset();
        }
    }

    static inline std::unique_ptr<QProcess> s_client;
    static inline bool s_azerty = false;
};

TEST_F(VoixDuBrevet, TheVoiceMissionSaysToHoldTheMenuKey)
{
    ASSERT_TRUE(s_azerty) << "setxkbmap fr on the journey's display";
    ASSERT_TRUE(attendreLigneErreur(0, QStringLiteral("^\\[brevet\\] ouvert neuf=1"),
                                    QStringLiteral("the tutorial opened at launch")));
    const qint64 depuis = marqueErreurs();
    etape(QStringLiteral("« ouvre un agent claude » + Return in the console: mission 1 done"));
    commander(QStringLiteral("ouvre un agent claude"));
    ASSERT_TRUE(attendreLigneErreur(depuis, QStringLiteral("^\\[brevet\\] geste agentOuvert .*courante=2"),
                                    QStringLiteral("mission 2 current")));
    etape(QStringLiteral("mission 2 names the key that talks on this keyboard"));
    EXPECT_TRUE(attendreLigneErreur(
        depuis, QStringLiteral("^\\[brevet\\] consigne Essaie le micro : maintiens ⟦Menu⟧ et dis-le\\."),
        QStringLiteral("« maintiens ⟦Menu⟧ » in mission 2's instruction")))
        << erreursDepuis(depuis).right(1500).toStdString();
    // The panel at the top right, 298 points wide, 14 from the window's right edge.
    ASSERT_TRUE(attendreImmobile(QRect(1440 - 14 - 298, 0, 298, 520), QStringLiteral("the panel at rest")));
    photo(QStringLiteral("VoixDuBrevet-mission-2"));
}

} // namespace
