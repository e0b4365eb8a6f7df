#include "cards/Palette.h"
#include "kit/door/PorteControle.h"
#include "platform/UserDefaults.h"
#include "support/Attente.h"
#include "support/ServeurX.h"
#include "support/ServeurTmux.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// The real cockpit on an X server of its own, driven with xdotool and looked at through
// screenshots of the display.
class PaletteBoutEnBout : public ::testing::Test {
protected:
    void SetUp() override
    {
        xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xvfb.isEmpty() || xdotool.isEmpty())
            GTEST_SKIP() << "Xvfb and xdotool are installed by scripts/install-deps";
        ASSERT_TRUE(etat.isValid() && maison.isValid() && outils.isValid());
        UserDefaults::ouvrir()->remove(QStringLiteral("appeaux.recents"));
        UserDefaults::ouvrir()->remove(QStringLiteral("zenMode"));
        QFile::remove(PorteControle::cheminEndpoint());

        // A fake claude where the tool is looked for; it notes its start and stays.
        QDir(maison.path()).mkpath(QStringLiteral(".local/bin"));
        journal = maison.filePath(QStringLiteral("agent.log"));
        ecrireScript(maison.filePath(QStringLiteral(".local/bin/claude")),
                     "#!/bin/sh\necho demarre \"$@\" >> '" + journal.toUtf8() + "'\nexec sleep 600\n");
        // Every tmux of the cockpit reaches the test's own server.
        ecrireScript(outils.filePath(QStringLiteral("tmux")),
                     "#!/bin/sh\nexec /usr/bin/tmux -L " + tmux.socket.toUtf8() + " \"$@\"\n");
        // A session left by a previous run.
        tmux.tmux({QStringLiteral("new"), QStringLiteral("-d"), QStringLiteral("-s"), QStringLiteral("harlune-claude")});

        const QString affichage = wxtest::demarrerXvfb(serveur, xvfb, QStringLiteral("1440x900x24"));
        ASSERT_FALSE(affichage.isEmpty());
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), affichage);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("WX_SUPPORT_DIR"), etat.path());
        env.insert(QStringLiteral("HOME"), maison.path());
        env.insert(QStringLiteral("PATH"), outils.path() + u':' + env.value(QStringLiteral("PATH")));
        // The interface in French: the phrases remembered are the French ones.
        env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("fr"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("fr_FR.UTF-8"));
    }
    void TearDown() override
    {
        if (cockpit.state() != QProcess::NotRunning) {
            cockpit.terminate();
            cockpit.waitForFinished(20000);
        }
        if (serveur.state() != QProcess::NotRunning) {
            serveur.terminate();
            serveur.waitForFinished(20000);
        }
        UserDefaults::ouvrir()->remove(QStringLiteral("appeaux.recents"));
        UserDefaults::ouvrir()->remove(QStringLiteral("zenMode"));
    }

    static void ecrireScript(const QString &chemin, const QByteArray &texte)
    {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texte);
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }

    void lancer()
    {
        QFile::remove(PorteControle::cheminEndpoint());
        cockpit.setProcessEnvironment(env);
        cockpit.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        cockpit.start(wxtest::builtProgram(QStringLiteral("wexmoor")), {});
        ASSERT_TRUE(cockpit.waitForStarted());
        ASSERT_TRUE(wxtest::attendre([] { return PorteControle::lireEndpoint().has_value(); }, 30000));
        xdo({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
             QStringLiteral("Harlune"), QStringLiteral("windowactivate"), QStringLiteral("--sync")});
    }
    void arreter()
    {
        cockpit.terminate();
        ASSERT_TRUE(cockpit.waitForFinished(20000));
    }

    void xdo(const QStringList &arguments)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(xdotool, arguments);
        ASSERT_TRUE(p.waitForFinished(20000));
    }
    void touche(const QString &nom) { xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), nom}); }
    void taper(const QString &texte) { xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), texte}); }

    QImage ecran(const QString &nom)
    {
        const QString dossier = wxtest::buildDir() + QStringLiteral("/artefacts");
        QDir().mkpath(dossier);
        const QString fichier = dossier + QStringLiteral("/palette-") + nom + QStringLiteral(".png");
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(wxtest::builtProgram(QStringLiteral("capture-ecran")), {fichier});
        p.waitForFinished(20000);
        return QImage(fichier).convertToFormat(QImage::Format_RGB32);
    }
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
    QStringList sessionsTmux() const
    {
        return tmux.tmux({QStringLiteral("ls"), QStringLiteral("-F"), QStringLiteral("#S")}).split(u'\n', Qt::SkipEmptyParts);
    }

    QString xvfb, xdotool, journal;
    QTemporaryDir etat, maison, outils;
    wxtest::ServeurTmux tmux;
    QProcess serveur, cockpit;
    QProcessEnvironment env;
    QImage derniere;
};

TEST_F(PaletteBoutEnBout, WelcomePaletteGuideAndZenOnTheRealCockpit)
{
    lancer();
    // The welcome card, left and centred vertically: the name, the tagline and the line about
    // the session left running. Once it closes, the survivors' card shows a little to its right,
    // so only the welcome's left edge is read.
    const int x0 = 100, x1 = 235, y0 = 200, y1 = 700;
    ASSERT_TRUE(jusqua("accueil", [&](const QImage &i) { return bandesDeTexte(i, x0, x1, y0, y1) == 3; }))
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
    ASSERT_TRUE(wxtest::attendre([&] {
        QFile f(journal);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("demarre");
    }, 20000));
    EXPECT_EQ(UserDefaults::ouvrir()->value(QStringLiteral("appeaux.recents")).toStringList().value(0),
              QStringLiteral("Ouvrir un agent Claude Code"));
    QString nouvelle;
    for (const QString &s : sessionsTmux())
        if (s != QStringLiteral("harlune-claude"))
            nouvelle = s;
    QProcess ctl;
    ctl.start(wxtest::builtProgram(QStringLiteral("harlunectl")), {QStringLiteral("etat"), QStringLiteral("--json")});
    ASSERT_TRUE(ctl.waitForFinished(20000));
    const QByteArray sortie = ctl.readAllStandardOutput();
    EXPECT_TRUE(sortie.contains(nouvelle.toUtf8())) << sortie.constData();
    ecran("terminal-ouvert");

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
    ASSERT_TRUE(jusqua("zen", zen, 5000));
    EXPECT_EQ(UserDefaults::ouvrir()->value(QStringLiteral("zenMode")).toBool(), true);
    arreter();
    lancer();
    touche(QStringLiteral("Escape"));
    EXPECT_TRUE(jusqua("zen-relance", zen, 15000));
}

} // namespace
