#include "journeys/Parcours.h"

#include "support/Attente.h"

#include <QElapsedTimer>
#include <QMap>

// A user with four agents quits with Ctrl+Q and starts the cockpit again: the window goes at
// once, the agents' sessions come back with the scene, each under its call sign, and an
// agent opened afterwards starts at once.
namespace {

const QString questionApresRelance = QStringLiteral("quelle heure est-il ?");
const QString prompt = QStringLiteral("Faux agent pret");

class Relance : public wxtest::Parcours {
protected:
    // Every spoken line is kept: the announcement of a finished agent is what makes the quit
    // wait for the speech thread of the announcements.
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) { k.enregistrerLaVoix(); });
    }

    // The door's agents: call sign → tmux session.
    QMap<QString, QString> carte()
    {
        QMap<QString, QString> m;
        for (const auto &[nom, tmux] : agents())
            m.insert(nom, tmux);
        return m;
    }

    QString ouvrirParLaPorte(const QStringList &connus)
    {
        const auto sortie = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")});
        EXPECT_EQ(sortie.code, 0) << sortie.texte.toStdString();
        return nouvelAgent(connus);
    }

    // The console's field has the keyboard: its frame is drawn in the accent colour.
    bool consoleAuClavier()
    {
        const QImage ecran = photo(QStringLiteral("Relance-attente"));
        if (ecran.isNull())
            return false;
        // The field's left edge moves with the tool bar beside it: look along its middle row.
        for (int x = 200; x < 320; ++x) {
            const QColor bord = ecran.pixelColor(x, 860);
            if (bord.blue() > 110 && bord.green() > 100 && bord.red() < 90)
                return true;
        }
        return false;
    }

    // Clicks the console until it holds the keyboard: the first click on the window may only
    // give the window the focus back, and the terminal that had it takes it again.
    bool donnerLeClavierALaConsole()
    {
        return attendreQue(
            [&] {
                c().touches({QStringLiteral("mousemove"), QStringLiteral("560"), QStringLiteral("860"),
                             QStringLiteral("click"), QStringLiteral("1")});
                return wxtest::attendre([&] { return consoleAuClavier(); }, 1500);
            },
            QStringLiteral("the console's field holding the keyboard"));
    }

    static inline QMap<QString, QString> s_avant; // call sign → tmux session, before the quit
    static inline qint64 s_quitterMs = -1;
};

TEST_F(Relance, QuittingWithFourAgentsTheWindowGoesAtOnce)
{
    passerAccueil();
    etape(QStringLiteral("five agents opened through the door, the second one closed"));
    QStringList noms;
    for (int i = 0; i < 5; ++i) {
        const QString nom = ouvrirParLaPorte(noms);
        ASSERT_FALSE(nom.isEmpty());
        noms.append(nom);
    }
    // The four left do not carry the first four call signs of the pool, so a restart that
    // handed out names afresh would show.
    const auto ferme = c().appel({QStringLiteral("fermer"), noms[1]});
    ASSERT_EQ(ferme.code, 0) << ferme.texte.toStdString();
    ASSERT_TRUE(attendreQue([&] { return agents().size() == 4; }, QStringLiteral("four agents left")));
    s_avant = carte();

    etape(QStringLiteral("%1 works, then finishes, and the cockpit says so aloud").arg(noms[0]));
    for (const QString &ligne : {QStringLiteral("travaille"), QStringLiteral("fini")}) {
        const auto dit = c().appel({QStringLiteral("dicter"), ligne, QStringLiteral("--agent"), noms[0]});
        ASSERT_EQ(dit.code, 0) << dit.texte.toStdString();
        ASSERT_TRUE(attendreQue([&] { return ecranDe(noms[0]).contains(ligne == u"fini" ? QStringLiteral("Baked")
                                                                                         : QStringLiteral("Working")); },
                                QStringLiteral("%1's pane answering « %2 »").arg(noms[0], ligne)));
        // The cockpit reads screens on its tick: it must have seen the work before it ends.
        if (ligne == u"travaille") {
            ASSERT_TRUE(attendreQue([&] { return activiteDe(noms[0]) == QStringLiteral("travaille"); },
                                    QStringLiteral("the door telling %1 at work").arg(noms[0])));
        }
    }
    ASSERT_TRUE(attendreQue(
        [&] {
            for (const QString &l : c().ditsParLaVoix())
                if (l.contains(noms[0]) && l.contains(QStringLiteral("fini")))
                    return true;
            return false;
        },
        QStringLiteral("« %1 a fini » said aloud").arg(noms[0])));

    etape(QStringLiteral("Ctrl+Q, the console holding the keyboard"));
    ASSERT_TRUE(donnerLeClavierALaConsole());
    photo(QStringLiteral("Relance-avant-quitter"));
    QElapsedTimer chrono;
    chrono.start();
    touches(QStringLiteral("ctrl+q"));
    ASSERT_TRUE(wxtest::attendre([&] { return c().cockpit.state() == QProcess::NotRunning; }, 30000))
        << "the cockpit still runs 30 s after Ctrl+Q";
    s_quitterMs = chrono.elapsed();
    EXPECT_LT(s_quitterMs, 2000) << "the cockpit took " << s_quitterMs << " ms to go";
    EXPECT_EQ(c().cockpit.exitStatus(), QProcess::NormalExit);

    etape(QStringLiteral("the agents' tmux sessions live on"));
    QStringList sessions = c().sessionsTmux();
    sessions.sort();
    QStringList attendues = s_avant.values();
    attendues.sort();
    EXPECT_EQ(sessions, attendues);

    etape(QStringLiteral("the cockpit started again, with the usual start-up timings"));
    // The short timings of the first run would release a start slot held for nothing within
    // seconds, and hide a slot that is never given back.
    c().env.remove(QStringLiteral("WX_LIVREUR_FAST"));
    c().demarrer();
    c().fenetre();
    EXPECT_TRUE(attendreQue(
        [&] {
            const QImage ecran = photo(QStringLiteral("Relance-attente"));
            return !ecran.isNull() && ecran.pixelColor(700, 12) != QColor(Qt::black);
        },
        QStringLiteral("the window drawn again")));
}

TEST_F(Relance, TheSurvivorsComeBackUnderTheirCallSigns)
{
    ASSERT_EQ(s_avant.size(), 4) << "the first case did not leave four agents";
    // The four sessions belong to the active scene: closing the welcome re-attaches them, so
    // the card of the sessions found has nothing of theirs to offer.
    etape(QStringLiteral("the welcome dismissed, the scene's four sessions re-attached by themselves"));
    passerAccueil();
    ASSERT_TRUE(attendreQue([&] { return agents().size() == 4; }, QStringLiteral("4 agents back on the canvas")));
    photo(QStringLiteral("Relance-sessions-retrouvees"));

    etape(QStringLiteral("each agent came back under its call sign, in its own session"));
    EXPECT_EQ(carte(), s_avant);
    for (const QString &nom : s_avant.keys())
        EXPECT_TRUE(attendreQue([&] { return ecranDe(nom).contains(prompt); },
                                QStringLiteral("%1's pane as it was left").arg(nom)));
}

TEST_F(Relance, AFifthAgentOpensAtOnceAndTheOthersAnswer)
{
    ASSERT_EQ(agents().size(), 4);
    etape(QStringLiteral("a fifth agent opened through the door"));
    const QString cinquieme = ouvrirParLaPorte(carte().keys());
    ASSERT_FALSE(cinquieme.isEmpty());
    EXPECT_FALSE(s_avant.values().contains(tmuxDe(cinquieme))) << "a session of its own";

    const QString rebranche = s_avant.lastKey();
    etape(QStringLiteral("« %1, %2 » typed in the console").arg(rebranche, questionApresRelance));
    commander(rebranche + QStringLiteral(", ") + questionApresRelance);
    EXPECT_TRUE(attendreQue(
        [&] { return ecranDe(rebranche).contains(QStringLiteral("Reçu : ") + questionApresRelance); },
        QStringLiteral("%1's pane showing its answer").arg(rebranche)));
}

} // namespace
