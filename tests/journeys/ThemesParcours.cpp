#include "journeys/Parcours.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>

#include <cstdlib>
#include <functional>

// A user asks for a named theme in words, first without its wallpaper file, then with it; then
// switches the epic theme on and back to the night one from the Harlune menu, and finds each
// choice again after quitting and starting the cockpit.
namespace {

// The Thème row of the Harlune menu (the fourth, under one separator), and its submenu's rows.
constexpr int yTheme = 26 + 13 + 26 * 3 + 3, hautRangee = 26;

// Where the wallpaper shows: the middle of the canvas, above the console.
const QRect zoneCanvas(200, 150, 1000, 500);
constexpr int moitie = 500 * 250 / 2;

// How many pixels of the canvas `teinte` accepts, one in four looked at.
int pixels(const QImage &ecran, const std::function<bool(const QColor &)> &teinte)
{
    int n = 0;
    for (int y = zoneCanvas.top(); y < zoneCanvas.bottom(); y += 2)
        for (int x = zoneCanvas.left(); x < zoneCanvas.right(); x += 2)
            n += teinte(ecran.pixelColor(x, y));
    return n;
}
// The two wallpapers made here, seen through the canvas' dimming.
bool magenta(const QColor &c) { return c.red() > 90 && c.blue() > 90 && c.green() < 50; }
bool orange(const QColor &c) { return c.red() > 110 && c.green() > 35 && c.green() < 110 && c.blue() < 30; }
// The canvas' ground: the colour most of its pixels have, give or take the grid's dots.
QColor sol(const QImage &ecran)
{
    QHash<QRgb, int> n;
    for (int y = zoneCanvas.top(); y < zoneCanvas.bottom(); y += 2)
        for (int x = zoneCanvas.left(); x < zoneCanvas.right(); x += 2)
            ++n[ecran.pixel(x, y)];
    QRgb plus = 0;
    for (auto it = n.cbegin(); it != n.cend(); ++it)
        if (it.value() > n.value(plus))
            plus = it.key();
    return n.value(plus) > moitie ? QColor(plus) : QColor();
}
int ecart(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

void ecrireFond(const QString &chemin, QColor couleur)
{
    QImage image(1440, 900, QImage::Format_RGB32);
    image.fill(couleur);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(chemin).path()));
    ASSERT_TRUE(image.save(chemin, "PNG"));
}

class Themes : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({"claude"}); }

    static QString fonds() { return c().maison + QStringLiteral("/brelvo/Wallpapers/"); }

    bool ecranOu(const std::function<bool(const QImage &)> &vu, const QString &quoi)
    {
        return attendreQue([&] { return vu(photo(QStringLiteral("Themes-attente"))); }, quoi);
    }

    // Harlune ▸ Thème ▸ the row `rang` of the submenu, by the pointer as a user does it.
    void choisirTheme(int rang, const QString &quoi)
    {
        etape(QStringLiteral("Harlune ▸ Thème ▸ ") + quoi);
        const QImage ferme = photo(QStringLiteral("Themes-avant-menu"));
        cliquer(28, 12);
        ASSERT_TRUE(attendreDessin(ferme, QRect(0, 28, 180, hautRangee), QStringLiteral("the Harlune menu open")));
        // The lit row is blue from the menu's left edge to its right one; the submenu opens beside it.
        int droite = 0, pas = 0;
        ASSERT_TRUE(attendreQue(
            [&] {
                c().xdo({QStringLiteral("mousemove"), QString::number(45 + pas++ % 2), QString::number(yTheme)});
                const QImage ecran = photo(QStringLiteral("Themes-menu"));
                droite = 45;
                while (droite < ecran.width() - 1 && ecran.pixelColor(droite, yTheme - 10).blue() > 170 &&
                       ecran.pixelColor(droite, yTheme - 10).red() < 100)
                    ++droite;
                return droite > 100;
            },
            QStringLiteral("the Thème row lit")));
        const int x = droite + 45, y = yTheme + hautRangee * rang;
        ASSERT_TRUE(attendreQue(
            [&] {
                c().xdo({QStringLiteral("mousemove"), QString::number(x + pas++ % 2), QString::number(y)});
                // Lit is the menu's blue: the magenta wallpaper behind a closed submenu is blue too.
                const QColor vu = photo(QStringLiteral("Themes-sous-menu")).pixelColor(x, y - 10);
                return vu.blue() > 170 && vu.red() < 100;
            },
            quoi + QStringLiteral(" lit")));
        cliquer(x, y);
    }

    void relancer()
    {
        etape(QStringLiteral("quit and start again"));
        ASSERT_TRUE(c().arreter());
        c().demarrer();
        c().fenetre();
        passerAccueil();
    }
};

TEST_F(Themes, ATypedThemeRecoloursAtOnceAndSaysAMissingWallpaperFirst)
{
    passerAccueil();
    QColor nuit;
    ASSERT_TRUE(ecranOu([&](const QImage &e) { return (nuit = sol(e)).isValid(); }, QStringLiteral("the night ground")));
    photo(QStringLiteral("Themes-nuit"));

    etape(QStringLiteral("« passe au thème Tableau noir » with no wallpaper file"));
    c().ctl({QStringLiteral("commande"), QStringLiteral("passe au thème Tableau noir")});
    ASSERT_TRUE(attendreQue([] { return c().reglage(QStringLiteral("themeNomme")).toString() == QStringLiteral("tableau"); },
                            QStringLiteral("themeNomme = tableau")));
    ASSERT_TRUE(attendreQue([] { return c().historique().contains(QStringLiteral("✓ Thème Tableau noir")); },
                            QStringLiteral("the history line")));
    const QStringList h = c().historique();
    EXPECT_EQ(h.mid(h.indexOf(QStringLiteral("✓ Thème Tableau noir")) + 1, 1),
              QStringList{QStringLiteral("✕ Fond introuvable : tableau-accorde.png")})
        << h.mid(0, 6).join(u'\n').toStdString();
    ASSERT_TRUE(ecranOu([&](const QImage &e) { return sol(e).isValid() && ecart(sol(e), nuit) > 24; },
                        QStringLiteral("the canvas on the theme's ground")));
    photo(QStringLiteral("Themes-tableau-sans-fond"));

    etape(QStringLiteral("the same order with its wallpaper there"));
    ecrireFond(fonds() + QStringLiteral("tableau-accorde.png"), QColor(255, 0, 255));
    c().ctl({QStringLiteral("commande"), QStringLiteral("passe au thème Tableau noir")});
    ASSERT_TRUE(ecranOu([](const QImage &e) { return pixels(e, magenta) > moitie; }, QStringLiteral("the theme's wallpaper")));
    EXPECT_EQ(c().historique().first(), QStringLiteral("✓ Thème Tableau noir"));
    EXPECT_EQ(c().historique().count(QStringLiteral("✕ Fond introuvable : tableau-accorde.png")), 1);
    photo(QStringLiteral("Themes-tableau"));
}

TEST_F(Themes, EpopeeAndNuitFromTheMenuComeBackAtTheNextStart)
{
    ecrireFond(fonds() + QStringLiteral("epopee.png"), QColor(255, 130, 0));

    choisirTheme(1, QStringLiteral("Épopée (RPG)"));
    ASSERT_TRUE(ecranOu([](const QImage &e) { return pixels(e, orange) > moitie; }, QStringLiteral("the epic wallpaper")));
    EXPECT_EQ(c().reglage(QStringLiteral("themeRPG")), QJsonValue(true));
    photo(QStringLiteral("Themes-epopee"));

    relancer();
    ASSERT_TRUE(ecranOu([](const QImage &e) { return pixels(e, orange) > moitie; }, QStringLiteral("the epic theme back")));
    photo(QStringLiteral("Themes-epopee-relance"));

    choisirTheme(0, QStringLiteral("Nuit électrique"));
    // Back to the wallpaper from before, under the night palette; the named theme is forgotten.
    ASSERT_TRUE(ecranOu([](const QImage &e) { return pixels(e, magenta) > moitie; }, QStringLiteral("the wallpaper from before")));
    ASSERT_TRUE(attendreQue([] { return c().reglage(QStringLiteral("themeRPG")) == QJsonValue(false); },
                            QStringLiteral("themeRPG off")));
    EXPECT_TRUE(c().reglage(QStringLiteral("themeNomme")).isUndefined());
    photo(QStringLiteral("Themes-nuit-menu"));

    relancer();
    ASSERT_TRUE(ecranOu([](const QImage &e) { return pixels(e, magenta) > moitie; },
                        QStringLiteral("the night theme back, as it was left")));
    EXPECT_EQ(c().reglage(QStringLiteral("themeRPG")), QJsonValue(false));
    photo(QStringLiteral("Themes-nuit-relance"));
}

// An ambiance with a theme of its own put on over the epic theme, then left: the epic theme
// shows again, wallpaper and all.
TEST_F(Themes, LeavingAnAmbiancePutOnOverEpopeeBringsEpopeeBack)
{
    ecrireFond(fonds() + QStringLiteral("chasse-accorde.png"), QColor(0, 200, 60));
    const auto vert = [](const QColor &c) { return c.green() > 90 && c.red() < 40 && c.blue() < 60; };
    choisirTheme(1, QStringLiteral("Épopée (RPG)"));
    ASSERT_TRUE(ecranOu([](const QImage &e) { return pixels(e, orange) > moitie; }, QStringLiteral("the epic wallpaper")));

    etape(QStringLiteral("« mets l'ambiance nuit »: its theme in place of the epic one"));
    c().ctl({QStringLiteral("commande"), QString::fromUtf8("mets l'ambiance nuit")});
    ASSERT_TRUE(ecranOu([&](const QImage &e) { return pixels(e, vert) > moitie; }, QStringLiteral("the ambiance's wallpaper")));
    EXPECT_EQ(c().reglage(QStringLiteral("themeRPG")), QJsonValue(false));
    photo(QStringLiteral("Themes-ambiance-sur-epopee"));

    etape(QStringLiteral("« reviens à la normale »: the epic theme back"));
    c().ctl({QStringLiteral("commande"), QString::fromUtf8("reviens à la normale")});
    ASSERT_TRUE(ecranOu([](const QImage &e) { return pixels(e, orange) > moitie; },
                        QStringLiteral("the epic wallpaper back")));
    EXPECT_TRUE(attendreQue([] { return c().reglage(QStringLiteral("themeRPG")) == QJsonValue(true); },
                            QStringLiteral("themeRPG on again")));
    EXPECT_TRUE(c().reglage(QStringLiteral("ambianceCourante")).isUndefined());
    photo(QStringLiteral("Themes-epopee-revenue"));
}

} // namespace
