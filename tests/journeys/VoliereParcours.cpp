#include "journeys/Parcours.h"
#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A user with two agents in the folder « Factures 2024 » opens the aviary with Ctrl+Shift+L,
// brings a terminal forward from its row, searches « fact 2024 » with Ctrl+F, opens the first
// hit with Return, clears the search and folds the panel with Escape twice; the console's
// aviary button counts the agents and shows a dot while a decision waits.
namespace {

// The panel against the right edge, under the menu bar, and its places, in window pixels.
const QRect panneau(1158, 39, 268, 713);
const QRect listeDuPanneau(1160, 145, 264, 300);
// The first two rows under « TERMINAUX » (no crew agent: the empty line sits above them).
constexpr int xRangee = 1250;
constexpr int yPremierTerminal = 247;
constexpr int ySecondTerminal = 289;
// The search field's top edge, drawn in the accent colour while the field holds the keyboard.
const QRect bordDuChamp(1200, 106, 120, 6);
// The console's aviary button, at the input row's end after the scene selector.
const QRect zoneBouton(940, 845, 50, 32);

class Voliere : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            QDir().mkpath(k.maison + "/Factures 2024");
            const QJsonObject matin{{"id", "R-MATIN"}, {"nom", "Matin"}, {"plan", "grille"},
                                    {"fenetres", QJsonArray{}}, {"creeeA", "2026-01-05T08:00:00Z"}};
            wxtest::ecrireFichier(k.maison + "/.config/harlune/recettes.json",
                                  QJsonDocument(QJsonObject{{"recettes", QJsonArray{matin}}}).toJson());
        });
    }

    QString ouvrirDansFactures(const QStringList &connus)
    {
        const auto sortie = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude"),
                                       QStringLiteral("--dossier"), c().maison + QStringLiteral("/Factures 2024")});
        EXPECT_EQ(sortie.code, 0) << sortie.texte.toStdString();
        return nouvelAgent(connus);
    }

    // How many pixels of the field's top edge are in the accent colour, not in the plain stroke's grey.
    static int bordAllume(const QImage &ecran)
    {
        int n = 0;
        for (int y = bordDuChamp.top(); y <= bordDuChamp.bottom(); ++y)
            for (int x = bordDuChamp.left(); x <= bordDuChamp.right(); ++x) {
                const QRgb p = ecran.pixel(x, y);
                n += qGreen(p) - qRed(p) > 30 && qBlue(p) - qRed(p) > 40;
            }
        return n;
    }

    // Ctrl+Shift+F from a terminal, then waits for the field to hold the keyboard: it takes it a
    // moment after the panel shows, and keys typed before would still reach the terminal. The
    // screen must first show the edge unlit: while the cockpit has not yet drawn the terminal
    // taking the keyboard from the field, a photo still shows the field focused from before.
    void chercherDepuisLeTerminal()
    {
        ASSERT_TRUE(attendreQue([&] { return bordAllume(photo(QStringLiteral("Voliere-avant-ctrl-f"))) == 0; },
                                QStringLiteral("the search field's edge unlit, a terminal holding the keyboard")));
        touches(QStringLiteral("ctrl+shift+f"));
        ASSERT_TRUE(attendreQue([&] { return bordAllume(photo(QStringLiteral("attente"))) > bordDuChamp.width() / 2; },
                                QStringLiteral("the search field focused, its edge lit")));
    }

    // Types a word and waits for it in the pane of `nom`: that terminal holds the keyboard.
    bool clavierChez(const QString &nom, const QString &mot)
    {
        taper(mot);
        return attendreQue([&] { return ecranDe(nom).contains(mot); },
                           QStringLiteral("« %1 » typed into %2's pane").arg(mot, nom));
    }

    // The aviary button's dot: a small patch of the warning colour in the console bar.
    static QList<QRect> pointDecision(const QImage &ecran)
    {
        return taches(ecran, zoneBouton, [](QRgb p) {
            return qRed(p) > 220 && qGreen(p) > 150 && qGreen(p) < 215 && qBlue(p) < 110;
        }, 12);
    }
    static inline QString s_premier, s_second;
};

TEST_F(Voliere, CtrlShiftLShowsTheSectionsAndARowBringsItsTerminalForward)
{
    passerAccueil();
    etape(QStringLiteral("two agents opened in ~/Factures 2024"));
    s_premier = ouvrirDansFactures({});
    ASSERT_FALSE(s_premier.isEmpty());
    s_second = ouvrirDansFactures({s_premier});
    ASSERT_FALSE(s_second.isEmpty());

    etape(QStringLiteral("a click in the console, Ctrl+Shift+L: the aviary comes in at the right edge"));
    cliquer(560, 860);
    const QImage avant = photo(QStringLiteral("Voliere-avant"));
    touches(QStringLiteral("ctrl+shift+l"));
    ASSERT_TRUE(attendreDessin(avant, listeDuPanneau, QStringLiteral("the aviary drawn")));
    ASSERT_TRUE(attendreImmobile(panneau, QStringLiteral("the aviary at rest")));
    photo(QStringLiteral("Voliere-sections"));

    etape(QStringLiteral("a click on the first terminal's row: that terminal takes the keyboard"));
    cliquer(xRangee, yPremierTerminal);
    EXPECT_TRUE(clavierChez(s_premier, QStringLiteral("alpha")));
    etape(QStringLiteral("a click on the second terminal's row"));
    cliquer(xRangee, ySecondTerminal);
    EXPECT_TRUE(clavierChez(s_second, QStringLiteral("beta")));
    EXPECT_FALSE(ecranDe(s_premier).contains(QStringLiteral("beta")));
}

TEST_F(Voliere, CtrlFSearchesGroupsTheHitsAndEscapeClearsThenFolds)
{
    ASSERT_FALSE(s_premier.isEmpty());
    etape(QStringLiteral("Ctrl+Shift+F from the terminal, « fact 2024 » typed"));
    const QImage sections = photo(QStringLiteral("Voliere-avant-recherche"));
    chercherDepuisLeTerminal();
    taper(QStringLiteral("fact 2024"));
    ASSERT_TRUE(attendreDessin(sections, listeDuPanneau, QStringLiteral("the hits in place of the sections")));
    ASSERT_TRUE(attendreImmobile(panneau, QStringLiteral("the hits at rest")));
    photo(QStringLiteral("Voliere-fact-2024"));
    EXPECT_FALSE(ecranDe(s_second).contains(QStringLiteral("fact")))
        << "the search field, not the terminal, has the keys";

    etape(QStringLiteral("Return opens the first hit: the first terminal takes the keyboard"));
    touches(QStringLiteral("Return"));
    EXPECT_TRUE(clavierChez(s_premier, QStringLiteral("gamma")));

    etape(QStringLiteral("back to the field, Escape clears the search: the sections come back"));
    chercherDepuisLeTerminal();
    const QImage hits = photo(QStringLiteral("Voliere-avant-echap"));
    touches(QStringLiteral("Escape"));
    EXPECT_TRUE(attendreDessin(hits, listeDuPanneau, QStringLiteral("the sections back")));
    ASSERT_TRUE(attendreImmobile(panneau, QStringLiteral("the sections at rest")));
    photo(QStringLiteral("Voliere-echap-efface"));

    etape(QStringLiteral("Escape again, the field empty and focused: the aviary folds"));
    const QImage ouverte = photo(QStringLiteral("Voliere-avant-repli"));
    touches(QStringLiteral("Escape"));
    EXPECT_TRUE(attendreDessin(ouverte, listeDuPanneau, QStringLiteral("the aviary gone")));
    ASSERT_TRUE(attendreImmobile(panneau, QStringLiteral("the canvas at rest")));
    photo(QStringLiteral("Voliere-repliee"));
}

TEST_F(Voliere, KeysTypedRightAfterCtrlFGoToTheSearchNotTheTerminal)
{
    ASSERT_FALSE(s_premier.isEmpty());
    etape(QStringLiteral("a terminal holds the keyboard; Ctrl+Shift+F and « fact » in one stroke"));
    cliquer(300, 400); // the first terminal's card
    ASSERT_TRUE(clavierChez(s_premier, QStringLiteral("epsilon")));
    const QImage avant = photo(QStringLiteral("attente"));
    c().touches({QStringLiteral("key"), QStringLiteral("ctrl+shift+f"), QStringLiteral("type"), QStringLiteral("--delay"),
                 QStringLiteral("5"), QStringLiteral("fact")});
    ASSERT_TRUE(attendreDessin(avant, listeDuPanneau, QStringLiteral("the hits of « fact »")));
    ASSERT_TRUE(attendreImmobile(panneau, QStringLiteral("the hits at rest")));
    photo(QStringLiteral("Voliere-frappe-immediate"));
    for (const QString &nom : {s_premier, s_second})
        EXPECT_FALSE(ecranDe(nom).contains(QStringLiteral("fact"))) << nom.toStdString() << "'s pane got the keys";

    etape(QStringLiteral("Escape twice: the search cleared, the aviary folded"));
    touches(QStringLiteral("Escape"));
    ASSERT_TRUE(attendreImmobile(panneau, QStringLiteral("the sections at rest")));
    const QImage ouverte = photo(QStringLiteral("attente"));
    touches(QStringLiteral("Escape"));
    EXPECT_TRUE(attendreDessin(ouverte, listeDuPanneau, QStringLiteral("the aviary gone")));
}

TEST_F(Voliere, TheConsoleButtonShowsTheDotWhileADecisionWaits)
{
    etape(QStringLiteral("from a terminal, Ctrl+Shift+F, « recette matin », Return: the replay waits for approval"));
    cliquer(300, 400);
    chercherDepuisLeTerminal();
    taper(QStringLiteral("recette matin"));
    ASSERT_TRUE(attendreImmobile(panneau, QStringLiteral("the recipe hit")));
    photo(QStringLiteral("Voliere-recette"));
    const QImage sansDecision = photo(QStringLiteral("Voliere-bouton-sans-decision"));
    EXPECT_TRUE(pointDecision(sansDecision).isEmpty());
    touches(QStringLiteral("Return"));
    ASSERT_TRUE(attendreQue([&] { return !pointDecision(photo(QStringLiteral("attente"))).isEmpty(); },
                            QStringLiteral("the decision dot on the console's aviary button")));
    photo(QStringLiteral("Voliere-bouton-decision"));
}

} // namespace
