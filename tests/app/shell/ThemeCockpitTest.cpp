#include "shell/ThemeCockpit.h"

#include "../state/EtatDeTest.h"

#include "canvas/Choregraphe.h"
#include "cards/Palette.h"
#include "kit/guide/GesteBrevet.h"
#include "kit/theme/ThemesNommes.h"
#include "mainwindow/SurfaceStore.h"
#include "platform/UserDefaults.h"
#include "settings/ThemeApplique.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "state/ApparenceCockpit.h"
#include "state/HudStore.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace {

class ThemeCockpitTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        oublier();
        ASSERT_TRUE(QDir().mkpath(ThemeApplique::dossierFonds()));
        construire();
    }
    void TearDown() override
    {
        EtatDeTest::TearDown();
        oublier();
        QDir(ThemeApplique::dossierFonds()).removeRecursively();
        // The palette is the whole process's; the next tests start from the default one.
        Palette::setTheme(ThemeCouleurs::nuit());
    }
    static void oublier()
    {
        for (const char *cle : {"themeNomme", "themeRPG", "preRPGWallpaper", "wallpaperPath"})
            UserDefaults::ouvrir()->remove(cle);
    }
    static QString fond(const QString &nom)
    {
        const QString chemin = QDir(ThemeApplique::dossierFonds()).filePath(nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("png");
        return chemin;
    }
    static QString autreFond()
    {
        const QString chemin = QDir::homePath() + QStringLiteral("/mien.png");
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return chemin;
    }
    QString fondCourant() const
    {
        const auto &url = etat->apparence().wallpaperURL();
        return url ? url->toLocalFile() : QString();
    }
    static ThemeCouleurs couleursDe(const char *id) { return ThemesNommes::resoudre(QString::fromUtf8(id))->couleurs; }
};

TEST_F(ThemeCockpitTest, EachRequestSetsThePaletteTheEpicSwitchAndTheNamedTheme)
{
    const struct {
        QVariant objet;
        ThemeCouleurs couleurs;
        bool rpg;
        QVariant themeNomme;
    } cas[] = {
        {QStringLiteral("rpg"), ThemeCouleurs::epopee(), true, "lac"},
        {QStringLiteral("nomme:tableau"), couleursDe("tableau"), false, "tableau"},
        {QStringLiteral("rpg"), ThemeCouleurs::epopee(), true, "tableau"},
        // Off for any other text: the named theme comes back.
        {QStringLiteral("autre"), couleursDe("tableau"), false, "tableau"},
        {QStringLiteral("rpg"), ThemeCouleurs::epopee(), true, "tableau"},
        // No text counts as the night request: the named theme is forgotten.
        {QVariant(), ThemeCouleurs::nuit(), false, QVariant()},
        {QStringLiteral("nomme:lac"), couleursDe("lac"), false, "lac"},
        {QStringLiteral("nuit"), ThemeCouleurs::nuit(), false, QVariant()},
    };
    UserDefaults::ouvrir()->setValue("themeNomme", "lac");
    for (const auto &c : cas) {
        SCOPED_TRACE(c.objet.toString().toStdString());
        ThemeCockpit::traiterDemande(*etat, c.objet);
        EXPECT_TRUE(Palette::theme() == c.couleurs);
        EXPECT_EQ(etat->apparence().themeRPG(), c.rpg);
        EXPECT_EQ(etat->apparence().themeSombreActif(), c.couleurs.sombre);
        EXPECT_EQ(UserDefaults::ouvrir()->value("themeRPG").toBool(), c.rpg);
        EXPECT_EQ(UserDefaults::ouvrir()->value("themeNomme"), c.themeNomme);
    }
}

TEST_F(ThemeCockpitTest, TheRequestIsHandledFromTheBusAndTheViewsAreTold)
{
    QSignalSpy couleurs(&BusWx::instance(), &BusWx::notification);
    QSignalSpy rpg(&etat->apparence(), &ApparenceCockpit::themeRPGChanged);
    BusWx::instance().poster(QString(NomsWx::wxSetTheme), QStringLiteral("rpg"));
    ASSERT_TRUE(rpg.wait(5000));
    EXPECT_TRUE(etat->apparence().themeRPG());
    bool dit = false;
    for (const QList<QVariant> &n : couleurs)
        dit = dit || n.at(0).toString() == NomsWx::wxThemeCouleurs;
    EXPECT_TRUE(dit);
}

TEST_F(ThemeCockpitTest, TheEpicWallpaperComesAndGoesWithoutLosingTheUsersOwn)
{
    const QString epopee = fond("epopee.png");
    const QString mien = autreFond();
    etat->apparence().setWallpaperURL(QUrl::fromLocalFile(mien));

    ThemeCockpit::setTheme(*etat, true);
    EXPECT_EQ(fondCourant(), epopee);
    // Twice on: the wallpaper from before the first switch is the one kept.
    ThemeCockpit::setTheme(*etat, true);
    EXPECT_EQ(UserDefaults::ouvrir()->value("preRPGWallpaper").toString(), mien);
    ThemeCockpit::setTheme(*etat, false);
    EXPECT_EQ(fondCourant(), mien);

    // A wallpaper chosen while the theme is on stays when it goes off.
    ThemeCockpit::setTheme(*etat, true);
    const QString choisi = fond("choisi.png");
    etat->apparence().setWallpaperURL(QUrl::fromLocalFile(choisi));
    ThemeCockpit::setTheme(*etat, false);
    EXPECT_EQ(fondCourant(), choisi);

    // The one from before removed meanwhile: none rather than a missing file.
    ThemeCockpit::setTheme(*etat, true);
    QFile::remove(choisi);
    ThemeCockpit::setTheme(*etat, false);
    EXPECT_EQ(etat->apparence().wallpaperURL(), std::nullopt);

    // No wallpaper before: none after.
    etat->apparence().setWallpaperURL(std::nullopt);
    ThemeCockpit::setTheme(*etat, true);
    ThemeCockpit::setTheme(*etat, false);
    EXPECT_EQ(etat->apparence().wallpaperURL(), std::nullopt);
}

TEST_F(ThemeCockpitTest, WithoutItsFileTheEpicThemeLeavesTheWallpaperAlone)
{
    const QString mien = autreFond();
    etat->apparence().setWallpaperURL(QUrl::fromLocalFile(mien));
    ThemeCockpit::setTheme(*etat, true);
    EXPECT_EQ(fondCourant(), mien);
    EXPECT_TRUE(Palette::theme() == ThemeCouleurs::epopee());
    EXPECT_EQ(etat->hud().toast(), QString::fromUtf8("Thème Épopée — bonne chasse ⚔️"));
}

TEST_F(ThemeCockpitTest, ANamedThemeTakesItsWallpaperOrSaysItIsMissing)
{
    const auto tableau = *ThemesNommes::resoudre("tableau");
    ThemeApplique::appliquerThemeNomme(*etat, QString::fromUtf8("Tableau noir"));
    EXPECT_EQ(historique().mid(0, 2),
              (QStringList{QString::fromUtf8("✓ Thème Tableau noir"), QString::fromUtf8("✕ Fond introuvable : ") + tableau.fond}));
    EXPECT_EQ(etat->apparence().wallpaperURL(), std::nullopt);
    EXPECT_EQ(UserDefaults::ouvrir()->value("themeNomme").toString(), "tableau");

    const QString chemin = fond(tableau.fond);
    ThemeApplique::appliquerThemeNomme(*etat, QString::fromUtf8("Tableau noir"));
    EXPECT_EQ(fondCourant(), chemin);
    EXPECT_EQ(historique().first(), QString::fromUtf8("✓ Thème Tableau noir"));
    EXPECT_EQ(historique().count(QString::fromUtf8("✕ Fond introuvable : ") + tableau.fond), 1);
}

TEST_F(ThemeCockpitTest, ANamedThemeChosenUnderTheEpicOneSwitchesItOff)
{
    ThemeCockpit::setTheme(*etat, true);
    ThemeApplique::appliquerThemeNomme(*etat, "lac");
    EXPECT_FALSE(etat->apparence().themeRPG());
    EXPECT_FALSE(UserDefaults::ouvrir()->value("themeRPG").toBool());
    EXPECT_TRUE(Palette::theme() == couleursDe("lac"));
}

TEST_F(ThemeCockpitTest, TheChoiceComesBackAtTheNextStart)
{
    const struct {
        const char *demande;
        ThemeCouleurs couleurs;
        bool rpg;
    } cas[] = {
        {"rpg", ThemeCouleurs::epopee(), true},
        {"nomme:tableau", couleursDe("tableau"), false},
        {"nuit", ThemeCouleurs::nuit(), false},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.demande);
        ThemeCockpit::traiterDemande(*etat, QString::fromUtf8(c.demande));
        Palette::setTheme(ThemeCouleurs::nuit()); // a new process starts on the night palette
        redemarrer();
        EXPECT_TRUE(Palette::theme() == c.couleurs);
        EXPECT_EQ(etat->apparence().themeRPG(), c.rpg);
    }
}

TEST_F(ThemeCockpitTest, AThemePutOnIsTheTutorialsPlumageGestureAndAnUnknownNameIsNot)
{
    QList<GesteBrevet> gestes;
    etat->choregraphe().sources.observerBrevet = [&](GesteBrevet g) { gestes << g; };
    ThemeApplique::appliquerThemeNomme(*etat, QString::fromUtf8("thème des marais"));
    EXPECT_TRUE(gestes.isEmpty());
    // Its wallpaper missing changes nothing to it.
    ThemeApplique::appliquerThemeNomme(*etat, QString::fromUtf8("Tableau noir"));
    EXPECT_EQ(gestes, QList<GesteBrevet>{GesteBrevet::plumageChange});
}

} // namespace

namespace {

// The palette's theme rows put their theme on, as the menu and the voice do.
TEST_F(ThemeCockpitTest, APaletteThemeRowPutsItsThemeOn)
{
    Appeau ligne;
    ligne.phrase = QString::fromUtf8("Thème · Tableau noir");
    ligne.action = ActionsAppeau::ChoisirTheme{QStringLiteral("tableau")};
    SurfaceStore::de(*etat).launchAppeau(ligne);
    EXPECT_EQ(UserDefaults::ouvrir()->value("themeNomme").toString(), "tableau");
    EXPECT_TRUE(historique().contains(QString::fromUtf8("✓ Thème Tableau noir")));
}

} // namespace
