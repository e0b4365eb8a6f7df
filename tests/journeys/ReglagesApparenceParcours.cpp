#include "journeys/Parcours.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>

#include <cmath>

// The appearance page as a user meets it: the theme cards show their wallpapers (a corrupt one
// leaves its card plain), a size pill makes the next terminal draw larger while the open one
// keeps its size, and a theme asked for in words with the window open recolours the window at
// once and moves the featured card there.
namespace {

// The wallpapers made here: two themes' pictures, one unreadable, Tableau noir's left missing.
constexpr QRgb magenta = 0xffff00ff;
const char *const fondMagenta = "crepuscule-accorde.png";
const char *const fondCorrompu = "neon-accorde.png";

bool proche(QColor a, QColor b, int ecart = 40)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= ecart;
}

class ReglagesApparence : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            const QString fonds = k.maison + QStringLiteral("/brelvo/Wallpapers/");
            QDir().mkpath(fonds);
            QImage image(3840, 2160, QImage::Format_RGB32);
            image.fill(QColor(magenta));
            image.save(fonds + QString::fromUtf8(fondMagenta), "PNG");
            QFile corrompu(fonds + QString::fromUtf8(fondCorrompu));
            if (corrompu.open(QIODevice::WriteOnly))
                corrompu.write("\x89PNG\r\n\x1a\n tronque");
        });
    }

    // The page, right of the sidebar.
    static QRect page(const QRect &f) { return f.adjusted(190, 0, 0, 0); }

    // How many pixels of `zone` are near `teinte`, one in four looked at.
    static int pixels(const QImage &ecran, const QRect &zone, QColor teinte, int ecart = 40)
    {
        int n = 0;
        const QRect z = zone.intersected(ecran.rect());
        for (int y = z.top(); y < z.bottom(); y += 2)
            for (int x = z.left(); x < z.right(); x += 2)
                n += proche(ecran.pixelColor(x, y), teinte, ecart);
        return n;
    }

    // The settings window, opened on the appearance page by Ctrl+, and where it lies.
    QRect ouvrirApparence() { return ouvrirReglagesSur(4, s_id); }

    // The size pill selected now: a patch of the accent of about 34 × 30 points (patches are
    // found by cells of 6 pixels).
    static QList<QRect> pilules(const QImage &ecran, const QRect &zone, QColor accent)
    {
        QList<QRect> trouvees;
        for (const QRect &t : taches(ecran, zone, [&](QRgb p) { return proche(QColor(p), accent, 30); }, 200))
            if (t.width() >= 30 && t.width() <= 46 && t.height() >= 26 && t.height() <= 42)
                trouvees << t;
        return trouvees;
    }

    // The size of a terminal's tmux pane, columns × rows.
    QSize pane(const QString &nom)
    {
        const QStringList l = c().tmux({QStringLiteral("display"), QStringLiteral("-p"), QStringLiteral("-t"), tmuxDe(nom),
                                        QStringLiteral("#{pane_width} #{pane_height}")})
                                  .trimmed()
                                  .split(u' ');
        return l.size() == 2 ? QSize(l[0].toInt(), l[1].toInt()) : QSize();
    }

    // Where the Crépuscule card's magenta band begins on the page; -1 when it is not seen.
    static int hautDuMagenta(const QImage &ecran)
    {
        const auto l = taches(ecran, page(s_cadre), [](QRgb p) { return proche(QColor(p), QColor(magenta)); }, 2000);
        return l.isEmpty() ? -1 : l.first().top();
    }

    static inline QString s_id;
    static inline QRect s_cadre;
};

TEST_F(ReglagesApparence, TheThemeCardsShowTheirWallpapersAndACorruptOneLeavesItsCardPlain)
{
    passerAccueil();
    etape(QStringLiteral("Ctrl+, then Apparence in the sidebar"));
    s_cadre = ouvrirApparence();
    ASSERT_FALSE(s_cadre.isEmpty());
    // The Crépuscule card's band wears its magenta wallpaper, made small off the GUI thread.
    ASSERT_TRUE(attendreQue([&] { return pixels(photo(QStringLiteral("attente")), page(s_cadre), QColor(magenta)) > 2000; },
                            QStringLiteral("the magenta thumbnail on the Crépuscule card")));
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the appearance page drawn")));
    photo(QStringLiteral("ReglagesApparence-page"));
    EXPECT_EQ(c().historique().filter(QStringLiteral("Fond")).size(), 0) << "the page said something of a wallpaper";
}

TEST_F(ReglagesApparence, ALargerSizeDrawsTheNextTerminalLargerAndTheOpenOneKeepsItsOwn)
{
    ASSERT_FALSE(s_cadre.isEmpty());
    etape(QStringLiteral("an agent opened at the normal size"));
    ASSERT_EQ(c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")}).code, 0);
    const QString premier = premierAgentPret(QStringLiteral("the first agent ready"));
    ASSERT_FALSE(premier.isEmpty());

    etape(QStringLiteral("down the page to the size pills"));
    c().xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), s_id});
    const QColor accent(63, 167, 181);
    QList<QRect> vues;
    ASSERT_TRUE(attendreQue(
        [&] {
            c().xdo({QStringLiteral("mousemove"), QString::number(s_cadre.center().x() + 100),
                     QString::number(s_cadre.center().y()), QStringLiteral("click"), QStringLiteral("5")});
            vues = pilules(photo(QStringLiteral("attente")), page(s_cadre), accent);
            return vues.size() == 1 && vues.first().bottom() < s_cadre.bottom() - 20;
        },
        QStringLiteral("the Normale pill in view")));
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the page at rest")));
    vues = pilules(photo(QStringLiteral("attente")), page(s_cadre), accent);
    ASSERT_EQ(vues.size(), 1);
    const QRect normale = vues.first();
    photo(QStringLiteral("ReglagesApparence-police"));

    etape(QStringLiteral("the Grande pill, 13 points"));
    cliquer(normale.center().x() + 36, normale.center().y());
    ASSERT_TRUE(attendreQue(
        [&] {
            const auto l = pilules(photo(QStringLiteral("attente")), page(s_cadre), accent);
            return l.size() == 1 && std::abs(l.first().left() - (normale.left() + 36)) <= 6;
        },
        QStringLiteral("the Grande pill selected")));
    ASSERT_TRUE(attendreQue([] { return c().reglage(QStringLiteral("terminal.police")).toDouble() == 13; },
                            QStringLiteral("terminal.police = 13")));
    photo(QStringLiteral("ReglagesApparence-police-13"));

    etape(QStringLiteral("a second agent, opened after the choice"));
    QStringList connus;
    for (const auto &[n, s] : agents())
        connus << n;
    ASSERT_EQ(c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")}).code, 0);
    const QString second = nouvelAgent(connus);
    ASSERT_FALSE(second.isEmpty());
    // Side by side in tiles of one size: the later one holds fewer cells, by the ratio of the faces.
    QSize a, b;
    const double rapport = 11.5 / 13;
    const bool vu = attendreQue(
        [&] {
            a = pane(premier);
            b = pane(second);
            return a.isValid() && b.isValid() && std::abs(double(b.width()) / a.width() - rapport) < 0.06 &&
                   std::abs(double(b.height()) / a.height() - rapport) < 0.08;
        },
        QStringLiteral("the second terminal drawn at 13 points, the first at 11.5"));
    EXPECT_TRUE(vu) << a.width() << "×" << a.height() << " then " << b.width() << "×" << b.height();
    photo(QStringLiteral("ReglagesApparence-terminaux"));

    etape(QStringLiteral("the end of the page: the face row and the canvas settings"));
    c().xdo({QStringLiteral("mousemove"), QString::number(s_cadre.center().x() + 100), QString::number(s_cadre.center().y()),
             QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("20"), QStringLiteral("5")});
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the end of the page at rest")));
    photo(QStringLiteral("ReglagesApparence-bas"));
}

TEST_F(ReglagesApparence, ATypedThemeRecoloursTheOpenWindowAndMovesTheFeaturedCard)
{
    ASSERT_FALSE(s_cadre.isEmpty());
    etape(QStringLiteral("the top of the page, as the window shows it"));
    c().xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), s_id});
    for (int i = 0; i < 4; ++i)
        c().xdo({QStringLiteral("mousemove"), QString::number(s_cadre.center().x() + 100),
                 QString::number(s_cadre.center().y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                 QStringLiteral("20"), QStringLiteral("4")});
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the page back at its top")));
    const QImage avant = photo(QStringLiteral("ReglagesApparence-avant-theme"));
    // The sidebar's ground, where nothing is written.
    const QPoint fondBarre(s_cadre.x() + 20, s_cadre.bottom() - 20);
    const QColor barreAvant = avant.pixelColor(fondBarre);
    const int hautMagenta = hautDuMagenta(avant);
    ASSERT_GE(hautMagenta, 0) << "no Crépuscule card at the top of the page";

    etape(QStringLiteral("« passe au thème Tableau noir », its wallpaper missing"));
    c().ctl({QStringLiteral("commande"), QStringLiteral("passe au thème Tableau noir")});
    ASSERT_TRUE(attendreQue([] { return c().reglage(QStringLiteral("themeNomme")).toString() == QStringLiteral("tableau"); },
                            QStringLiteral("themeNomme = tableau")));
    ASSERT_TRUE(attendreQue([] { return c().historique().contains(QStringLiteral("✓ Thème Tableau noir")); },
                            QStringLiteral("the history line")));
    const QStringList h = c().historique();
    EXPECT_EQ(h.mid(h.indexOf(QStringLiteral("✓ Thème Tableau noir")) + 1, 1),
              QStringList{QStringLiteral("✕ Fond introuvable : tableau-accorde.png")})
        << h.mid(0, 6).join(u'\n').toStdString();
    EXPECT_TRUE(attendreDessin(avant, QRect(260, 845, 600, 30), QStringLiteral("the toast in the console")));
    ASSERT_TRUE(attendreQue([&] { return !proche(photo(QStringLiteral("attente")).pixelColor(fondBarre), barreAvant, 12); },
                            QStringLiteral("the settings window recoloured")));
    // « À l'affiche »: the featured card comes in above the grids, 148 points of band and its bar.
    EXPECT_TRUE(attendreQue([&] { return hautDuMagenta(photo(QStringLiteral("attente"))) > hautMagenta + 180; },
                            QStringLiteral("the featured card above the grids")));
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the page redrawn")));
    photo(QStringLiteral("ReglagesApparence-tableau"));
}

TEST_F(ReglagesApparence, ALightThemeLightensTheWindowAndAClickedCardPutsItsThemeOn)
{
    ASSERT_FALSE(s_cadre.isEmpty());
    const QPoint fondBarre(s_cadre.x() + 20, s_cadre.bottom() - 20);
    etape(QStringLiteral("« passe au thème Volerie »"));
    c().ctl({QStringLiteral("commande"), QStringLiteral("passe au thème Volerie")});
    ASSERT_TRUE(attendreQue([] { return c().reglage(QStringLiteral("themeNomme")).toString() == QStringLiteral("volerie"); },
                            QStringLiteral("themeNomme = volerie")));
    ASSERT_TRUE(attendreQue([&] { return photo(QStringLiteral("attente")).pixelColor(fondBarre).lightness() > 180; },
                            QStringLiteral("the settings window in the light palette")));
    // The first terminal, left of the settings window, takes the theme's light ground.
    const QPoint terminal(s_cadre.x() / 2, s_cadre.center().y());
    EXPECT_TRUE(attendreQue([&] { return photo(QStringLiteral("attente")).pixelColor(terminal).lightness() > 180; },
                            QStringLiteral("the open terminal on the light ground")));
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the light page drawn")));
    const QImage clair = photo(QStringLiteral("ReglagesApparence-volerie"));

    etape(QStringLiteral("a click on the Crépuscule card"));
    const int haut = hautDuMagenta(clair);
    ASSERT_GE(haut, 0) << "no Crépuscule card on the page";
    const auto bandes = taches(clair, page(s_cadre), [](QRgb p) { return proche(QColor(p), QColor(magenta)); }, 2000);
    cliquer(bandes.first().center().x(), bandes.first().center().y());
    ASSERT_TRUE(attendreQue([] { return c().reglage(QStringLiteral("themeNomme")).toString() == QStringLiteral("crepuscule"); },
                            QStringLiteral("themeNomme = crepuscule")));
    ASSERT_TRUE(attendreQue([] { return c().historique().value(0) == QStringLiteral("✓ Thème Crépuscule"); },
                            QStringLiteral("the history line of Crépuscule")));
    // Its wallpaper is there: nothing said of a missing file.
    EXPECT_FALSE(c().historique().contains(QStringLiteral("✕ Fond introuvable : crepuscule-accorde.png")));
    ASSERT_TRUE(attendreQue([&] { return photo(QStringLiteral("attente")).pixelColor(fondBarre).lightness() < 80; },
                            QStringLiteral("the settings window dark again")));
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the page redrawn")));
    photo(QStringLiteral("ReglagesApparence-crepuscule"));
}

} // namespace
