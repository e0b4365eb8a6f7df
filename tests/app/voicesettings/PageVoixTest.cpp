#include "settings/ReglagesNavigation.h"
#include "settings/ReglagesWindow.h"

#include "mainwindow/OutilsVues.h"
#include "platform/UserDefaults.h"
#include "voicesettings/CaptureTouche.h"
#include "voicesettings/ReglagesVoixStore.h"

#include "support/Attente.h"
#include "support/CleEnv.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/TaillesTextes.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QElapsedTimer>
#include <QProcess>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The voice page in the settings window, made in an engine of its own (no main window).
class PageVoix : public ::testing::Test {
protected:
    void SetUp() override
    {
        TypesQml::enregistrer();
        QDir().mkpath(QDir::homePath() + "/brelvo");
        ReglagesWindow::partage().present(SectionReglages::voix);
        fenetre = ReglagesWindow::partage().fenetre();
        ASSERT_TRUE(fenetre);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre));
    }
    void TearDown() override
    {
        if (fenetre)
            fenetre->close();
        QFile::remove(QDir::homePath() + "/brelvo/.env");
        for (const char *cle : {"realtimeMode", "fusionVoix", "toucheVoix.commande", "toucheVoix.dictee"})
            UserDefaults::ouvrir()->remove(cle);
        ReglagesVoixStore::partage().recharger();
    }
    QStringList sectionsVisibles()
    {
        QStringList l;
        for (const char *a : {"mode", "cles", "tempsReel", "sortie", "micro", "activation", "touches",
                              "dictee", "porte", "diagnostic"})
            if (QQuickItem *s = wxtest::trouver(fenetre->contentItem(), QStringLiteral("sectionVoix.") + a);
                s && s->isVisible())
                l << a;
        return l;
    }
    QQuickItem *element(const QString &nom) { return wxtest::trouver(fenetre->contentItem(), nom); }
    // A key and a realtime mode stored, the window brought back: the realtime section shows.
    void ouvrirEnTempsReel()
    {
        wxtest::poserEnv({{"OPENAI_API_KEY", "sk-test"}});
        UserDefaults::ouvrir()->setValue("realtimeMode", true);
        fenetre->close();
        ReglagesWindow::partage().present();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre));
        ASSERT_TRUE(wxtest::attendre([&] { return sectionsVisibles().contains("tempsReel"); }));
    }

    const wxtest::EnFrancais francais;
    QQuickWindow *fenetre = nullptr;
};

TEST_F(PageVoix, localModeShowsSevenSectionsAndAKeyInFusionTen)
{
    EXPECT_EQ(sectionsVisibles(),
              (QStringList{"mode", "sortie", "micro", "activation", "touches", "dictee", "porte"}));
    wxtest::poserEnv({{"OPENAI_API_KEY", "sk-test"}});
    UserDefaults::ouvrir()->setValue("realtimeMode", true);
    UserDefaults::ouvrir()->setValue("fusionVoix", true);
    // Brought back after a change made elsewhere, the window reads the settings again.
    fenetre->close();
    ReglagesWindow::partage().present();
    ASSERT_TRUE(wxtest::attendre([&] { return sectionsVisibles().size() == 10; }))
        << sectionsVisibles().join(",").toStdString();
    ASSERT_TRUE(element("champTouche.conversation"));
}

// Sections that come and go with the mode fade over 0.22 s, both ways, their content kept
// while they fade out.
TEST_F(PageVoix, sectionsThatComeOrGoFadeInsteadOfVanishing)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirEnTempsReel());
    QQuickItem *section = element("sectionVoix.tempsReel");
    ASSERT_TRUE(wxtest::attendre([&] { return section->opacity() == 1; }));
    const auto contenu = [&] {
        return section->childItems().size() > 1 && section->childItems()[1]->childItems().size() > 0;
    };
    ASSERT_TRUE(contenu());

    for (const auto &[mode, montree] : {std::pair{"local", false}, std::pair{"conversationnel", true}}) {
        QElapsedTimer t;
        t.start();
        ReglagesVoixStore::partage().choisirRaw(QString::fromLatin1(mode));
        bool entreDeux = false;
        ASSERT_TRUE(wxtest::attendre([&] {
            const double o = section->opacity();
            if (o > 0.05 && o < 0.95) {
                entreDeux = true;
                EXPECT_TRUE(section->isVisible()) << mode;
                EXPECT_TRUE(contenu()) << mode;
            }
            return montree ? o == 1 : !section->isVisible();
        })) << mode;
        EXPECT_TRUE(entreDeux) << mode << ": faded, not at once";
        EXPECT_GE(t.elapsed(), 200) << mode;
    }
    // Back to local with no key, once the page has settled.
    QFile::remove(QDir::homePath() + "/brelvo/.env");
    ReglagesVoixStore::partage().choisirRaw(QStringLiteral("local"));
    ReglagesVoixStore::partage().recharger();
    EXPECT_TRUE(wxtest::attendre([&] {
        return sectionsVisibles() ==
               QStringList{"mode", "sortie", "micro", "activation", "touches", "dictee", "porte"};
    })) << sectionsVisibles().join(",").toStdString();
}

// The Connections menu asks for the keys by name: in local mode with no key, where the page
// hides them, they used to stay hidden and the window opened on the voice page's top. Shown
// and brought up; gone again once the window has been closed.
TEST_F(PageVoix, theKeysAskedForByNameShowEvenInLocalMode)
{
    ASSERT_FALSE(sectionsVisibles().contains("cles"));
    // From a closed window, as the menu finds it.
    fenetre->close();
    ReglagesWindow::partage().presentA(SousSectionReglages::cles);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre));
    ASSERT_TRUE(wxtest::attendre([&] { return sectionsVisibles().contains("cles"); }))
        << sectionsVisibles().join(",").toStdString();
    QQuickItem *section = element("sectionVoix.cles");
    // The engine badge and the key fields in their half-point size.
    wxtest::verifierTailles(fenetre->contentItem(), {{"texteBadgeVoix", 10.5}});
    int champs = 0;
    std::function<void(QQuickItem *)> parcourir = [&](QQuickItem *i) {
        if (i->objectName().startsWith(QLatin1String("champCle."))) {
            ++champs;
            EXPECT_NEAR(wxtest::pixels(wxtest::police(i)), 10.5, 0.01) << i->objectName().toStdString();
        }
        for (QQuickItem *e : i->childItems())
            parcourir(e);
    };
    parcourir(section);
    EXPECT_GT(champs, 0);
    QQuickItem *defileur = section;
    while (defileur && !defileur->inherits("QQuickFlickable"))
        defileur = defileur->parentItem();
    ASSERT_TRUE(defileur);
    const auto *contenu = defileur->property("contentItem").value<QQuickItem *>();
    // The page goes on below the keys: they come to the very top.
    EXPECT_TRUE(wxtest::attendre([&] {
        return std::abs(defileur->property("contentY").toDouble() -
                        section->mapToItem(contenu, QPointF()).y()) < 0.5;
    })) << "the keys brought to the top: "
        << defileur->property("contentY").toDouble() << " for " << section->mapToItem(contenu, QPointF()).y();

    fenetre->close();
    ReglagesWindow::partage().present(SectionReglages::voix);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre));
    EXPECT_TRUE(wxtest::attendre([&] {
        return !sectionsVisibles().isEmpty() && !sectionsVisibles().contains("cles");
    })) << sectionsVisibles().join(",").toStdString();
}

// The page's measures: a tile's engine chips go two to a line, 4 points apart and 3 points between
// lines, under one label that names them all; a push-to-talk row's texts take 320 points; a key
// field's text is inset 8 points left and right and 5 above and below.
TEST_F(PageVoix, theTilesChipsTheKeyRowsAndTheKeyFieldsKeepTheirMeasures)
{
    const auto pastilles = [&](const char *mode) {
        QList<QQuickItem *> l;
        std::function<void(QQuickItem *)> parcourir = [&](QQuickItem *i) {
            if (i->objectName() == QLatin1String("pastilleMoteur") && i->isVisible())
                l << i;
            for (QQuickItem *e : i->childItems())
                parcourir(e);
        };
        parcourir(element(QStringLiteral("pastilles.") + mode));
        return l;
    };
    ASSERT_TRUE(element("pastilles.fusion"));
    const QList<QQuickItem *> fusion = pastilles("fusion");
    ASSERT_EQ(fusion.size(), 3);
    QQuickItem *colonne = element("pastilles.fusion");
    const auto place = [&](QQuickItem *p) { return p->mapToItem(colonne, QPointF()); };
    const struct {
        const char *quoi;
        double lu, attendu;
    } mesures[] = {
        {"second chip beside the first", place(fusion[1]).x(), place(fusion[0]).x() + fusion[0]->width() + 4},
        {"second chip on the first line", place(fusion[1]).y(), place(fusion[0]).y()},
        {"third chip at the leading edge", place(fusion[2]).x(), place(fusion[0]).x()},
        {"third chip on the second line", place(fusion[2]).y(), place(fusion[0]).y() + fusion[0]->height() + 3},
        {"command texts", element("textesTouche.commande")->width(), 320},
        {"dictation texts", element("textesTouche.dictee")->width(), 320},
    };
    for (const auto &m : mesures)
        EXPECT_NEAR(m.lu, m.attendu, 0.01) << m.quoi;
    const QAccessibleInterface *a = QAccessible::queryAccessibleInterface(colonne);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Moteurs : Parakeet, clé requise, voix du système"));
    EXPECT_EQ(pastilles("local").size(), 2);
    // For the eye: a section alone, once it has faded in.
    QDir().mkpath(wxtest::buildDir() + QStringLiteral("/artefacts/voix"));
    const auto garder = [&](const char *section, const QString &fichier) {
        QQuickItem *s = element(QStringLiteral("sectionVoix.") + section);
        ASSERT_TRUE(s);
        ASSERT_TRUE(wxtest::attendre([&] { return s->opacity() == 1; }));
        const QSharedPointer<QQuickItemGrabResult> image = s->grabToImage();
        ASSERT_TRUE(image);
        bool prete = false;
        QObject::connect(image.data(), &QQuickItemGrabResult::ready, [&] { prete = true; });
        ASSERT_TRUE(wxtest::attendre([&] { return prete; }));
        EXPECT_TRUE(image->image().save(wxtest::buildDir() + QStringLiteral("/artefacts/voix/") + fichier));
    };
    garder("mode", QStringLiteral("tuiles-mode.png"));

    fenetre->close();
    ReglagesWindow::partage().presentA(SousSectionReglages::cles);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre));
    ASSERT_TRUE(wxtest::attendre([&] { return sectionsVisibles().contains("cles"); }));
    int champs = 0;
    std::function<void(QQuickItem *)> parcourir = [&](QQuickItem *i) {
        if (i->objectName().startsWith(QLatin1String("champCle."))) {
            ++champs;
            const std::pair<const char *, double> marges[] = {
                {"leftPadding", 8}, {"rightPadding", 8}, {"topPadding", 5}, {"bottomPadding", 5}};
            for (const auto &[marge, points] : marges)
                EXPECT_EQ(i->property(marge).toReal(), points) << i->objectName().toStdString() << " " << marge;
        }
        for (QQuickItem *e : i->childItems())
            parcourir(e);
    };
    parcourir(element("sectionVoix.cles"));
    EXPECT_GT(champs, 0);
    garder("cles", QStringLiteral("cles.png"));
    garder("touches", QStringLiteral("touches.png"));
}

TEST_F(PageVoix, theModelRowAndTheActivationTilesShowTheirSymbols)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirEnTempsReel());
    const std::pair<const char *, const char *> cas[] = {
        {"symboleMode.local", "desktopcomputer"},
        {"symboleMode.conversationnel", "waveform.circle"},
        {"symboleMode.fusion", "arrow.triangle.merge"},
        {"symboleBanniereCles", "key.fill"},
        {"symboleModele", "cpu"},
        {"symboleActivation.maintenir", "hand.point.up.left"},
        {"symboleActivation.bascule", "power"},
    };
    for (const auto &[nom, symbole] : cas) {
        QQuickItem *i = element(nom);
        ASSERT_TRUE(i) << nom;
        EXPECT_EQ(i->property("nom").toString(), symbole) << nom;
    }
}

TEST_F(PageVoix, aListeningKeyFieldTakesTheKeysBeforeAnyShortcut)
{
    QQuickItem *champ = element("champTouche.commande");
    ASSERT_TRUE(champ);
    // Asked for its anchor, the page brings the keys section into view.
    ReglagesWindow::partage().navigation().allerA(SousSectionReglages::touches);
    ASSERT_TRUE(wxtest::attendre([&] {
        const QPointF p = champ->mapToScene({0, 0});
        return p.y() > 0 && p.y() + champ->height() < fenetre->height();
    })) << champ->mapToScene({0, 0}).y();
    wxtest::cliquer(*fenetre, champ);
    ASSERT_TRUE(EcouteToucheVoix::active());

    // Ctrl+K is the command surface's: refused, and the field keeps listening.
    QTest::keyPress(fenetre, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyClick(fenetre, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(EcouteToucheVoix::active());
    EXPECT_TRUE(ReglagesVoixStore::partage().noteTouchesEstRefus());
    EXPECT_TRUE(fenetre->isVisible());
    // Then G while Ctrl is still held: Ctrl+G.
    QTest::keyClick(fenetre, Qt::Key_G, Qt::ControlModifier);
    QTest::keyRelease(fenetre, Qt::Key_Control);
    EXPECT_FALSE(EcouteToucheVoix::active());
    EXPECT_EQ(UserDefaults::ouvrir()->value("toucheVoix.commande"), "5:1048576");

    // Escape cancels and does not close the window. (The rows are made again at each change.)
    wxtest::cliquer(*fenetre, element("champTouche.commande"));
    ASSERT_TRUE(EcouteToucheVoix::active());
    QTest::keyClick(fenetre, Qt::Key_Escape);
    EXPECT_FALSE(EcouteToucheVoix::active());
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_EQ(UserDefaults::ouvrir()->value("toucheVoix.commande"), "5:1048576");

    // Hidden with its window, the page lets the keys go.
    wxtest::cliquer(*fenetre, element("champTouche.dictee"));
    ASSERT_TRUE(EcouteToucheVoix::active());
    fenetre->close();
    EXPECT_FALSE(EcouteToucheVoix::active());
}

TEST_F(PageVoix, aClickOnAKeyFieldSurvivesTheRowsChangingMeanwhile)
{
    ReglagesWindow::partage().navigation().allerA(SousSectionReglages::touches);
    QQuickItem *champ = element("champTouche.commande");
    ASSERT_TRUE(champ);
    // The page's scroll to the keys section, to its end.
    QQuickItem *defileur = champ;
    while (defileur && !defileur->inherits("QQuickFlickable"))
        defileur = defileur->parentItem();
    ASSERT_TRUE(defileur);
    QQuickItem *section = element("sectionVoix.touches");
    ASSERT_TRUE(section);
    const auto *contenu = defileur->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(wxtest::attendre([&] {
        const double haut = section->mapToItem(contenu, QPointF()).y();
        const double cible = std::clamp(
            haut, 0.0, std::max(0.0, defileur->property("contentHeight").toDouble() - defileur->height()));
        return std::abs(defileur->property("contentY").toDouble() - cible) < 0.5;
    }));
    // Another row's key changes (a capture ending, the store read again) while the button is down.
    const QPoint centre = champ->mapToScene(QPointF(champ->width() / 2, champ->height() / 2)).toPoint();
    QTest::mousePress(fenetre, Qt::LeftButton, {}, centre);
    ASSERT_TRUE(ReglagesVoixStore::partage().assigner({96, 0}, GesteVoix::dictee));
    QTest::mouseRelease(fenetre, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(EcouteToucheVoix::active()) << "the click went with the row made again";
    QTest::keyClick(fenetre, Qt::Key_Escape);
}

// The keys section asked for while the sections above it fade in or out (the mode changed as
// the page scrolls): the page lands on the section once they are done, not where it stood when
// asked; scrolled some other way afterwards, it stays where it was put.
TEST_F(PageVoix, theKeysSectionAskedForStaysAtTheTopWhileTheSectionsAboveComeAndGo)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirEnTempsReel());
    QQuickItem *section = element("sectionVoix.touches");
    QQuickItem *tempsReel = element("sectionVoix.tempsReel");
    ASSERT_TRUE(section && tempsReel);
    QQuickItem *defileur = section;
    while (defileur && !defileur->inherits("QQuickFlickable"))
        defileur = defileur->parentItem();
    ASSERT_TRUE(defileur);
    const auto *contenu = defileur->property("contentItem").value<QQuickItem *>();
    const auto contentY = [&] { return defileur->property("contentY").toDouble(); };
    const auto cible = [&] {
        return std::clamp(section->mapToItem(contenu, QPointF()).y(), 0.0,
                          std::max(0.0, defileur->property("contentHeight").toDouble() - defileur->height()));
    };
    const auto posee = [&](bool montree) {
        return wxtest::attendre([&] {
            return montree ? tempsReel->isVisible() && tempsReel->opacity() == 1 : !tempsReel->isVisible();
        });
    };
    const struct {
        const char *depart, *arrivee;
        bool montree;
    } cas[] = {{"conversationnel", "local", false}, {"local", "conversationnel", true}};
    for (const auto &c : cas) {
        ReglagesVoixStore::partage().choisirRaw(QString::fromLatin1(c.depart));
        ASSERT_TRUE(posee(!c.montree)) << c.arrivee;
        ReglagesWindow::partage().navigation().allerA(SousSectionReglages::touches);
        ReglagesVoixStore::partage().choisirRaw(QString::fromLatin1(c.arrivee));
        ASSERT_TRUE(posee(c.montree)) << c.arrivee;
        EXPECT_TRUE(wxtest::attendre([&] { return std::abs(contentY() - cible()) < 0.5; }))
            << c.arrivee << ": " << contentY() << " for " << cible();
    }

    // Brought to the top of the page by something else, it is left there.
    defileur->setProperty("contentY", 0.0);
    const double hauteur = defileur->property("contentHeight").toDouble();
    ReglagesVoixStore::partage().choisirRaw(QStringLiteral("local"));
    ASSERT_TRUE(wxtest::attendre([&] { return defileur->property("contentHeight").toDouble() < hauteur; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(contentY(), 0.0);
}

// The voice picker of the realtime section: its symbols semibold, its rules where the list
// parts, its footer inset like the rest, and its list opened, walked and left from the keyboard
// and by a screen reader's Press. (Choosing by the keyboard is the settings journey's.)
TEST_F(PageVoix, theVoicePickerDrawsItsRulesAndTakesTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirEnTempsReel());
    ReglagesWindow::partage().navigation().allerA(SousSectionReglages::tempsReel);
    QQuickItem *bouton = element("selecteurVoix.bouton");
    ASSERT_TRUE(bouton);
    for (const char *symbole : {"selecteurVoix.onde", "selecteurVoix.chevron"}) {
        QQuickItem *i = element(symbole);
        ASSERT_TRUE(i) << symbole;
        EXPECT_EQ(wxtest::police(i).weight(), QFont::DemiBold) << symbole;
    }

    // Tab, then Space: the list opens and takes the keyboard.
    ASSERT_TRUE(wxtest::tabJusqua(*fenetre, bouton));
    QTest::keyClick(fenetre, Qt::Key_Space);
    QQuickItem *regleDefaut = element("selecteurVoix.regleDefaut");
    ASSERT_TRUE(regleDefaut);
    ASSERT_TRUE(wxtest::attendre([&] { return regleDefaut->isVisible(); }));
    // OpenAI's ten voices have no search row, so no rule under it; the default row has its own.
    EXPECT_FALSE(element("selecteurVoix.regleRecherche")->isVisible());
    EXPECT_DOUBLE_EQ(element("selecteurVoix.pied")->property("leftPadding").toDouble(), 12);
    EXPECT_DOUBLE_EQ(element("selecteurVoix.pied")->property("rightPadding").toDouble(), 12);

    // Tab walks the list's rows, not the page behind it.
    bool surUneVoix = false;
    for (int i = 0; i < 4 && !surUneVoix; ++i) {
        QTest::keyClick(fenetre, Qt::Key_Tab);
        QQuickItem *ici = fenetre->activeFocusItem();
        surUneVoix = ici && ici->parentItem() && ici->parentItem()->objectName().startsWith("voix.");
    }
    EXPECT_TRUE(surUneVoix) << "Tab never reached a voice of the open list";

    // Escape dismisses it, chooses nothing and leaves the window open.
    QTest::keyClick(fenetre, Qt::Key_Escape);
    EXPECT_TRUE(wxtest::attendre([&] { return !regleDefaut->isVisible(); }));
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_EQ(ReglagesVoixStore::partage().voix(), QString());

    // A screen reader's Press opens it too, with the keyboard inside it.
    ASSERT_TRUE(wxtest::presserCommeUnLecteur(bouton));
    ASSERT_TRUE(wxtest::attendre([&] { return regleDefaut->isVisible(); }));
    QTest::keyClick(fenetre, Qt::Key_Escape);
    EXPECT_TRUE(wxtest::attendre([&] { return !regleDefaut->isVisible(); }));
}

// A voice picked in the realtime section: the note saying it was written shows under that
// section, and under no other.
TEST_F(PageVoix, aVoicePickedIsNotedUnderTheRealtimeSection)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirEnTempsReel());
    ReglagesVoixStore::partage().choisirVoix(QStringLiteral("alloy"));
    QQuickItem *note = element("noteEnv.tempsReel");
    ASSERT_TRUE(note);
    ASSERT_TRUE(wxtest::attendre([&] { return note->isVisible(); }));
    EXPECT_EQ(note->property("text").toString(), "Voix « alloy » posée — la prochaine session l'emploiera.");
    for (const char *autre : {"noteEnv.cles", "noteEnv.sortie"}) {
        QQuickItem *n = element(autre);
        EXPECT_TRUE(!n || !n->isVisible()) << autre;
    }
}

// The window and the rows its pages dropped go while the application can still lay text out:
// a process whose voice page had noted a write, once the keys had been asked for by name,
// aborted as it ended.
TEST(PageVoixFinDuProcessus, endsCleanlyAfterThePageNotedAWrite)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=PageVoix.theKeysAskedForByNameShowEvenInLocalMode:"
                            "PageVoix.aVoicePickedIsNotedUnderTheRealtimeSection")});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QByteArray sortie = p.readAllStandardOutput().right(2000) + p.readAllStandardError().right(2000);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << sortie.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << sortie.toStdString();
}

} // namespace
