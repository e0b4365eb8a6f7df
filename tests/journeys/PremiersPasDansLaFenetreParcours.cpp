#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>

// A newcomer's first minutes in the window, tutorial open: the aviary beside the tutorial's
// panel, the console's scene menu, a post-it typed in the console.
namespace {

class PremiersPasDansLaFenetre : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            // The first launch, with its tutorial open at the top right.
            k.env.remove(QStringLiteral("WX_BREVET"));
            k.env.insert(QStringLiteral("LC_CTYPE"), QStringLiteral("C.UTF-8"));
        });
    }

    // The tutorial's panel: 298 wide, 14 from the window's right edge.
    static constexpr int gauchePanneau = 1440 - 14 - 298;
    // The rows below the panel, above the minimap's corner.
    static QRect sousLePanneau() { return QRect(0, 320, 1440, 400); }

    QJsonArray notesEnregistrees()
    {
        return QJsonDocument::fromJson(wxtest::lireFichier(c().support() + QStringLiteral("/session.json")))
            .object()
            .value(QStringLiteral("notes"))
            .toArray();
    }
};

TEST_F(PremiersPasDansLaFenetre, TheAviaryStandsBesideTheTutorialPanelNotUnderIt)
{
    etape(QStringLiteral("the first launch opens the tutorial's panel"));
    const QRect panneau(gauchePanneau, 0, 298, 300);
    ASSERT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("attente")), panneau) > 400; },
                            QStringLiteral("the panel drawn at the top right")));
    ASSERT_TRUE(attendreImmobile(sousLePanneau(), QStringLiteral("the canvas at rest")));
    const QImage avant = photo(QStringLiteral("PremiersPas-tutoriel"));

    etape(QStringLiteral("Ctrl+Shift+L shows the aviary"));
    touches(QStringLiteral("ctrl+shift+l"));
    ASSERT_TRUE(attendreDessin(avant, sousLePanneau(), QStringLiteral("the aviary drawn")));
    ASSERT_TRUE(attendreImmobile(sousLePanneau(), QStringLiteral("the aviary at rest")));
    const QImage apres = photo(QStringLiteral("PremiersPas-voliere"));
    // Its right edge stops short of the panel's left edge, so every row of it can be read and clicked.
    const int droite = droiteChangee(avant, apres, sousLePanneau());
    EXPECT_GT(droite, 600) << "the aviary did not show";
    EXPECT_LT(droite, gauchePanneau) << "the aviary lies under the tutorial's panel, to x " << droite;

    etape(QStringLiteral("Ctrl+Shift+L folds it again"));
    touches(QStringLiteral("ctrl+shift+l"));
    ASSERT_TRUE(attendreQue(
        [&] { return pixelsChanges(avant, photo(QStringLiteral("attente")), sousLePanneau(), 24) < 50; },
        QStringLiteral("the aviary gone")));
}

TEST_F(PremiersPasDansLaFenetre, AScenePickedInTheSceneMenuClosesTheMenu)
{
    ASSERT_TRUE(pret());
    etape(QStringLiteral("« crée une scène Atelier » given as a typed order"));
    ASSERT_EQ(c().appel({QStringLiteral("commande"), QStringLiteral("crée une scène Atelier")}).code, 0);
    ASSERT_TRUE(attendreQue([&] { return etat().value(QStringLiteral("scene")).toString() == u"Atelier"; },
                            QStringLiteral("the scene « Atelier » active")));
    // Where the menu opens, above the console's right end.
    const QRect zoneMenu(880, 560, 320, 340);
    ASSERT_TRUE(attendreImmobile(zoneMenu, QStringLiteral("the console at rest")));
    const QImage avant = photo(QStringLiteral("PremiersPas-atelier"));

    etape(QStringLiteral("a click on the scene's name in the console opens the scene menu"));
    cliquer(920, 860);
    ASSERT_TRUE(attendreDessin(avant, zoneMenu, QStringLiteral("the scene menu drawn")));
    ASSERT_TRUE(attendreImmobile(zoneMenu, QStringLiteral("the menu at rest")));
    const QImage menu = photo(QStringLiteral("PremiersPas-menu-scenes"));
    int haut = -1;
    for (int y = zoneMenu.top(); y <= zoneMenu.bottom() && haut < 0; ++y)
        for (int x = zoneMenu.left(); x <= zoneMenu.right() && haut < 0; ++x)
            if (menu.pixel(x, y) != avant.pixel(x, y))
                haut = y;
    ASSERT_GE(haut, 0);

    etape(QStringLiteral("its first entry, the main scene, clicked"));
    cliquer(1010, haut + 13);
    ASSERT_TRUE(attendreQue([&] { return etat().value(QStringLiteral("scene")).toString() != u"Atelier"; },
                            QStringLiteral("another scene active")));
    // The menu's entries above the console, wherever the new scene's name moves the menu:
    // light text where the canvas is otherwise empty.
    const QRect entrees(760, haut, 440, 790 - haut);
    ASSERT_GT(clairs(menu, entrees, 120), 150) << "the menu's entries were not found";
    EXPECT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("attente")), entrees, 120) < 30; },
                            QStringLiteral("the scene menu closed")));
    photo(QStringLiteral("PremiersPas-scene-choisie"));
}

TEST_F(PremiersPasDansLaFenetre, ANoteTypedInTheConsoleLandsAsAPostIt)
{
    ASSERT_TRUE(pret());
    // The top of the canvas, where the newest card comes.
    const QRect haut(0, 40, gauchePanneau - 10, 100);
    ASSERT_TRUE(attendreImmobile(haut, QStringLiteral("the canvas at rest")));
    const QImage avant = photo(QStringLiteral("attente"));

    etape(QStringLiteral("« note : acheter du lait » typed in the console"));
    commander(QStringLiteral("note : acheter du lait"));
    ASSERT_TRUE(attendreQue(
        [&] {
            const QJsonArray notes = notesEnregistrees();
            return !notes.isEmpty() && notes.first().toObject().value(QStringLiteral("text")).toString() == u"acheter du lait";
        },
        QStringLiteral("the note kept in the session")));
    EXPECT_TRUE(attendreDessin(avant, haut, QStringLiteral("the post-it's card on the canvas")));
    attendreImmobile(haut, QStringLiteral("the card at rest"));
    photo(QStringLiteral("PremiersPas-postit"));
}

// An agent's long post-it: cut at 500 characters as the eye counts them, its history line at
// 70, never in the middle of an emoji; a long shell command's history line likewise.
TEST_F(PremiersPasDansLaFenetre, ALongPostItAndCommandFromTheDoorAreCutBetweenCharacters)
{
    ASSERT_TRUE(pret());
    const QString renard = QStringLiteral("\U0001F98A");
    const QRect haut(0, 40, gauchePanneau - 10, 100);
    ASSERT_TRUE(attendreImmobile(haut, QStringLiteral("the canvas at rest")));
    const QImage avant = photo(QStringLiteral("attente"));

    etape(QStringLiteral("« a » and 520 foxes pinned through the door"));
    const auto reponse = c().appel({QStringLiteral("postit"), u'a' + renard.repeated(520)});
    ASSERT_EQ(reponse.code, 0) << reponse.texte.toStdString();
    const QString attendu = u'a' + renard.repeated(499) + QStringLiteral("…");
    QString note;
    EXPECT_TRUE(attendreQue(
        [&] {
            const QJsonArray notes = notesEnregistrees();
            note = notes.isEmpty() ? QString()
                                   : notes.first().toObject().value(QStringLiteral("text")).toString();
            return note == attendu;
        },
        QStringLiteral("the note kept with 500 characters")))
        << note.size() << " code units: " << note.right(8).toStdString();
    const QString ligne = QStringLiteral("• Porte — post-it : a") + renard.repeated(69);
    EXPECT_TRUE(attendreQue([&] { return c().historique().contains(ligne); },
                            QStringLiteral("the history line with 70 characters")))
        << c().historique().value(0).toStdString();
    EXPECT_TRUE(attendreDessin(avant, haut, QStringLiteral("the post-it's card on the canvas")));
    attendreImmobile(haut, QStringLiteral("the card at rest"));
    photo(QStringLiteral("PremiersPas-postit-renards"));

    etape(QStringLiteral("a long shell command through the door: its history line is cut at 70 characters"));
    const QString echo = QStringLiteral("echo ") + QString(64, u'a') + renard.repeated(4);
    const auto shell = c().appel({QStringLiteral("shell"), echo});
    ASSERT_EQ(shell.code, 0) << shell.texte.toStdString();
    const QString ligneShell = QStringLiteral("✓ Porte — shell : echo ") + QString(64, u'a') + renard;
    EXPECT_TRUE(attendreQue([&] { return c().historique().contains(ligneShell); },
                            QStringLiteral("the shell's history line with 70 characters")))
        << c().historique().value(0).toStdString();
}

} // namespace
