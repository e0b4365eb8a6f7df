#include "journeys/Parcours.h"

#include "support/LigneEcoute.h"
#include "support/PulsePrive.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

// A French user (AZERTY, right Alt is AltGr) who chose right Alt as the voice-command key types
// « @ { } » with AltGr in a terminal and in the console: nothing is heard, shown or sent. Held
// alone, the key still talks. Put back to its default, the command goes to the Menu key, which
// the voice page names with the reason, and which talks too — with the terminal in front, which
// the Menu key then never reaches. The layout changed to US while the cockpit runs, the default
// key is right Alt again, and Menu is the terminal's once more.
namespace {

// X keycodes as a PC keyboard sends them: right Alt (AltGr), Menu; on AZERTY, AltGr with à, '
// and = types @, { and }.
const QString toucheAltGrX = QStringLiteral("108");
const QString toucheMenuX = QStringLiteral("135");
const QStringList touchesArobaseAccolades{QStringLiteral("19"), QStringLiteral("13"), QStringLiteral("21")};

class ToucheAltGr : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_pulse = std::make_unique<wxtest::PulsePrive>();
        s_sonPret = s_pulse->demarrer();
        s_frappes = std::make_unique<QTemporaryDir>();
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            s_pulse->brancher(k.env);
            // English: the push-to-talk road then goes through the English recogniser.
            k.env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en_US"));
            k.env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
            // The user chose right Alt for the voice command, as the cockpit once gave it.
            const QString reglages = k.maison + QStringLiteral("/.config/Wexmoor/Wexmoor.json");
            QJsonObject valeurs = QJsonDocument::fromJson(wxtest::lireFichier(reglages)).object();
            valeurs.insert(QStringLiteral("toucheVoix.commande"), QStringLiteral("61:524288"));
            wxtest::ecrireFichier(reglages, QJsonDocument(valeurs).toJson());
            // Another application: a terminal whose typing lands in a file. It is on the display
            // before the layout changes (a display with no client left goes back to its first layout).
            QProcessEnvironment x = QProcessEnvironment::systemEnvironment();
            x.insert(QStringLiteral("DISPLAY"), k.affichage);
            s_xterm = std::make_unique<QProcess>();
            s_xterm->setProcessEnvironment(x);
            s_xterm->start(QStringLiteral("xterm"),
                           {QStringLiteral("-geometry"), QStringLiteral("60x8+0+0"), QStringLiteral("-e"),
                            QStringLiteral("sh"), QStringLiteral("-c"),
                            QStringLiteral("stty -icanon; exec cat > '%1'").arg(tapes())});
            k.xdo({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--class"),
                   QStringLiteral("xterm")});
            QProcess setxkbmap;
            setxkbmap.setProcessEnvironment(x);
            setxkbmap.start(QStringLiteral("setxkbmap"), {QStringLiteral("fr")});
            s_dispositionFr = setxkbmap.waitForFinished(20000) && setxkbmap.exitCode() == 0;
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        if (s_xterm) {
            s_xterm->kill();
            s_xterm->waitForFinished();
            s_xterm.reset();
        }
        s_pulse.reset();
        s_frappes.reset();
    }
    static QString tapes() { return s_frappes->path() + QStringLiteral("/xterm.txt"); }

    // The console's prompt line, where the listening status and the words heard show in red.
    wxtest::RougeDeLigne ligneRouge() { return rougeDeLaConsole(QStringLiteral("ToucheAltGr-ligne")); }
    // « @ { } » typed as a user types them: AltGr held, each key 60 ms after the one before.
    static QStringList accordsAltGr()
    {
        return QStringList{
                   QStringLiteral("keydown"), QStringLiteral("--delay"), QStringLiteral("60"), toucheAltGrX,
                   QStringLiteral("key"),     QStringLiteral("--delay"), QStringLiteral("60")} +
               touchesArobaseAccolades + QStringList{QStringLiteral("keyup"), toucheAltGrX};
    }
    // Nothing of the voice for a good second after the chords (a start would come 150 ms after
    // AltGr): no red in the console's line at any look, no capture in the journal.
    void rienEntendu(int avant, const QString &ou)
    {
        QElapsedTimer t;
        t.start();
        int rouge = 0;
        attendreQue(
            [&] {
                rouge = std::max(rouge, ligneRouge().pixels);
                return t.elapsed() >= 1500;
            },
            ou);
        EXPECT_LE(rouge, 20) << ou.toStdString() << ": the listening status showed";
        EXPECT_EQ(capturesVoix(), avant) << ou.toStdString() << ": a capture started";
    }
    // Holds `touche` alone, says « open claude », lets go once the words show: a claude opens.
    // With `terminalDevant` the key is held with the xterm in front.
    void tenirEtDireOpenClaude(const QString &touche, const QString &prefixe, bool terminalDevant = false)
    {
        const auto tenir = [&](const QString &sens) {
            if (terminalDevant)
                c().xdo({QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("xterm"),
                         QStringLiteral("windowfocus"), QStringLiteral("--sync"), sens, touche});
            else
                c().touches({sens, touche});
        };
        QTemporaryDir sons;
        const QString ordre = wxtest::phraseWav(sons.path(), QStringLiteral("ordre"),
                                                QStringLiteral("en-us+klatt"), QStringLiteral("open claude"));
        ASSERT_FALSE(ordre.isEmpty()) << "espeak-ng and sox make the spoken order";
        const int avant = capturesVoix();
        const int agentsAvant = int(agents().size());
        tenir(QStringLiteral("keydown"));
        int ecoute = 0;
        ASSERT_TRUE(attendreQue([&] { return capturesVoix() > avant; },
                                QStringLiteral("the voice journal's new capture")));
        ASSERT_TRUE(attendreQue([&] { return (ecoute = ligneRouge().pixels) > 20; },
                                QStringLiteral("the listening status in the console's line")));
        photo(prefixe + QStringLiteral("-ecoute"));
        ASSERT_TRUE(s_pulse->direDansMicro(ordre));
        const bool entendu =
            attendreOrdreEntendu(QStringLiteral("ToucheAltGr-ligne"), ecoute, QStringLiteral("open claude"));
        tenir(QStringLiteral("keyup"));
        ASSERT_TRUE(entendu) << "voice journal: " << journalVoixLocale().right(1500).toStdString()
                             << "\nhistory: "
                             << c().historique().mid(0, 4).join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(attendreQue([&] { return int(agents().size()) > agentsAvant; },
                                QStringLiteral("a claude opened by the spoken order"), 30000))
            << c().historique().mid(0, 4).join(QStringLiteral(" | ")).toStdString()
            << "\nvoice journal: " << journalVoixLocale().right(1500).toStdString();
        photo(prefixe + QStringLiteral("-claude"));
    }

    static inline std::unique_ptr<wxtest::PulsePrive> s_pulse;
    static inline std::unique_ptr<QTemporaryDir> s_frappes;
    static inline std::unique_ptr<QProcess> s_xterm;
    static inline bool s_sonPret = false;
    static inline bool s_dispositionFr = false;
};

TEST_F(ToucheAltGr, AltGrChordsTypedInATerminalStartNothing)
{
    ASSERT_TRUE(s_sonPret) << s_pulse->erreur().toStdString();
    ASSERT_TRUE(s_dispositionFr) << "setxkbmap fr on the journey's display";
    passerAccueil();
    // A capture could only start once the recogniser is ready: the chords are typed after.
    etape(QStringLiteral("the English recogniser ready"));
    ASSERT_TRUE(reconnaisseurAnglaisPret());

    etape(QStringLiteral("« @ { } » typed with AltGr in the terminal"));
    const int avant = capturesVoix();
    c().xdo(QStringList{QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("xterm"),
                        QStringLiteral("windowfocus"), QStringLiteral("--sync")} +
            accordsAltGr());
    ASSERT_TRUE(attendreQue([&] { return wxtest::lireFichier(tapes()) == "@{}"; },
                            QStringLiteral("« @{} » in the terminal")))
        << wxtest::lireFichier(tapes()).toStdString();
    rienEntendu(avant, QStringLiteral("typing in the terminal"));
    photo(QStringLiteral("ToucheAltGr-terminal"));
}

TEST_F(ToucheAltGr, AltGrChordsTypedInTheConsoleStartNothing)
{
    etape(QStringLiteral("« @ { } » typed with AltGr in the console, then Return"));
    const int avant = capturesVoix();
    cliquer(560, 860);
    c().touches(accordsAltGr());
    rienEntendu(avant, QStringLiteral("typing in the console"));
    photo(QStringLiteral("ToucheAltGr-console"));
    touches(QStringLiteral("Return"));
    EXPECT_TRUE(attendreQue([&] { return c().historique().join(u'\n').contains(QStringLiteral("@{}")); },
                            QStringLiteral("« @{} » sent from the console")))
        << c().historique().mid(0, 4).join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(capturesVoix(), avant);
}

TEST_F(ToucheAltGr, RightAltHeldAloneStillTalks)
{
    etape(QStringLiteral("right Alt (AltGr) held alone, « open claude » said"));
    tenirEtDireOpenClaude(toucheAltGrX, QStringLiteral("ToucheAltGr-altgr"));
}

TEST_F(ToucheAltGr, PutBackToItsDefaultTheCommandIsOnMenuAndTalks)
{
    etape(QStringLiteral("the settings button, the voice page's keys"));
    cliquer(72, 860);
    const QString id = attendreFenetre(titreSettings, QStringLiteral("the settings window shown"));
    ASSERT_FALSE(id.isEmpty());
    const QRect cadre = cadreFenetre(id);
    ASSERT_TRUE(attendreImmobile(cadre, QStringLiteral("the voice page drawn")));
    // The anchors unfold under the group: « Touches » is clicked once its row is drawn in place.
    ASSERT_TRUE(deplierGroupeVoix(cadre));
    const QRect rangeeTouches(cadre.x() + 30, cadre.y() + 95 + 30 * 6 - 10, 120, 20);
    ASSERT_GT(clairs(photo(QStringLiteral("attente")), rangeeTouches), 20) << "the « Touches » anchor listed";
    const QRect hautDePage(cadre.x() + 211, cadre.y(), 600, 120);
    const QImage avantAncre = photo(QStringLiteral("attente"));
    cliquer(rangeeTouches.center().x(), rangeeTouches.center().y());
    ASSERT_TRUE(attendreDessin(avantAncre, hautDePage, QStringLiteral("the keys section brought into view")));
    ASSERT_TRUE(attendreImmobile(cadre, QStringLiteral("the keys section at rest")));
    photo(QStringLiteral("ToucheAltGr-touches-choisie"));

    etape(QStringLiteral("« Rétablir les touches d'origine »"));
    // The button is the light box under the keys' notes, wherever their lines put it: the first
    // run of rows mostly light across its width, taller than a line of text is.
    const QImage ecran = photo(QStringLiteral("ToucheAltGr-avant-retablir"));
    const int gauche = cadre.x() + 211, x = gauche + 60;
    const auto clair = [&](int y) {
        int n = 0;
        for (int i = gauche; i < gauche + 120; ++i)
            n += qGray(ecran.pixel(i, y)) > 200;
        return n > 40; // the button's label leaves more than a third of its rows light
    };
    int haut = -1, milieu = -1;
    for (int y = cadre.y() + 180; y < std::min(ecran.height(), cadre.y() + 500) && milieu < 0; ++y) {
        if (!clair(y))
            haut = -1;
        else if (haut < 0)
            haut = y;
        else if (y - haut >= 12)
            milieu = haut + 6;
    }
    ASSERT_GE(milieu, 0) << "no « Rétablir les touches d'origine » button right of x = " << gauche
                         << " in the window at " << cadre.x() << ", " << cadre.y();
    cliquer(x, milieu);
    ASSERT_TRUE(
        attendreQue([&] { return c().reglage(QStringLiteral("toucheVoix.commande")).toString().isEmpty(); },
                    QStringLiteral("the chosen key forgotten")))
        << c().reglage(QStringLiteral("toucheVoix.commande")).toString().toStdString();
    ASSERT_TRUE(attendreImmobile(cadre, QStringLiteral("the keys section redrawn")));
    photo(QStringLiteral("ToucheAltGr-touches-menu"));

    etape(QStringLiteral("AltGr chords in the terminal, then the Menu key held alone"));
    const int avant = capturesVoix();
    c().xdo(QStringList{QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("xterm"),
                        QStringLiteral("windowfocus"), QStringLiteral("--sync")} +
            accordsAltGr());
    rienEntendu(avant, QStringLiteral("AltGr, no longer the command's key"));
    tenirEtDireOpenClaude(toucheMenuX, QStringLiteral("ToucheAltGr-menu"));
}

} // namespace

namespace {

// What the display's layout is now, as setxkbmap reports it.
QString dispositionDe(const QString &affichage)
{
    QProcessEnvironment x = QProcessEnvironment::systemEnvironment();
    x.insert(QStringLiteral("DISPLAY"), affichage);
    QProcess p;
    p.setProcessEnvironment(x);
    p.start(QStringLiteral("setxkbmap"), {QStringLiteral("-query")});
    if (!p.waitForFinished(20000))
        return {};
    for (const QString &l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (l.startsWith(QStringLiteral("layout:")))
            return l.mid(7).trimmed();
    return {};
}

bool poserDisposition(const QString &affichage, const QString &disposition)
{
    QProcessEnvironment x = QProcessEnvironment::systemEnvironment();
    x.insert(QStringLiteral("DISPLAY"), affichage);
    QProcess p;
    p.setProcessEnvironment(x);
    p.start(QStringLiteral("setxkbmap"), {disposition});
    return p.waitForFinished(20000) && p.exitCode() == 0 && dispositionDe(affichage) == disposition;
}

} // namespace

// The Menu key, the command key on this AZERTY layout, held with the terminal in front: the
// terminal is typed nothing (Menu would type ESC [ 2 9 ~ in an xterm), the cockpit hears it.
TEST_F(ToucheAltGr, MenuHeldWithTheTerminalInFrontReachesOnlyTheCockpit)
{
    ASSERT_EQ(dispositionDe(c().affichage), QStringLiteral("fr")) << "the French layout held on the display";
    ASSERT_TRUE(c().reglage(QStringLiteral("toucheVoix.commande")).toString().isEmpty())
        << "Menu is the default key";
    etape(QStringLiteral("the terminal in front, Menu held while « open claude » is said"));
    const QByteArray avant = wxtest::lireFichier(tapes());
    tenirEtDireOpenClaude(toucheMenuX, QStringLiteral("ToucheAltGr-menu-xterm"), true);
    // Something the terminal is sure to be typed, so that what came before it has arrived too.
    c().xdo({QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("xterm"),
             QStringLiteral("windowfocus"), QStringLiteral("--sync"), QStringLiteral("type"),
             QStringLiteral("z")});
    ASSERT_TRUE(attendreQue([&] { return wxtest::lireFichier(tapes()).endsWith('z'); },
                            QStringLiteral("« z » in the terminal")));
    EXPECT_EQ(wxtest::lireFichier(tapes()), avant + "z") << "the terminal was typed the Menu key";
}

// The layout changed while the cockpit runs: on a US layout right Alt is no AltGr, so the
// default command key goes back to it, and Menu, no longer taken, reaches the terminal again.
TEST_F(ToucheAltGr, ALayoutChangeWhileRunningMovesTheDefaultKey)
{
    etape(QStringLiteral("setxkbmap us while the cockpit runs"));
    ASSERT_TRUE(poserDisposition(c().affichage, QStringLiteral("us")))
        << dispositionDe(c().affichage).toStdString();
    // Once right Alt talks the cockpit has read the new layout.
    etape(QStringLiteral("right Alt held alone with the terminal in front, « open claude » said"));
    tenirEtDireOpenClaude(toucheAltGrX, QStringLiteral("ToucheAltGr-us-altdroit"), true);
    // The voice page, still open, names the key in force.
    photo(QStringLiteral("ToucheAltGr-us-touches"));
    etape(QStringLiteral("Menu pressed in the terminal: it is the terminal's again"));
    const QByteArray avant = wxtest::lireFichier(tapes());
    c().xdo({QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("xterm"),
             QStringLiteral("windowfocus"), QStringLiteral("--sync"), QStringLiteral("key"), toucheMenuX});
    EXPECT_TRUE(attendreQue([&] { return wxtest::lireFichier(tapes()) == avant + "\x1b[29~"; },
                            QStringLiteral("the Menu key typed in the terminal")))
        << wxtest::lireFichier(tapes()).mid(avant.size()).toStdString();
    // The journey's display goes back to the French layout for whatever runs after.
    EXPECT_TRUE(poserDisposition(c().affichage, QStringLiteral("fr")));
}
