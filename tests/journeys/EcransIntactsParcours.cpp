#include "journeys/ParcoursReels.h"
#include "support/Attente.h"
#include "support/OutilsReels.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

// A user with a plain shell and the real gemini switches the interface language and the
// theme: every screen keeps its lines whole (the door reads them whole too), and the shell
// doing nothing is never said to work. In the light « Aurore — clair » theme gemini's answer
// can be read on its cream card, and once gemini has ended, its last words survive a change to
// a theme whose wider face leaves fewer columns. Text selected in the shell's card can be pasted elsewhere
// with the middle button. Last, a codex whose user declared an MCP server of their own named « harlune »
// starts all the same, and finds the door.
namespace {

using wxtest::TourModele;

constexpr auto ligneShell = "bonjour-apres-langue-0123456789-abcdefghijklmnopqrstuvwxyz";
constexpr auto reponseGemini = "Voici une reponse que tout le monde peut lire sans peine.";
const QRect titresTraduits(62, 0, 258, 26);

class EcransIntacts : public wxtest::ParcoursReels {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            s_depot = k.maison + QStringLiteral("/atelier");
            wxtest::depotGit(s_depot, {{QStringLiteral("lisez.txt"), "avant\n"}});
            demarrerModeles(k, {TourModele::parle({}, QString::fromLatin1(reponseGemini))});
            wxtest::OutilsReels::preparer(k, *s_modeles, wxtest::Accueil::pret, {s_depot});
        });
    }

    QStringList noms()
    {
        QStringList l;
        for (const auto &[n, t] : agents())
            l << n;
        return l;
    }

    // The screen as the door reads it from the cockpit's own screen model.
    QString lu(const QString &nom) { return c().ctl({QStringLiteral("lire_terminal"), nom}); }

    // The words tesseract reads in `zone` of the screen now, upper-cased on one line.
    QString ocr(const QRect &zone, const QString &nom)
    {
        const QImage ecran = photo(nom);
        if (ecran.isNull())
            return {};
        return lireImage(
                   ecran.copy(zone).scaled(zone.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                   {QStringLiteral("-l"), QStringLiteral("eng+fra"), QStringLiteral("--psm"),
                    QStringLiteral("11")})
            .simplified()
            .toUpper();
    }

    // Where tesseract reads a word holding `mot` (upper-cased) on the screen now; null when
    // it reads none.
    QRect ouEst(const QString &mot)
    {
        const QImage ecran = photo(QStringLiteral("attente"));
        if (ecran.isNull())
            return {};
        const QString tsv =
            lireImage(ecran.scaled(ecran.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                      {QStringLiteral("--psm"), QStringLiteral("11"), QStringLiteral("tsv")});
        for (const QString &ligne : tsv.split(u'\n')) {
            const QStringList champs = ligne.split(u'\t');
            if (champs.size() >= 12 && champs[11].toUpper().contains(mot))
                return QRect(champs[6].toInt() / 2, champs[7].toInt() / 2, champs[8].toInt() / 2,
                             champs[9].toInt() / 2);
        }
        return {};
    }

    // A slash command typed into a tool's pane as keys, Return pressed once the tool shows
    // `vu` (its own completion of the command), until `fait` holds. A tool that draws its whole
    // screen again as it settles may drop what was typed before: it is typed again then, and
    // Return pressed again on what it still shows.
    bool commandeOutil(const QString &nom, const QString &commande, const QString &vu,
                       const std::function<bool()> &fait)
    {
        for (int essai = 0; essai < 3; ++essai) {
            if (!ecranDe(nom).contains(vu))
                c().tmux({QStringLiteral("send-keys"), QStringLiteral("-t"), tmuxDe(nom),
                          QStringLiteral("-l"), commande});
            if (!wxtest::attendre([&] { return ecranDe(nom).contains(vu); }, 10000))
                continue;
            c().tmux(
                {QStringLiteral("send-keys"), QStringLiteral("-t"), tmuxDe(nom), QStringLiteral("Enter")});
            if (wxtest::attendre(fait, 15000))
                return true;
        }
        ADD_FAILURE() << commande.toStdString() << " never took in " << nom.toStdString() << ":\n"
                      << ecranDe(nom).toStdString();
        return false;
    }

    // For `ms`: the shell's screen, as the door reads it, keeps the echoed line whole and the
    // door never says the idle shell works. What went wrong, empty when nothing did.
    QString shellIntact(int ms)
    {
        QElapsedTimer t;
        t.start();
        QString faute;
        do {
            const QString ecran = lu(s_shell);
            if (ecran.count(QLatin1String(ligneShell)) < 2)
                return QStringLiteral("the screen lost its line: ") + ecran.left(400);
            const QString activite = activiteDe(s_shell);
            if (activite == QLatin1String("travaille"))
                return QStringLiteral("the idle shell said to work");
            QTest::qWait(150);
        } while (t.elapsed() < ms);
        return {};
    }

    static inline QString s_depot, s_shell, s_gemini;
};

TEST_F(EcransIntacts, AShellKeepsItsWholeLinesAndItsRestWhenTheLanguageChanges)
{
    passerAccueil();
    etape(QStringLiteral("a plain shell opened by the palette: Ctrl+K, « Ouvrir un terminal »"));
    const QStringList avant = noms();
    ASSERT_TRUE(paletteAvec(QStringLiteral("Ouvrir un terminal"), QRect(250, 500, 740, 330)));
    photo(QStringLiteral("EcransIntacts-palette"));
    // Its first row, at the top of the list over the console.
    cliquer(400, 541);
    ASSERT_TRUE(attendreQue(
        [&] {
            for (const auto &[n, t] : agents())
                if (!avant.contains(n))
                    s_shell = n;
            return !s_shell.isEmpty() && lu(s_shell).contains(u'#');
        },
        QStringLiteral("the shell's prompt")));

    etape(QStringLiteral("a long line echoed, typed in the shell's card"));
    cliquer(700, 400);
    taper(QStringLiteral("echo ") + QLatin1String(ligneShell));
    touches(QStringLiteral("Return"));
    ASSERT_TRUE(attendreQue([&] { return lu(s_shell).count(QLatin1String(ligneShell)) == 2; },
                            QStringLiteral("the line and its echo on the screen the door reads")))
        << lu(s_shell).toStdString();
    ASSERT_TRUE(attendreQue([&] { return activiteDe(s_shell) != QLatin1String("travaille"); },
                            QStringLiteral("the shell at rest")));
    photo(QStringLiteral("EcransIntacts-shell"));

    ASSERT_TRUE(langueParLeMenu(2, QStringLiteral("English"), titresTraduits));
    EXPECT_EQ(shellIntact(4000).toStdString(), "") << "after Langue ▸ English";
    photo(QStringLiteral("EcransIntacts-english"));
    ASSERT_TRUE(langueParLeMenu(1, QStringLiteral("Français"), titresTraduits));
    EXPECT_EQ(shellIntact(4000).toStdString(), "") << "after Langue ▸ Français";
    photo(QStringLiteral("EcransIntacts-francais"));
}

// Selecting with the mouse, as on any Linux desktop: the text goes to the X primary selection,
// which the middle button pastes in another program.
TEST_F(EcransIntacts, TextSelectedInATerminalCardIsThePrimarySelection)
{
    ASSERT_FALSE(s_shell.isEmpty());
    etape(QStringLiteral("another program owns the primary selection"));
    c().lancer(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("printf ancien | xclip -selection primary >/dev/null 2>&1")});
    const auto primaire = [] {
        return c().lancer(QStringLiteral("xclip"),
                          {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("primary")});
    };
    ASSERT_TRUE(attendreQue([&] { return primaire() == QLatin1String("ancien"); },
                            QStringLiteral("« ancien » in the primary selection")));

    etape(QStringLiteral("the echoed line found on the shell's card and dragged over"));
    const QRect mot = ouEst(QStringLiteral("BONJOUR-APRES"));
    ASSERT_FALSE(mot.isNull()) << "the shell's line was not seen on screen";
    const int y = mot.center().y();
    c().xdo({QStringLiteral("mousemove"), QString::number(mot.left() + 2), QString::number(y),
             QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.1"),
             QStringLiteral("mousemove"), QString::number((mot.left() + mot.right()) / 2), QString::number(y),
             QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("mousemove"),
             QString::number(mot.right() - 2), QString::number(y), QStringLiteral("sleep"),
             QStringLiteral("0.1"), QStringLiteral("mouseup"), QStringLiteral("1")});
    photo(QStringLiteral("EcransIntacts-selection"));
    QString lue;
    EXPECT_TRUE(attendreQue(
        [&] {
            lue = primaire();
            return lue.contains(QStringLiteral("bonjour-apres-langue"));
        },
        QStringLiteral("the selected text in the primary selection"), 8000))
        << lue.toStdString();
}

TEST_F(EcransIntacts, GeminisAnswerReadsOnALightThemeAndItsLastWordsOutliveAThemeChange)
{
    ASSERT_FALSE(s_shell.isEmpty());
    etape(QStringLiteral("the real gemini opened through the door, beside the shell"));
    s_gemini = ouvrirParLaPorte(QStringLiteral("gemini"),
                                QStringLiteral("Type your message or @path/to/file"), {}, 45000);
    ASSERT_FALSE(s_gemini.isEmpty());
    ASSERT_TRUE(attendreQue([&] { return activiteDe(s_gemini) == QLatin1String("idle"); },
                            QStringLiteral("gemini at rest"), 30000));

    etape(QStringLiteral("« passe au thème Aurore », the light one"));
    c().ctl({QStringLiteral("commande"), QStringLiteral("passe au thème Aurore")});
    ASSERT_TRUE(attendreQue(
        [] { return c().reglage(QStringLiteral("themeNomme")).toString() == QLatin1String("aurore"); },
        QStringLiteral("themeNomme = aurore")));
    EXPECT_EQ(shellIntact(2000).toStdString(), "") << "after the theme change";

    etape(QStringLiteral("a question to gemini, its answer on the cream card"));
    c().appel({QStringLiteral("souffler"), QStringLiteral("Dis-moi une phrase lisible."),
               QStringLiteral("--agent"), s_gemini});
    ASSERT_TRUE(attendreQue([&] { return lu(s_gemini).contains(QLatin1String(reponseGemini)); },
                            QStringLiteral("gemini's answer on its screen"), 60000))
        << lu(s_gemini).toStdString();
    ASSERT_TRUE(attendreQue([&] { return activiteDe(s_gemini) == QLatin1String("idle"); },
                            QStringLiteral("gemini at rest after its answer"), 30000));
    QString vu;
    EXPECT_TRUE(attendreQue(
        [&] {
            vu = ocr(QRect(0, 40, 1440, 780), QStringLiteral("EcransIntacts-aurore-gemini"));
            return vu.contains(QStringLiteral("TOUT LE MONDE PEUT LIRE"));
        },
        QStringLiteral("gemini's answer read on its card"), 20000))
        << vu.toStdString();

    // A tool that has ended cannot draw its screen again: whatever happens to its card, the
    // screen it left is all there is.
    etape(QStringLiteral("« passe au thème Encre », gemini ended by /quit, then Aurore and Encre again"));
    c().ctl({QStringLiteral("commande"), QStringLiteral("passe au thème Encre")});
    ASSERT_TRUE(attendreQue(
        [] { return c().reglage(QStringLiteral("themeNomme")).toString() == QLatin1String("encre"); },
        QStringLiteral("themeNomme = encre")));
    ASSERT_TRUE(commandeOutil(s_gemini, QStringLiteral("/quit"), QStringLiteral("/quit"),
                              [&] { return activiteDe(s_gemini) == QLatin1String("mort"); }));
    const QString adieu = QStringLiteral("Agent powering down. Goodbye!");
    ASSERT_TRUE(lu(s_gemini).contains(adieu)) << lu(s_gemini).toStdString();
    const QString dernier = lu(s_gemini);
    for (const auto &[theme, code] : {std::pair{QStringLiteral("Aurore"), QStringLiteral("aurore")},
                                      std::pair{QStringLiteral("Encre"), QStringLiteral("encre")}}) {
        c().ctl({QStringLiteral("commande"), QStringLiteral("passe au thème ") + theme});
        ASSERT_TRUE(attendreQue([&] { return c().reglage(QStringLiteral("themeNomme")).toString() == code; },
                                QStringLiteral("themeNomme = ") + code));
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 2500) {
            const QString maintenant = lu(s_gemini);
            ASSERT_TRUE(maintenant.contains(adieu)) << "after the theme " << theme.toStdString() << ":\n"
                                                    << maintenant.toStdString();
            ASSERT_EQ(maintenant.toStdString(), dernier.toStdString()) << theme.toStdString();
            QTest::qWait(150);
        }
        EXPECT_EQ(shellIntact(500).toStdString(), "") << theme.toStdString();
        photo(QStringLiteral("EcransIntacts-gemini-fini-") + code);
    }

    // A language switch makes every card again, the ended tool's too.
    for (const auto &[rang, langue] :
         {std::pair{2, QStringLiteral("English")}, std::pair{1, QStringLiteral("Français")}}) {
        ASSERT_TRUE(langueParLeMenu(rang, langue, titresTraduits));
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 2500) {
            const QString maintenant = lu(s_gemini);
            ASSERT_EQ(maintenant.toStdString(), dernier.toStdString())
                << "after Langue ▸ " << langue.toStdString();
            QTest::qWait(150);
        }
    }
    photo(QStringLiteral("EcransIntacts-gemini-fini-langues"));
}

// A user who declared an MCP server of their own under the name « harlune » in codex's
// config.toml: codex starts all the same, that file stays as the user wrote it, and codex lists
// the door's server beside the user's.
TEST_F(EcransIntacts, CodexStartsBesideAHarluneServerOfItsUsersOwn)
{
    etape(QStringLiteral("[mcp_servers.harlune] with a url in ~/.codex/config.toml"));
    const QString config = c().maison + QStringLiteral("/.codex/config.toml");
    wxtest::ecrireFichier(config, wxtest::lireFichier(config) +
                                      "\n[mcp_servers.harlune]\nurl = \"http://127.0.0.1:9/mcp\"\n");

    etape(QStringLiteral("codex opened through the door"));
    const QString codex =
        ouvrirParLaPorte(QStringLiteral("codex"), QStringLiteral("Ask Codex to do anything"), {}, 45000);
    ASSERT_FALSE(codex.isEmpty()) << "codex did not start";
    ASSERT_TRUE(attendreQue([&] { return activiteDe(codex) == QLatin1String("idle"); },
                            QStringLiteral("codex at rest"), 30000))
        << ecranDe(codex).toStdString();
    // codex notes things of its own there; the user's server stays as they wrote it.
    EXPECT_TRUE(
        wxtest::lireFichier(config).contains("[mcp_servers.harlune]\nurl = \"http://127.0.0.1:9/mcp\"\n"))
        << wxtest::lireFichier(config).constData();

    etape(QStringLiteral("« /mcp » typed to codex: its servers and their tools"));
    EXPECT_TRUE(commandeOutil(codex, QStringLiteral("/mcp"), QStringLiteral("list MCP tools"),
                              [&] { return ecranDe(codex).contains(QStringLiteral("MCP Tools")); }));
    // The door's server listed with its tools: codex says "connected", or "unknown" before it
    // has looked again.
    static const QRegularExpression porte(QStringLiteral("harlune-porte: \\w+ \\([1-9][0-9]* tools\\)"));
    EXPECT_TRUE(attendreQue([&] { return porte.match(ecranDe(codex)).hasMatch(); },
                            QStringLiteral("the door's server and its tools in codex's list"), 20000))
        << ecranDe(codex).toStdString();
    photo(QStringLiteral("EcransIntacts-codex-mcp"));
}

} // namespace
