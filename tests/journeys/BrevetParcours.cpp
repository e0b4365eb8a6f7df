#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QJsonDocument>

#include <algorithm>

// A new user's first launch: the tutorial opens in its own scene, watches what the user
// really does, ends on the diploma, is not offered again, and comes back from the guide.
namespace {

class Brevet : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        // This journey is about the first launch.
        ouvrirCockpit({"claude", "codex"}, premierLancement);
    }

    static qint64 marque() { return marqueErreurs(); }
    // Waits for a line of the tour's trace written after `depuis` that `motif` matches.
    bool attendreTrace(qint64 depuis, const QString &motif, const QString &quoi, int ms = 20000)
    {
        return attendreLigneErreur(depuis, QStringLiteral("^\\[brevet\\] ") + motif, quoi, ms);
    }
    static QString traceDepuis(qint64 depuis)
    {
        QStringList l;
        for (const QString &ligne : erreursDepuis(depuis).split(u'\n'))
            if (ligne.startsWith(QStringLiteral("[brevet]")))
                l << ligne;
        return l.join(u'\n');
    }
    static QJsonObject reglages()
    {
        return QJsonDocument::fromJson(
                   wxtest::lireFichier(c().maison + QStringLiteral("/.config/Wexmoor/Wexmoor.json")))
            .object();
    }
    void relancer(const std::optional<QString> &drapeau)
    {
        ASSERT_TRUE(c().arreter());
        if (drapeau)
            c().env.insert(QStringLiteral("WX_BREVET"), *drapeau);
        else
            c().env.remove(QStringLiteral("WX_BREVET"));
        c().demarrer();
        c().fenetre();
    }

    // Clicks the panel footer's « passer » and waits for the tour to stand at `courante`.
    bool passerJusqua(int courante)
    {
        const qint64 depuis = marque();
        const auto lignes =
            lignesEncrees(photo(QStringLiteral("attente")), QRect(gauchePanneau + 14, 0, 270, 560));
        if (lignes.isEmpty())
            return false;
        cliquer(1440 - 14 - 14 - 75, (lignes.last().first + lignes.last().second) / 2);
        return attendreTrace(depuis, QStringLiteral("passe .*courante=%1\\b").arg(courante),
                             QStringLiteral("the tour at mission %1").arg(courante)) &&
               attendreImmobile(panneau(), QStringLiteral("the panel at rest"));
    }
    // The amber line that tells the keyboard is in a terminal: the warning's orange in the panel.
    int orange(const QImage &ecran)
    {
        int n = 0;
        const QRect z = panneau();
        for (int y = z.top(); y <= z.bottom(); ++y)
            for (int x = z.left(); x <= z.right(); ++x) {
                const QRgb p = ecran.pixel(x, y);
                n += qRed(p) > 150 && qGreen(p) > 90 && qBlue(p) < 90 && qRed(p) - qBlue(p) > 100;
            }
        return n;
    }

    // The diploma raised with its feathers and grade (the trace's line), stored as done, shown
    // and at rest, then photographed.
    void diplomeMontre(qint64 depuis, const QString &motif, const QString &quoi, const QString &nomPhoto)
    {
        ASSERT_TRUE(attendreTrace(depuis, motif, quoi)) << traceDepuis(depuis).toStdString();
        EXPECT_TRUE(attendreQue([&] { return reglages().value(QStringLiteral("wx.brevetFait")).toBool(); },
                                QStringLiteral("« wx.brevetFait » stored as true")));
        // The grade, bright once the diploma has faded in.
        ASSERT_TRUE(attendreQue(
            [&] { return clairs(photo(QStringLiteral("attente")), QRect(620, 425, 200, 50), 200) > 150; },
            QStringLiteral("the diploma shown")));
        ASSERT_TRUE(attendreImmobile(QRect(500, 200, 440, 500), QStringLiteral("the diploma at rest")));
        photo(nomPhoto);
    }

    // The panel at the top right: 298 points wide, 14 from the window's right edge.
    static constexpr int gauchePanneau = 1440 - 14 - 298;
    static QRect panneau() { return QRect(gauchePanneau, 0, 298, 520); }
};

TEST_F(Brevet, TheFirstLaunchOpensTheTourInItsOwnScene)
{
    etape(QStringLiteral("the cockpit's first launch opens the tutorial, fresh"));
    ASSERT_TRUE(
        attendreTrace(0, QStringLiteral("ouvert neuf=1"), QStringLiteral("the tutorial opened at launch")));
    etape(QStringLiteral("its scene « Premier vol » is the active one, the welcome gone"));
    ASSERT_TRUE(
        attendreQue([&] { return etat().value(QStringLiteral("scene")).toString() == u"Premier vol"; },
                    QStringLiteral("the scene « Premier vol » active")));
    ASSERT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("attente")), panneau()) > 400; },
                            QStringLiteral("the panel drawn at the top right")));
    ASSERT_TRUE(attendreImmobile(panneau(), QStringLiteral("the panel at rest")));
    photo(QStringLiteral("Brevet-mission-1"));
}

TEST_F(Brevet, TypingTheFirstOrderEarnsTheFirstFeather)
{
    const qint64 depuis = marque();
    etape(QStringLiteral("« ouvre un agent claude » + Return in the console"));
    commander(QStringLiteral("ouvre un agent claude"));
    ASSERT_TRUE(attendreTrace(depuis, QStringLiteral("geste agentOuvert plumes=1 serie=1 courante=2"),
                              QStringLiteral("mission 1 done, one feather")));
    ASSERT_FALSE(premierAgentPret(QStringLiteral("the claude agent's prompt")).isEmpty());
}

TEST_F(Brevet, ThePaletteCompletesItsOwnMissionWhileTheSecondStaysCurrent)
{
    const qint64 depuis = marque();
    etape(QStringLiteral("Ctrl+K from the console's field"));
    cliquer(560, 860);
    touches(QStringLiteral("ctrl+k"));
    ASSERT_TRUE(attendreTrace(depuis, QStringLiteral("geste paletteOuverte plumes=2 serie=2 courante=2"),
                              QStringLiteral("mission 6 done while mission 2 stays current")));
    touches(QStringLiteral("Escape"));
    ASSERT_TRUE(attendreImmobile(panneau(), QStringLiteral("the panel at rest on mission 2")));
    photo(QStringLiteral("Brevet-mission-2"));
}

TEST_F(Brevet, ThePanelsButtonPutsThePhraseInTheFocusedBar)
{
    const qint64 depuis = marque();
    etape(QStringLiteral("« Poser dans la barre » on mission 2, then only Return"));
    const QImage ecran = photo(QStringLiteral("Brevet-avant-poser"));
    // The button is the panel's filled pill: the accent's blue on the panel's dark.
    const auto pilules = taches(
        ecran, panneau(), [](QRgb p) { return qBlue(p) > 150 && qRed(p) < 120; }, 200);
    ASSERT_FALSE(pilules.isEmpty()) << "no button drawn in the panel";
    const QRect bouton = pilules.last();
    cliquer(bouton.center().x(), bouton.center().y());
    touches(QStringLiteral("Return"));
    ASSERT_TRUE(attendreTrace(depuis, QStringLiteral("geste agentOuvert plumes=3 serie=3 courante=3"),
                              QStringLiteral("the phrase « ouvre un codex » sent from the bar")));
}

TEST_F(Brevet, SkippingAndQuittingRaiseTheDiploma)
{
    qint64 depuis = marque();
    etape(QStringLiteral("« passer » skips mission 3"));
    const QImage ecran = photo(QStringLiteral("attente"));
    // The footer's two links end the panel's last line of text: « passer », then « quitter ».
    const auto lignes = lignesEncrees(ecran, QRect(gauchePanneau + 14, 0, 270, 560));
    ASSERT_FALSE(lignes.isEmpty());
    const int yPied = (lignes.last().first + lignes.last().second) / 2;
    const int droite = 1440 - 14 - 14;
    cliquer(droite - 75, yPied);
    ASSERT_TRUE(attendreTrace(depuis, QStringLiteral("passe plumes=3 serie=0 courante=4"),
                              QStringLiteral("mission 3 skipped, the streak back to 0")))
        << traceDepuis(depuis).toStdString();

    // The next mission's texts give the panel another height: its footer is found again.
    ASSERT_TRUE(attendreImmobile(panneau(), QStringLiteral("the panel at rest")));
    const auto suivantes =
        lignesEncrees(photo(QStringLiteral("attente")), QRect(gauchePanneau + 14, 0, 270, 560));
    ASSERT_FALSE(suivantes.isEmpty());

    depuis = marque();
    etape(QStringLiteral("« quitter » ends the tour on the diploma"));
    cliquer(droite - 18, (suivantes.last().first + suivantes.last().second) / 2);
    diplomeMontre(depuis, QStringLiteral("diplome plumes=3 .* grade=Apprenti"),
                  QStringLiteral("the diploma raised with three feathers"), QStringLiteral("Brevet-diplome"));
}

TEST_F(Brevet, TakingTheControlsClosesItAndALaterLaunchOpensNothing)
{
    qint64 depuis = marque();
    etape(QStringLiteral("« Prendre les commandes »"));
    const QImage ecran = photo(QStringLiteral("attente"));
    const auto pilules = taches(
        ecran, QRect(505, 200, 430, 520), [](QRgb p) { return qBlue(p) > 150 && qRed(p) < 120; }, 200);
    ASSERT_FALSE(pilules.isEmpty()) << "no button drawn on the diploma";
    cliquer(pilules.last().center().x(), pilules.last().center().y());
    ASSERT_TRUE(attendreTrace(depuis, QStringLiteral("ferme"), QStringLiteral("the diploma closed")));

    etape(QStringLiteral("a restart without the switch opens nothing"));
    relancer(std::nullopt);
    ASSERT_TRUE(attendreQue([&] { return !etat().isEmpty(); }, QStringLiteral("the door answering again")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the relaunched window at rest")));
    EXPECT_EQ(traceDepuis(0), QString()) << "the tutorial opened again";

    etape(QStringLiteral("WX_BREVET=1 reopens it"));
    relancer(QStringLiteral("1"));
    ASSERT_TRUE(
        attendreTrace(0, QStringLiteral("ouvert neuf=1"), QStringLiteral("the tutorial forced open")));
}

TEST_F(Brevet, TheGuideFindsTheSheetsAndRestartsTheTour)
{
    etape(QStringLiteral("the guide from Ctrl+/, searching « scenes » (the search folds accents)"));
    relancer(QStringLiteral("0"));
    touches(QStringLiteral("Escape"));
    // The terminals come back with the cockpit and the one in focus takes the keyboard as its
    // card is laid out again: the guide is opened once the cards are back and at rest.
    ASSERT_TRUE(attendreQue(
        [&] { return clairs(photo(QStringLiteral("attente")), QRect(0, 60, 1440, 30), 150) > 60; },
        QStringLiteral("the cards' headers back")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 40, 1440, 52), QStringLiteral("the cards at rest")));
    cliquer(560, 860);
    touches(QStringLiteral("ctrl+slash"));
    const QRect feuille(290, 150, 860, 620);
    ASSERT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("attente")), feuille) > 2000; },
                            QStringLiteral("the guide's sheet drawn")));
    ASSERT_TRUE(attendreImmobile(feuille, QStringLiteral("the guide at rest")));
    const QImage avant = photo(QStringLiteral("attente"));
    taper(QStringLiteral("scenes"));
    ASSERT_TRUE(attendreDessin(avant, feuille, QStringLiteral("the results for « scenes »")));
    ASSERT_TRUE(attendreImmobile(feuille, QStringLiteral("the results at rest")));
    photo(QStringLiteral("Brevet-guide-scenes"));

    etape(QStringLiteral("the first walkthrough shown"));
    touches(QStringLiteral("ctrl+a BackSpace"));
    taper(QStringLiteral("Parler au cockpit"));
    ASSERT_TRUE(attendreImmobile(feuille, QStringLiteral("the walkthrough shown")));
    photo(QStringLiteral("Brevet-guide-parler"));
    // Its second step names the factory key of every keyboard: Menu where right Alt is AltGr.
    const QRect etape2(680, 345, 440, 52);
    QString lu;
    EXPECT_TRUE(attendreQue(
        [&] {
            lu = lireImage(photo(QStringLiteral("attente"))
                               .copy(etape2)
                               .scaled(etape2.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                           {QStringLiteral("-l"), QStringLiteral("fra"), QStringLiteral("--psm"),
                            QStringLiteral("6")})
                     .simplified()
                     .toUpper()
                     .remove(u' ');
            return lu.contains(QStringLiteral("MENU")) && lu.contains(QStringLiteral("ALTGR"));
        },
        QStringLiteral("the second step naming Menu and AltGr"), 15000))
        << lu.toStdString();

    etape(QStringLiteral("its « Refaire le premier vol » starts the tour afresh in its scene"));
    const qint64 depuis = marque();
    // The sheet's second button, beside « Poser dans la barre ».
    cliquer(933, 690);
    ASSERT_TRUE(attendreTrace(depuis, QStringLiteral("ouvert neuf=1"), QStringLiteral("the tour restarted")))
        << traceDepuis(depuis).toStdString();
    ASSERT_TRUE(
        attendreQue([&] { return etat().value(QStringLiteral("scene")).toString() == u"Premier vol"; },
                    QStringLiteral("the scene « Premier vol » active")));
    ASSERT_TRUE(attendreImmobile(panneau(), QStringLiteral("the panel back on mission 1")));
}

// A mission's Ctrl key while a terminal holds the keyboard would reach the tool: the panel says
// so, and a click on the empty canvas gives the key to the cockpit.
TEST_F(Brevet, AMissionsCtrlKeyTellsWhenATerminalHoldsTheKeyboard)
{
    qint64 depuis = marque();
    etape(QStringLiteral(
        "« ouvre un agent claude » in the tour's new scene, then « passer » up to the palette"));
    commander(QStringLiteral("ouvre un agent claude"));
    ASSERT_TRUE(attendreTrace(depuis, QStringLiteral("geste agentOuvert .*courante=2"),
                              QStringLiteral("mission 1 done")));
    ASSERT_TRUE(attendreImmobile(panneau(), QStringLiteral("the panel on mission 2")));
    for (int m = 3; m <= 6; ++m)
        ASSERT_TRUE(passerJusqua(m));

    etape(QStringLiteral("the empty canvas clicked, then claude's terminal"));
    cliquer(1200, 815);
    ASSERT_TRUE(attendreQue([&] { return orange(photo(QStringLiteral("attente"))) < 30; },
                            QStringLiteral("no line while the cockpit holds the keyboard")));
    cliquer(300, 300);
    ASSERT_TRUE(attendreQue([&] { return orange(photo(QStringLiteral("attente"))) > 80; },
                            QStringLiteral("the panel saying the keyboard is in a terminal")));
    ASSERT_TRUE(attendreImmobile(panneau(), QStringLiteral("the panel at rest")));
    photo(QStringLiteral("Brevet-clavier-au-terminal"));

    etape(QStringLiteral("a click on the empty canvas, then Ctrl+K"));
    cliquer(1200, 815);
    ASSERT_TRUE(attendreQue([&] { return orange(photo(QStringLiteral("attente"))) < 30; },
                            QStringLiteral("the line gone with the keyboard")));
    depuis = marque();
    touches(QStringLiteral("ctrl+k"));
    ASSERT_TRUE(attendreTrace(depuis, QStringLiteral("geste paletteOuverte"),
                              QStringLiteral("the palette's mission done")))
        << traceDepuis(depuis).toStdString();

    // The next mission's words, as they stand, in the palette: the browser card, with no brain.
    etape(QStringLiteral("« ouvre le navigateur » typed in the palette, then Return"));
    depuis = marque();
    taper(QStringLiteral("ouvre le navigateur"));
    const QRect plateau(0, 40, 1110, 760);
    const QImage avant = photo(QStringLiteral("attente"));
    touches(QStringLiteral("Return"));
    ASSERT_TRUE(attendreTrace(depuis, QStringLiteral("geste webOuvert"),
                              QStringLiteral("the browser's mission done")))
        << traceDepuis(depuis).toStdString();
    ASSERT_TRUE(attendreDessin(avant, plateau, QStringLiteral("the browser card laid out")));
    ASSERT_TRUE(attendreImmobile(plateau, QStringLiteral("the cards at rest")));
    photo(QStringLiteral("Brevet-navigateur"));
    for (const QString &ligne : c().historique())
        EXPECT_FALSE(ligne.contains(QStringLiteral("Aucune action"))) << ligne.toStdString();
    // Opening the browser is that mission's gesture only: the next ones wait for their own.
    EXPECT_EQ(traceDepuis(depuis).count(QStringLiteral("[brevet] geste")), 1)
        << traceDepuis(depuis).toStdString();

    etape(QStringLiteral(
        "claude's terminal clicked on the tidying mission, then Ctrl+Shift+Escape and Ctrl+L"));
    cliquer(300, 300);
    ASSERT_TRUE(attendreQue([&] { return orange(photo(QStringLiteral("attente"))) > 80; },
                            QStringLiteral("the panel saying the terminal keeps its keys")));
    touches(QStringLiteral("ctrl+shift+Escape"));
    ASSERT_TRUE(attendreQue([&] { return orange(photo(QStringLiteral("attente"))) < 30; },
                            QStringLiteral("the line gone once the keyboard is given back")));
    depuis = marque();
    touches(QStringLiteral("ctrl+l"));
    ASSERT_TRUE(attendreTrace(depuis, QStringLiteral("geste plateauRange"),
                              QStringLiteral("the tidying mission done")))
        << traceDepuis(depuis).toStdString();
    ASSERT_TRUE(attendreImmobile(panneau(), QStringLiteral("the panel at rest")));
    ASSERT_TRUE(passerJusqua(10));

    etape(QStringLiteral("F held turns the card over, its release turns it back"));
    depuis = marque();
    const QRect carte(0, 40, 560, 380);
    QImage recto = photo(QStringLiteral("attente"));
    c().xdo({QStringLiteral("keydown"), QStringLiteral("f")});
    ASSERT_TRUE(
        attendreTrace(depuis, QStringLiteral("geste carteRetournee"), QStringLiteral("the card turned")))
        << traceDepuis(depuis).toStdString();
    ASSERT_TRUE(attendreDessin(recto, carte, QStringLiteral("its back drawn")));
    ASSERT_TRUE(attendreImmobile(carte, QStringLiteral("the back at rest")));
    photo(QStringLiteral("Brevet-verso"));
    for (const auto &[nom, tmux] : agents())
        EXPECT_FALSE(ecranDe(nom).contains(QStringLiteral("> f")))
            << nom.toStdString() << ": the letter typed";
    recto = photo(QStringLiteral("attente"));
    c().xdo({QStringLiteral("keyup"), QStringLiteral("f")});
    ASSERT_TRUE(attendreDessin(recto, carte, QStringLiteral("its face back")));

    // Mission 12's words, typed, with no brain: the screen read out.
    // Typed without its accent, which xdotool may drop under load; the order folds accents.
    etape(QStringLiteral("« lis l'ecran de Merlin » in the console"));
    depuis = marque();
    commander(QStringLiteral("lis l'ecran de Merlin"));
    ASSERT_TRUE(attendreTrace(depuis, QStringLiteral("geste ecranLu"),
                              QStringLiteral("the screen-reading mission done")))
        << traceDepuis(depuis).toStdString();
    EXPECT_TRUE(attendreQue(
        [&] {
            const QStringList h = c().historique();
            return std::any_of(h.begin(), h.end(), [](const QString &l) {
                return l.contains(QStringLiteral("Faux agent pret"));
            });
        },
        QStringLiteral("Merlin's screen in the history")))
        << c().historique().mid(0, 6).join(u'\n').toStdString();

    // The plumage mission, still current, then the night's last two: the tour flown to its end.
    etape(QStringLiteral("« passe le theme en chasse de nuit » in the console"));
    depuis = marque();
    commander(QStringLiteral("passe le theme en chasse de nuit"));
    ASSERT_TRUE(attendreTrace(depuis, QStringLiteral("geste plumageChange .*courante=13"),
                              QStringLiteral("the plumage mission done")))
        << traceDepuis(depuis).toStdString();

    etape(QStringLiteral("« ferme tout » in the console"));
    depuis = marque();
    commander(QStringLiteral("ferme tout"));
    ASSERT_TRUE(attendreTrace(depuis, QStringLiteral("geste plateauVide .*courante=14"),
                              QStringLiteral("the closing mission done")))
        << traceDepuis(depuis).toStdString();
    EXPECT_TRUE(attendreQue([&] { return agents().isEmpty(); }, QStringLiteral("every agent closed")));

    // The last mission's words: the night watch armed, the tour knows it and ends on its diploma.
    etape(QStringLiteral("« va dormir » in the console"));
    depuis = marque();
    commander(QStringLiteral("va dormir"));
    ASSERT_TRUE(attendreTrace(depuis, QStringLiteral("geste veilleArmee"),
                              QStringLiteral("the night-watch mission done")))
        << traceDepuis(depuis).toStdString();
    // Missions 1, 6 to 8 and 10 to 14 done; 2 to 5 and 9 skipped.
    diplomeMontre(depuis, QStringLiteral("diplome plumes=9 .* grade=Harlune"),
                  QStringLiteral("the diploma raised with nine feathers"),
                  QStringLiteral("Brevet-diplome-complet"));
    if (HasFatalFailure())
        return;
    commander(QStringLiteral("reste eveille"));
}

TEST_F(Brevet, TheTutorialsViewsLeaveNoQmlError)
{
    QStringList lignes;
    for (const QString &ligne : erreursDepuis(0).split(u'\n'))
        if (ligne.contains(QStringLiteral("SurfaceBrevet.qml")))
            lignes << ligne;
    EXPECT_TRUE(lignes.isEmpty()) << lignes.join(u'\n').toStdString();
}

} // namespace
