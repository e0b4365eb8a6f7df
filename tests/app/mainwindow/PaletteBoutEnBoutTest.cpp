#include "cards/Palette.h"
#include "support/Attente.h"
#include "support/CockpitHorsEcran.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// The real cockpit on an X server of its own, driven with xdotool and looked at through
// screenshots of the display.
class PaletteBoutEnBout : public wxtest::CockpitHorsEcran {
protected:
    void SetUp() override
    {
        CockpitHorsEcran::SetUp();
        installerAgents({"claude"});
        // A session left by a previous run.
        tmux({QStringLiteral("new"), QStringLiteral("-d"), QStringLiteral("-s"), QStringLiteral("harlune-claude")});
        // The interface in French: the phrases remembered are the French ones.
        env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("fr"));
        surEcranX();
    }

    void lancer()
    {
        demarrer();
        xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), fenetre()});
    }

    void touche(const QString &nom) { xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), nom}); }
    void taper(const QString &texte) { xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), texte}); }

    QImage ecran(const QString &nom) { return photo(QStringLiteral("palette-") + nom + QStringLiteral(".png")); }
    // Polls the screen until the condition holds on a screenshot; the last one is kept.
    bool jusqua(const QString &nom, const std::function<bool(const QImage &)> &condition, int ms = 15000)
    {
        return wxtest::attendre(
            [&] {
                derniere = ecran(nom);
                return !derniere.isNull() && condition(derniere);
            },
            ms);
    }

    static int luminance(QRgb c) { return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000; }
    // Bands of rows holding light text between x0 and x1.
    static int bandesDeTexte(const QImage &img, int x0, int x1, int y0, int y1, int seuil = 110)
    {
        // A line of text is rows with light pixels, gaps of up to 5 rows inside it.
        int bandes = 0;
        int vides = 1000;
        for (int y = y0; y < y1; ++y) {
            int clairs = 0;
            for (int x = x0; x < x1; ++x)
                clairs += luminance(img.pixel(x, y)) > seuil;
            if (clairs >= 3) {
                if (vides > 5)
                    ++bandes;
                vides = 0;
            } else {
                ++vides;
            }
        }
        return bandes;
    }
    // Lines of text in the console's column, list included.
    // Lines of the console column, below the survivors' card (it fades in with the world after the
    // welcome closes, so counting its lines would race with that fade).
    static int lignesConsole(const QImage &img)
    {
        return bandesDeTexte(img, img.width() / 2 - 330, img.width() / 2 + 330, img.height() * 62 / 100, img.height() - 8);
    }
    QImage derniere;
};

TEST_F(PaletteBoutEnBout, WelcomePaletteGuideAndZenOnTheRealCockpit)
{
    lancer();
    // The welcome card, left and centred vertically: the name, the tagline, the row of ways to
    // start and the line about the session left running. Once it closes, the survivors' card shows a little to its right,
    // so only the welcome's left edge is read.
    const int x0 = 100, x1 = 235, y0 = 200, y1 = 700;
    ASSERT_TRUE(jusqua("accueil", [&](const QImage &i) { return bandesDeTexte(i, x0, x1, y0, y1) == 4; }))
        << bandesDeTexte(derniere, x0, x1, y0, y1);
    touche(QStringLiteral("Escape"));
    ASSERT_TRUE(jusqua("accueil-ferme", [&](const QImage &i) { return bandesDeTexte(i, x0, x1, y0, y1) == 0; }));
    const int repos = lignesConsole(derniere);

    // Ctrl+K unfolds the list above the field: up to 20 rows and the shortcut table.
    touche(QStringLiteral("ctrl+k"));
    ASSERT_TRUE(jusqua("palette", [&](const QImage &i) { return lignesConsole(i) > repos + 8; }));
    // The list grows in: its size is read once two screenshots in a row agree.
    int ouverte = lignesConsole(derniere);
    ASSERT_TRUE(jusqua("palette", [&](const QImage &i) {
        const int n = lignesConsole(i);
        return std::exchange(ouverte, n) == n;
    }));
    taper(QStringLiteral("claude"));
    // Two rows, claude's terminal and its headless card, each a title and a detail (the focused
    // field's outline counts as a line too).
    ASSERT_TRUE(jusqua("palette-claude", [&](const QImage &i) {
        const int n = lignesConsole(i);
        return n >= repos + 4 && n <= repos + 7 && n < ouverte - 4;
    }))
        << lignesConsole(derniere) << " / " << repos;
    const QImage avant = derniere;
    // Up from the field reaches the last row (claude headless), once more the claude terminal.
    touche(QStringLiteral("Up"));
    touche(QStringLiteral("Up"));
    // The highlighted row takes the accent's tint.
    const QColor accent = Palette::couleur(Palette::Couleur::orchestrator);
    ASSERT_TRUE(jusqua("palette-surligne", [&](const QImage &i) {
        int teintes = 0;
        for (int y = i.height() / 2; y < i.height() - 60; ++y)
            for (int x = i.width() / 2 - 300; x < i.width() / 2 + 300; x += 3) {
                const QColor a(avant.pixel(x, y)), b(i.pixel(x, y));
                const auto ecart = [&](const QColor &c) {
                    return std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green()) +
                           std::abs(c.blue() - accent.blue());
                };
                teintes += ecart(b) + 12 < ecart(a);
            }
        return teintes > 200;
    }));
    touche(QStringLiteral("Return"));
    ASSERT_TRUE(wxtest::attendre([&] { return sessionsTmux().size() == 2; }, 20000)) << sessionsTmux().join(u',').toStdString();
    // The agent started.
    ASSERT_TRUE(wxtest::attendre([&] { return !QDir(journal).entryList({QStringLiteral("*.jsonl")}, QDir::Files).isEmpty(); },
                                 20000));
    EXPECT_TRUE(wxtest::attendre([&] { return reglage(QStringLiteral("appeaux.recents")).isArray(); }, 10000));
    EXPECT_EQ(reglage(QStringLiteral("appeaux.recents")).toArray().at(0).toString(),
              QStringLiteral("Ouvrir un agent Claude Code"));
    QString nouvelle;
    for (const QString &s : sessionsTmux())
        if (s != QStringLiteral("harlune-claude"))
            nouvelle = s;
    const QString sortie = ctl({QStringLiteral("etat"), QStringLiteral("--json")});
    EXPECT_TRUE(sortie.contains(nouvelle)) << sortie.toStdString();
    ecran("terminal-ouvert");

    // The survivors' card stands above the windows, over the guide's list to come: set aside
    // with its « Plus tard ».
    cliquer(QPoint(513, 345));
    ASSERT_TRUE(jusqua("survivants-de-cote", [&](const QImage &i) { return bandesDeTexte(i, 260, 540, 360, 520) == 0; }));

    // "/aide" opens the guide over a veil; Ctrl+/ closes it. The new terminal may hold the
    // keyboard: Ctrl+Shift+Escape gives it back to the cockpit (elsewhere it cancels nothing).
    touche(QStringLiteral("ctrl+shift+Escape"));
    touche(QStringLiteral("ctrl+k"));
    taper(QStringLiteral("/aide"));
    touche(QStringLiteral("Return"));
    const auto liste = [](const QImage &i) {
        return bandesDeTexte(i, i.width() / 2 - 420, i.width() / 2 - 110, 250, 690, 90);
    };
    ASSERT_TRUE(jusqua("guide", [&](const QImage &i) { return liste(i) >= 6; })) << "the sheets' list";
    taper(QStringLiteral("ouvrir un agent"));
    ASSERT_TRUE(jusqua("guide-filtre", [&](const QImage &i) { return liste(i) > 0 && liste(i) <= 3; }))
        << liste(derniere);
    // "Poser dans la barre", the last block of the sheet, in the accent: the command lands in
    // the console's field.
    const QColor accent2 = Palette::couleur(Palette::Couleur::orchestrator);
    const auto accentue = [&](QRgb p) {
        const QColor c(p);
        return std::abs(c.red() - accent2.red()) + std::abs(c.green() - accent2.green()) +
                   std::abs(c.blue() - accent2.blue()) < 60;
    };
    QPoint bouton;
    for (int y = 150; y < 740; ++y)
        for (int x = derniere.width() / 2 - 80; x < derniere.width() / 2 + 380; ++x)
            if (accentue(derniere.pixel(x, y))) {
                bouton = QPoint(x + 30, y);
                break;
            }
    ASSERT_FALSE(bouton.isNull());
    const auto champ = [](const QImage &i) {
        return bandesDeTexte(i, i.width() / 2 - 330, i.width() / 2 + 200, i.height() - 60, i.height() - 12, 170);
    };
    EXPECT_EQ(champ(derniere), 0);
    xdo({QStringLiteral("mousemove"), QString::number(bouton.x()), QString::number(bouton.y()), QStringLiteral("click"),
         QStringLiteral("1")});
    ASSERT_TRUE(jusqua("guide-pose", [&](const QImage &i) { return liste(i) == 0 && champ(i) == 1; }));
    touche(QStringLiteral("ctrl+a"));
    touche(QStringLiteral("BackSpace"));
    touche(QStringLiteral("ctrl+slash"));
    ASSERT_TRUE(jusqua("guide-raccourci", [&](const QImage &i) { return liste(i) >= 6; }));
    touche(QStringLiteral("ctrl+slash"));
    ASSERT_TRUE(jusqua("guide-ferme", [&](const QImage &i) { return liste(i) < 3; }));

    // Zen mode from the palette: the background turns to its zen colour, and stays so.
    touche(QStringLiteral("ctrl+k"));
    taper(QStringLiteral("mode zen"));
    touche(QStringLiteral("Up"));
    touche(QStringLiteral("Return"));
    const auto zen = [](const QImage &i) {
        // Above the terminal window, right of the survivors card.
        const QColor c(i.pixel(i.width() - 440, 40));
        return std::abs(c.red() - 246) <= 3 && std::abs(c.green() - 246) <= 3 && std::abs(c.blue() - 243) <= 3;
    };
    ASSERT_TRUE(jusqua("zen", zen));
    EXPECT_TRUE(wxtest::attendre([&] { return reglage(QStringLiteral("zenMode")).toBool(); }, 10000));
    ASSERT_TRUE(arreter());
    lancer();
    touche(QStringLiteral("Escape"));
    EXPECT_TRUE(jusqua("zen-relance", zen, 15000));
}

} // namespace
