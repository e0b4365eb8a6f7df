#include "journeys/Parcours.h"

#include <QDir>

#include <cstdlib>

// A user with one agent whose terminal fills the window scrolls its history with the wheel,
// and the canvas beside it; from inside the terminal Ctrl+Shift+L shows the aviary; with the
// zoom dial up the toolbar's buttons still answer; in the folder panel of a new scene Ctrl+L
// lets a path be typed.
namespace {

class ClavierEtPointeur : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) { QDir().mkpath(k.maison + "/projets/delta"); });
    }

    // Over the terminal's screen, and over the canvas just under the terminal's card (a pan
    // that moves the card up keeps it there).
    static inline const QPoint surLeTerminal{720, 450};
    static inline const QPoint sousLeTerminal{720, 806};
    // The terminal card's left edge, lit against the dark canvas, low down its height: a
    // notch of the wheel moves the canvas 40 points.
    static inline const QRect basDuBord{12, 700, 7, 80};
    // The agent's call sign in the first row under « TERMINAUX » of the aviary panel, against
    // the right edge: the terminal's own screen is dark there.
    static inline const QRect nomDansLaVoliere{1205, 232, 50, 18};
    // The toolbar's row at the bottom left: the guide's capsule, then the keep-awake switch,
    // inside their edges (the canvas shows between them and moves as it zooms).
    static inline const QRect capsuleGuide{24, 850, 34, 22};
    static inline const QPoint boutonGuide{40, 861};
    static inline const QRect interrupteurEveil{80, 848, 110, 26};
    // The gallery's second card, after the main scene's: « Nouvelle scène »; in the folder
    // panel, the first folder's row and the accept button.
    static inline const QPoint nouvelleScene{550, 180};
    static inline const QPoint premierDossier{458, 320};
    static inline const QPoint ouvrirLaScene{895, 625};

    void roue(QPoint ou, int bouton, int crans)
    {
        c().xdo({QStringLiteral("mousemove"), QString::number(ou.x()), QString::number(ou.y()), QStringLiteral("click"),
                 QStringLiteral("--repeat"), QString::number(crans), QStringLiteral("--delay"), QStringLiteral("30"),
                 QString::number(bouton)});
    }
    QString modeDuPanneau()
    {
        return c().tmux({QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"),
                         QStringLiteral("=") + s_tmux + QStringLiteral(":"),
                         QStringLiteral("#{pane_in_mode} #{scroll_position}")})
            .trimmed();
    }
    // The pixels of `zone` that differ between two photos by more than the canvas's drift
    // under the translucent capsules: something else is drawn there.
    static int ecarts(const QImage &a, const QImage &b, const QRect &zone)
    {
        int n = 0;
        for (int y = zone.top(); y <= zone.bottom(); ++y)
            for (int x = zone.left(); x <= zone.right(); ++x)
                n += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 60;
        return n;
    }
    // The pixels of the keep-awake green (its bolt and outline once it is on).
    static int verts(const QImage &ecran, const QRect &zone)
    {
        int n = 0;
        for (int y = zone.top(); y <= zone.bottom(); ++y)
            for (int x = zone.left(); x <= zone.right(); ++x) {
                const QRgb p = ecran.pixel(x, y);
                n += qGreen(p) > 120 && qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 20;
            }
        return n;
    }

    static inline QString s_nom, s_tmux, s_session;
};

TEST_F(ClavierEtPointeur, TheWheelOverATerminalGoesToItAndBesideItPansTheCanvas)
{
    passerAccueil();
    etape(QStringLiteral("harlunectl ouvrir_agent --cli claude, then forty answered lines for a history"));
    const auto sortie = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")});
    ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    s_nom = premierAgentPret(QStringLiteral("the terminal's prompt"));
    ASSERT_FALSE(s_nom.isEmpty());
    s_tmux = tmuxDe(s_nom);
    s_session = sessionDe(s_nom);
    for (int i = 1; i <= 40; ++i)
        c().tmux({QStringLiteral("send-keys"), QStringLiteral("-t"), QStringLiteral("=") + s_tmux + QStringLiteral(":"),
                  QStringLiteral("ligne %1").arg(i), QStringLiteral("Enter")});
    ASSERT_TRUE(attendreQue([&] { return ecranDe(s_nom).contains(QStringLiteral("Reçu : ligne 40")); },
                            QStringLiteral("the fortieth line answered")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 800), QStringLiteral("the terminal at rest")));
    ASSERT_GT(clairs(photo(QStringLiteral("ClavierEtPointeur-terminal")), basDuBord, 50), 100);

    // The wheel may come before tmux has told the terminal of a new mouse mode: it is turned
    // again until the terminal shows that it had it.
    struct Cas {
        const char *quoi;
        const char *souris;
        std::function<bool()> recu;
    };
    const Cas cas[] = {
        {"tmux's mouse off: the terminal turns the wheel into arrow keys for the program", "off",
         [&] {
             const QByteArray lus = c().octetsLus(s_session);
             return lus.contains("\x1b[A") || lus.contains("\x1bOA");
         }},
        {"tmux's mouse on: the terminal reports the wheel and tmux scrolls its history", "on",
         [&] {
             const QStringList mode = modeDuPanneau().split(u' ');
             return mode.size() == 2 && mode[0] == u"1" && mode[1].toInt() > 0;
         }},
    };
    for (const Cas &k : cas) {
        etape(QString::fromUtf8(k.quoi));
        c().tmux({QStringLiteral("set"), QStringLiteral("-t"), s_tmux, QStringLiteral("mouse"),
                  QString::fromLatin1(k.souris)});
        EXPECT_TRUE(attendreQue([&] {
            roue(surLeTerminal, 4, 1);
            return k.recu();
        }, QStringLiteral("the wheel in the terminal")));
        EXPECT_GT(clairs(photo(QStringLiteral("ClavierEtPointeur-molette-%1").arg(QString::fromLatin1(k.souris))),
                         basDuBord, 50),
                  100)
            << "the canvas stayed where it was";
    }
    c().tmux({QStringLiteral("send-keys"), QStringLiteral("-t"), QStringLiteral("=") + s_tmux + QStringLiteral(":"),
              QStringLiteral("-X"), QStringLiteral("cancel")});
    c().tmux({QStringLiteral("set"), QStringLiteral("-t"), s_tmux, QStringLiteral("mouse"), QStringLiteral("off")});

    etape(QStringLiteral("three notches over the canvas under the card pan it up, three more bring it back"));
    roue(sousLeTerminal, 5, 3);
    EXPECT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("attente")), basDuBord, 50) == 0; },
                            QStringLiteral("the card's lower edge gone up")));
    photo(QStringLiteral("ClavierEtPointeur-canvas-panne"));
    roue(sousLeTerminal, 4, 3);
    EXPECT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("attente")), basDuBord, 50) > 100; },
                            QStringLiteral("the card back in its place")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 800), QStringLiteral("the canvas at rest")));
}

TEST_F(ClavierEtPointeur, CtrlShiftLFromInsideATerminalShowsTheAviary)
{
    ASSERT_FALSE(s_nom.isEmpty()) << "the first case opened no terminal";
    etape(QStringLiteral("a click in the terminal, « zeta » typed: the terminal holds the keyboard"));
    cliquer(surLeTerminal.x(), surLeTerminal.y());
    taper(QStringLiteral("zeta"));
    ASSERT_TRUE(attendreQue([&] { return ecranDe(s_nom).contains(QStringLiteral("zeta")); },
                            QStringLiteral("« zeta » in the pane")));

    etape(QStringLiteral("Ctrl+Shift+L: the aviary comes in at the right edge"));
    ASSERT_EQ(clairs(photo(QStringLiteral("ClavierEtPointeur-avant-voliere")), nomDansLaVoliere, 150), 0);
    touches(QStringLiteral("ctrl+shift+l"));
    ASSERT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("attente")), nomDansLaVoliere, 150) > 20; },
                            QStringLiteral("the aviary listing the terminal")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 800), QStringLiteral("the aviary at rest")));
    photo(QStringLiteral("ClavierEtPointeur-voliere"));

    etape(QStringLiteral("Ctrl+Shift+L again folds it"));
    touches(QStringLiteral("ctrl+shift+l"));
    EXPECT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("attente")), nomDansLaVoliere, 150) == 0; },
                            QStringLiteral("the aviary gone")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 800), QStringLiteral("the canvas at rest")));
    photo(QStringLiteral("ClavierEtPointeur-voliere-repliee"));
}

TEST_F(ClavierEtPointeur, WithTheZoomDialUpTheToolbarsButtonsAnswer)
{
    etape(QStringLiteral("the keyboard back to the canvas, the toolbar at rest"));
    touches(QStringLiteral("ctrl+shift+Escape"));
    ASSERT_TRUE(attendreImmobile(QRect(0, 760, 400, 140), QStringLiteral("the toolbar at rest")));
    const QImage repos = photo(QStringLiteral("ClavierEtPointeur-outils"));
    ASSERT_EQ(verts(repos, interrupteurEveil), 0) << "the switch starts off";

    etape(QStringLiteral("Ctrl+= : the dial comes up and leaves the toolbar's row as it was"));
    touches(QStringLiteral("ctrl+equal"));
    QImage cadran;
    ASSERT_TRUE(attendreQue([&] {
        cadran = photo(QStringLiteral("attente"));
        return ecarts(cadran, repos, QRect(0, 740, 400, 160)) > 10;
    }, QStringLiteral("the zoom dial at the bottom left")));
    photo(QStringLiteral("ClavierEtPointeur-cadran"));
    for (const QRect &bouton : {capsuleGuide, interrupteurEveil})
        EXPECT_LE(ecarts(cadran, repos, bouton), 10) << "the dial covers the toolbar";

    etape(QStringLiteral("a click on the keep-awake switch turns it on"));
    cliquer(interrupteurEveil.center().x(), interrupteurEveil.center().y());
    EXPECT_TRUE(attendreQue([&] { return verts(photo(QStringLiteral("attente")), interrupteurEveil) > 10; },
                            QStringLiteral("the switch lit green")));
    photo(QStringLiteral("ClavierEtPointeur-eveille"));
    cliquer(interrupteurEveil.center().x(), interrupteurEveil.center().y());
    EXPECT_TRUE(attendreQue([&] { return verts(photo(QStringLiteral("attente")), interrupteurEveil) == 0; },
                            QStringLiteral("the switch off again")));

    etape(QStringLiteral("Ctrl+- , then a click on the guide's button opens the guide"));
    touches(QStringLiteral("ctrl+minus"));
    const QImage avantGuide = photo(QStringLiteral("attente"));
    cliquer(boutonGuide.x(), boutonGuide.y());
    EXPECT_TRUE(attendreDessin(avantGuide, QRect(300, 150, 840, 500), QStringLiteral("the guide open")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 870), QStringLiteral("the guide at rest")));
    photo(QStringLiteral("ClavierEtPointeur-guide"));
    const QImage guide = photo(QStringLiteral("attente"));
    touches(QStringLiteral("Escape"));
    EXPECT_TRUE(attendreDessin(guide, QRect(300, 150, 840, 500), QStringLiteral("the guide closed")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 870), QStringLiteral("the canvas at rest")));
}

TEST_F(ClavierEtPointeur, CtrlLInTheFolderPanelTypesAPath)
{
    etape(QStringLiteral("Ctrl+Shift+O, the gallery's « Nouvelle scène » card: the folder panel"));
    const QImage canvas = photo(QStringLiteral("attente"));
    touches(QStringLiteral("ctrl+shift+o"));
    ASSERT_TRUE(attendreDessin(canvas, QRect(100, 100, 1240, 200), QStringLiteral("the gallery")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the gallery at rest")));
    const QImage galerie = photo(QStringLiteral("ClavierEtPointeur-galerie"));
    cliquer(nouvelleScene.x(), nouvelleScene.y());
    ASSERT_TRUE(attendreDessin(galerie, QRect(300, 200, 840, 500), QStringLiteral("the folder panel")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the folder panel at rest")));
    const QImage panneau = photo(QStringLiteral("ClavierEtPointeur-panneau"));

    etape(QStringLiteral("Ctrl+L, the path of ~/projets typed, Return, « delta » chosen, « Ouvrir la scène »"));
    touches(QStringLiteral("ctrl+l"));
    ASSERT_TRUE(attendreDessin(panneau, QRect(410, 240, 620, 60), QStringLiteral("the path field")));
    touches(QStringLiteral("ctrl+a"));
    taper(c().maison + QStringLiteral("/projets"));
    const QImage chemin = photo(QStringLiteral("ClavierEtPointeur-panneau-chemin"));
    touches(QStringLiteral("Return"));
    ASSERT_TRUE(attendreDessin(chemin, QRect(410, 300, 620, 80), QStringLiteral("the panel in projets")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the panel in projets at rest")));
    cliquer(premierDossier.x(), premierDossier.y());
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("delta chosen")));
    photo(QStringLiteral("ClavierEtPointeur-panneau-delta"));
    cliquer(ouvrirLaScene.x(), ouvrirLaScene.y());
    EXPECT_TRUE(attendreQue([&] { return etat().value(QStringLiteral("scene")).toString() == QStringLiteral("delta"); },
                            QStringLiteral("the scene delta entered")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the canvas at rest")));
    photo(QStringLiteral("ClavierEtPointeur-delta"));
}

} // namespace
