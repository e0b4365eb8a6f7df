#include "cards/Palette.h"
#include "support/Attente.h"
#include "support/CockpitHorsEcran.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every byte the fake agent read, in order.
QString luParLAgent(const QString &journal)
{
    QString lu;
    for (const QByteArray &ligne : lire(journal).split('\n'))
        lu += QJsonDocument::fromJson(ligne).object().value(QStringLiteral("octets")).toString();
    return lu;
}

// A pixel of the focused card's gaze border: the claude tint (the accent) at 0.9 over the night.
bool duLiseret(QRgb p)
{
    const QColor a = Palette::couleur(Palette::Couleur::orchestrator);
    return std::abs(qRed(p) - a.red() * 0.9) + std::abs(qGreen(p) - a.green() * 0.9) +
               std::abs(qBlue(p) - a.blue() * 0.9) < 45;
}

// The focused card's gaze border.
QRect cadreDuLiseret(const QImage &image)
{
    QRect cadre;
    for (int y = 40; y < image.height() - 110; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (duLiseret(image.pixel(x, y)))
                cadre |= QRect(x, y, 1, 1);
    return cadre;
}

// The same border found by its long lines only, so that the marks drawn in the same tint
// (the tool's glyph in every header) do not stretch it.
QRect cadreDuRegard(const QImage &image)
{
    QList<int> lignes(image.height()), colonnes(image.width());
    for (int y = 40; y < image.height() - 90; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (duLiseret(image.pixel(x, y))) {
                ++lignes[y];
                ++colonnes[x];
            }
    int haut = -1, bas = -1, gauche = -1, droite = -1;
    for (int y = 0; y < image.height(); ++y)
        if (lignes[y] > 200) {
            haut = haut < 0 ? y : haut;
            bas = y;
        }
    for (int x = 0; x < image.width(); ++x)
        if (colonnes[x] > 150) {
            gauche = gauche < 0 ? x : gauche;
            droite = x;
        }
    return haut < 0 || gauche < 0 ? QRect() : QRect(QPoint(gauche, haut), QPoint(droite, bas));
}

// A terminal holding the keyboard draws its cursor as a filled block, one without it as an
// outline: a light, grey block of a cell's size (about 8 × 17 pixels, 6 × 14 at least once
// smoothed) inside the focused card's frame; the strokes of the letters are thinner.
bool curseurPleinAuRegard(const QImage &image)
{
    const QRect corps = cadreDuRegard(image).adjusted(2, 30, -2, -2);
    if (corps.width() < 100 || corps.height() < 100)
        return false;
    const auto clair = [](QRgb p) {
        return qGray(p) > 140 && std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) < 40;
    };
    // Per column, the light pixels running down to this row.
    QList<int> colonne(corps.width(), 0);
    for (int y = corps.top(); y <= corps.bottom(); ++y) {
        int cote = 0;
        for (int x = 0; x < corps.width(); ++x) {
            colonne[x] = clair(image.pixel(corps.left() + x, y)) ? colonne[x] + 1 : 0;
            cote = colonne[x] >= 14 ? cote + 1 : 0;
            if (cote >= 6)
                return true;
        }
    }
    return false;
}

// Light pixels (text) in a band of the screen.
int clairs(const QImage &image, const QRect &bande)
{
    int n = 0;
    for (int y = std::max(0, bande.top()); y <= std::min(image.height() - 1, bande.bottom()); ++y)
        for (int x = std::max(0, bande.left()); x <= std::min(image.width() - 1, bande.right()); ++x)
            n += qGray(image.pixel(x, y)) > 150;
    return n;
}

// A card header's band: a dark blue-grey, lighter than the night behind the cards and bluer
// than a terminal's body.
bool bandeEntete(QRgb p)
{
    return qBlue(p) - qRed(p) >= 8 && qBlue(p) >= 28 && qBlue(p) <= 60 && qRed(p) <= 35;
}

// The terminal's body under a header: nearly black, darker than the aviary's panel, whose lit
// row has a header's hue.
bool corpsTerminal(QRgb p)
{
    return std::max({qRed(p), qGreen(p), qBlue(p)}) < 20;
}

// The right edge of the rightmost card header, the console, minimap and aviary left aside; -1
// with none.
int bordDroitDesEntetes(const QImage &image, int depuis = 40)
{
    int droite = -1;
    // Left of x = 24 stands the drawing bar's tab, of a header's colour over the dark canvas.
    for (int y = depuis; y < image.height() - 150; ++y)
        for (int x = image.width() - 1; x > std::max(droite, 23); --x)
            if (bandeEntete(image.pixel(x, y)) && corpsTerminal(image.pixel(x, std::min(y + 60, image.height() - 1)))) {
                droite = x;
                break;
            }
    return droite;
}

// Pure red pixels: the preview of the pasted image.
int rouges(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            n += qRed(p) > 150 && qGreen(p) < 70 && qBlue(p) < 70;
        }
    return n;
}

// An 8 × 8 red PNG.
QByteArray pngRouge()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "PNG");
    return octets;
}

// The real cockpit under Xvfb at 1440 × 900 in French, with the fake agent as `claude` and a
// tmux server of its own; keys and clicks go through xdotool, the screen through the capture
// program of the tests.
class CarteTerminalBoutEnBout : public wxtest::CockpitHorsEcran {
protected:
    void SetUp() override
    {
        CockpitHorsEcran::SetUp();
        installerAgents({"claude"});
        env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("fr"));
        surEcranX();
        if (IsSkipped())
            return;
        demarrer();
        // Past the welcome.
        ctl({QStringLiteral("commande"), QStringLiteral("remets les fenêtres")});
    }

    int sessions() { return int(sessionsTmux().size()); }
    QImage ecran() { return photo(QStringLiteral("cartes-ecran.png")); }
    // Waits for the focused card's terminal to hold the keyboard, as its cursor shows: a
    // Ctrl+Shift key pressed before is the canvas's, and the card, seeing the user act in
    // the meantime, leaves the keyboard where it is.
    bool clavierAuTerminal()
    {
        const bool tenu = wxtest::attendre([&] { return curseurPleinAuRegard(ecran()); }, 20000);
        if (!tenu)
            ecran().save(artefacts() + QStringLiteral("/cartes-clavier-attendu.png"));
        return tenu;
    }
    // Opens one terminal by Ctrl+T, then more by Ctrl+Shift+T (the terminal holds the
    // keyboard); gives the first one's journal.
    QString ouvrirTerminaux(int n)
    {
        touches({QStringLiteral("key"), QStringLiteral("ctrl+t")});
        if (!wxtest::attendre([&] { return sessions() == 1; }, 20000))
            return {};
        QString premier;
        wxtest::attendre(
            [&] {
                const QStringList f = QDir(journal).entryList({QStringLiteral("*.jsonl")}, QDir::Files);
                premier = f.isEmpty() ? QString() : journal + u'/' + f.first();
                return !premier.isEmpty();
            },
            20000);
        for (int i = 2; i <= n; ++i) {
            if (!clavierAuTerminal())
                return {};
            touches({QStringLiteral("key"), QStringLiteral("ctrl+shift+t")});
            if (!wxtest::attendre([&] { return sessions() == i; }, 20000))
                return {};
        }
        return premier;
    }
};

// The real cockpit under Xvfb: Ctrl+T opens a terminal whose card shows its header (mark and
// call sign) over the live terminal, and typing reaches that agent with no click; with three
// cards, the door's "ranger" lays them out in columns, the session keeps that plan, and an
// empty "ranger" goes back to the automatic plan.
TEST_F(CarteTerminalBoutEnBout, CardsShowTheirLiveTerminalAndTheDoorArrangesThem)
{
    touches({QStringLiteral("key"), QStringLiteral("ctrl+t")});
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            return sessions() == 1;
        },
        20000));
    QString journalAgent;
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            const QStringList f = QDir(journal).entryList({QStringLiteral("*.jsonl")}, QDir::Files);
            journalAgent = f.isEmpty() ? QString() : journal + u'/' + f.first();
            return !journalAgent.isEmpty();
        },
        20000));

    // The focused card's border frames it; its header band holds the mark and the call sign,
    // and the live terminal writes the agent's first line just under it (an end panel would
    // be empty there, its words centred far below).
    QImage image;
    QRect cadre;
    const auto carteMontree = [&] {
        image = ecran();
        cadre = image.isNull() ? QRect() : cadreDuLiseret(image);
        return cadre.width() > 300 && cadre.height() > 200 &&
               clairs(image, QRect(cadre.left() + 30, cadre.top() + 6, 200, 22)) > 20 &&
               clairs(image, QRect(cadre.left() + 2, cadre.top() + 34, 240, 40)) > 20;
    };
    const bool montree = wxtest::attendre(carteMontree, 20000);
    image.save(artefacts() + QStringLiteral("/carte-terminal.png"));
    ASSERT_TRUE(montree) << "border " << cadre.width() << "x" << cadre.height();

    // The card took the keyboard as it came: typing reaches the agent.
    touches({QStringLiteral("type"), QStringLiteral("bonjour")});
    EXPECT_TRUE(wxtest::attendre([&] { return luParLAgent(journalAgent).contains(QStringLiteral("bonjour")); }, 10000))
        << luParLAgent(journalAgent).toStdString();

    // Two more: the terminal holds the keyboard, so the cockpit's Ctrl+T is Ctrl+Shift+T.
    for (int n : {2, 3}) {
        ASSERT_TRUE(clavierAuTerminal()) << n;
        touches({QStringLiteral("key"), QStringLiteral("ctrl+shift+t")});
        ASSERT_TRUE(wxtest::attendre([&] { return sessions() == n; }, 20000)) << n;
    }
    QTest::qWait(1500);
    photo(QStringLiteral("cartes-plan-auto.png"));

    EXPECT_EQ(ctl({QStringLiteral("ranger"), QStringLiteral("--plan"), QStringLiteral("colonnes")}),
              QStringLiteral("Rangé — en colonnes."));
    QTest::qWait(1500);
    photo(QStringLiteral("cartes-colonnes.png"));
    // The active scene keeps the plan chosen, no longer automatic.
    const auto planDeLaScene = [&] {
        const QJsonObject session =
            QJsonDocument::fromJson(lire(support() + QStringLiteral("/session.json"))).object();
        for (const QJsonValue &v : session.value(QStringLiteral("scenes")).toArray())
            if (v[QStringLiteral("id")] == session.value(QStringLiteral("sceneActive")))
                return v[QStringLiteral("plan")].toString() + u' ' +
                       (v[QStringLiteral("planAuto")].toBool(true) ? QStringLiteral("auto") : QStringLiteral("choisi"));
        return QString();
    };
    EXPECT_TRUE(wxtest::attendre([&] { return planDeLaScene() == QStringLiteral("colonnes choisi"); }, 10000))
        << planDeLaScene().toStdString();

    // A click into the middle card gives its terminal the keyboard: typing reaches that agent only.
    const QString milieu = journal + QStringLiteral("/term.2.jsonl");
    ASSERT_TRUE(QFile::exists(milieu)) << QDir(journal).entryList().join(u' ').toStdString();
    cliquer(QPoint(720, 450));
    touches({QStringLiteral("type"), QStringLiteral("salut")});
    EXPECT_TRUE(wxtest::attendre([&] { return luParLAgent(milieu).contains(QStringLiteral("salut")); }, 10000))
        << luParLAgent(milieu).toStdString();
    EXPECT_FALSE(luParLAgent(journalAgent).contains(QStringLiteral("salut")));

    EXPECT_EQ(ctl({QStringLiteral("ranger")}), QStringLiteral("Rangement automatique."));
}

} // namespace

namespace {

// Two pictures of the same place alike but for a few pixels (a glow's breath, a blinking cursor).
bool semblables(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return false;
    int differents = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            differents += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))}) > 40;
        }
    return differents * 50 <= a.width() * a.height();
}

bool proche(const QRect &a, const QRect &b)
{
    return std::abs(a.left() - b.left()) <= 4 && std::abs(a.top() - b.top()) <= 4 &&
           std::abs(a.right() - b.right()) <= 4 && std::abs(a.bottom() - b.bottom()) <= 4;
}

// Keyboard and pointer on three cards: Ctrl+Shift+S stages the focused card and leaves the
// stage, Ctrl+Shift+L makes room for the aviary, the header's maximise fills the zone and
// restores it, the call sign is renamed in place (and left alone when the edit is given up or
// refused), a card turned over keeps receiving its agent's output, and the header's close
// ends the terminal while the others close ranks.
TEST_F(CarteTerminalBoutEnBout, TheWindowsAnswerTheKeyboardAndThePointer)
{
    ASSERT_FALSE(ouvrirTerminaux(3).isEmpty());
    QImage image;
    QRect cadre;
    int droite = -1;
    // Waits until the screen shows what is wanted of the focused card's frame and of the
    // rightmost header.
    const auto attendreEcran = [&](const std::function<bool()> &voulu) {
        return wxtest::attendre(
            [&] {
                image = ecran();
                cadre = image.isNull() ? QRect() : cadreDuRegard(image);
                droite = image.isNull() ? -1 : bordDroitDesEntetes(image);
                return voulu();
            },
            20000);
    };
    QRect rangee;
    const auto decrire = [&] {
        image.save(artefacts() + QStringLiteral("/cartes-dernier-ecran.png"));
        return "laid out at " + std::to_string(rangee.left()) + "," + std::to_string(rangee.top()) + " " +
               std::to_string(rangee.width()) + "x" + std::to_string(rangee.height()) + "; frame " + std::to_string(cadre.left()) + "," + std::to_string(cadre.top()) + " " +
               std::to_string(cadre.width()) + "x" + std::to_string(cadre.height()) + ", headers up to " +
               std::to_string(droite);
    };
    // What the screen shows, the same for a third of a second: the layout is still and the
    // working comet (it runs around the border while the agent prints) is gone.
    const auto attendreStable = [&](const std::function<bool()> &voulu) {
        QRect precedent;
        QElapsedTimer pareil;
        pareil.start();
        return attendreEcran([&] {
            // A pixel either way: the gaze border's glow may breathe.
            if (std::abs(cadre.left() - precedent.left()) > 2 || std::abs(cadre.top() - precedent.top()) > 2 ||
                std::abs(cadre.right() - precedent.right()) > 2 || std::abs(cadre.bottom() - precedent.bottom()) > 2)
                pareil.restart();
            precedent = cadre;
            return voulu() && pareil.elapsed() >= 300;
        });
    };
    // A card in its place: two above one, this one, focused, under the first.
    const auto enPlace = [&] { return cadre.width() > 500 && cadre.width() < 800 && cadre.top() > 300 && droite > 1380; };
    // The comet's glow reaches past a card's edge while its agent works: the right edge is
    // taken once every agent is at rest.
    EXPECT_TRUE(wxtest::attendre([&] { return !ctl({QStringLiteral("etat")}).contains(QStringLiteral("travaille")); },
                                 20000))
        << ctl({QStringLiteral("etat")}).toStdString();
    ASSERT_TRUE(attendreStable(enPlace)) << decrire();
    rangee = cadre;
    const int bordPlein = droite;

    // The Stage's key, Ctrl+Shift+S, with the terminal's keyboard given back first: one window
    // full frame, the aviary beside it.
    touches({QStringLiteral("key"), QStringLiteral("ctrl+shift+Escape")});
    touches({QStringLiteral("key"), QStringLiteral("ctrl+shift+s")});
    EXPECT_TRUE(attendreEcran([&] { return cadre.width() > 1000 && cadre.height() > 600 && droite <= cadre.right(); }))
        << decrire();
    image.save(artefacts() + QStringLiteral("/cartes-stage.png"));
    EXPECT_EQ(sessions(), 3) << "the others still run";
    touches({QStringLiteral("key"), QStringLiteral("ctrl+shift+s")});
    // Back among the others (the first layout and this one may share the height a little
    // differently between the rows).
    EXPECT_TRUE(attendreStable(enPlace)) << decrire();
    rangee = cadre;

    // The aviary takes 292 points on the right: the windows are laid out again in what is left.
    touches({QStringLiteral("key"), QStringLiteral("ctrl+shift+l")});
    EXPECT_TRUE(attendreStable([&] { return std::abs(bordPlein - 292 - droite) <= 4; })) << decrire();
    image.save(artefacts() + QStringLiteral("/cartes-voliere.png"));
    touches({QStringLiteral("key"), QStringLiteral("ctrl+shift+l")});
    EXPECT_TRUE(attendreStable([&] { return enPlace() && proche(cadre, rangee); })) << decrire();

    // The header's maximise, left of the pin and the close.
    const auto agrandir = [&] { return QPoint(cadre.right() - 70, cadre.top() + 14); };
    cliquer(agrandir());
    EXPECT_TRUE(attendreStable([&] { return cadre.width() > 1350 && cadre.height() > 650; })) << decrire();
    image.save(artefacts() + QStringLiteral("/carte-agrandie.png"));
    cliquer(agrandir());
    EXPECT_TRUE(attendreStable([&] { return enPlace() && proche(cadre, rangee); })) << decrire();

    // The call sign, renamed in place: the header and the door's report both show it.
    const QString avant = ctl({QStringLiteral("etat")});
    const QRect bandeNom(rangee.left() + 36, rangee.top() + 4, 140, 22);
    const QImage nomAvant = image.copy(bandeNom);
    const QPoint nom(rangee.left() + 60, rangee.top() + 14);
    cliquer(nom);
    touches({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("type"), QStringLiteral("Orion")});
    touches({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(wxtest::attendre([&] { return ctl({QStringLiteral("etat")}).contains(QStringLiteral("Orion")); },
                                 10000))
        << avant.toStdString();
    EXPECT_TRUE(attendreEcran([&] { return image.copy(bandeNom) != nomAvant; }));
    const QString renomme = ctl({QStringLiteral("etat")});
    // Another card's name, the first of the report ("Scène … — Merlin au repos, …").
    const QString autre = renomme.section(QStringLiteral(" — "), 1).section(u' ', 0, 0);
    ASSERT_FALSE(autre.isEmpty());
    ASSERT_NE(autre, QStringLiteral("Orion"));
    struct Cas {
        const char *quoi;
        QString saisie;
        const char *touche;
    };
    const Cas cas[] = {
        {"Escape gives up", QStringLiteral("Zephyr"), "Escape"},
        {"25 characters", QStringLiteral("Abcdefghijklmnopqrstuvwxy"), "Return"},
        {"another session's name", autre, "Return"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        cliquer(nom);
        touches({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("type"), c.saisie});
        touches({QStringLiteral("key"), QString::fromLatin1(c.touche)});
        touches({QStringLiteral("key"), QStringLiteral("Escape")});
        EXPECT_EQ(ctl({QStringLiteral("etat")}), renomme);
    }
    QString toutLu;
    for (const QString &f : QDir(journal).entryList({QStringLiteral("*.jsonl")}, QDir::Files))
        toutLu += luParLAgent(journal + u'/' + f);
    for (const QString &tape : {QStringLiteral("Orion"), QStringLiteral("Zephyr"), QStringLiteral("Abcdefgh")})
        EXPECT_FALSE(toutLu.contains(tape)) << "the name field kept " << tape.toStdString();

    // Turned over, the card keeps its terminal: what the agent writes meanwhile is there when
    // it turns back (a line of full blocks, bright on the screen).
    const QRect corps(rangee.left() + 2, rangee.top() + 34, rangee.width() - 4, 80);
    const int devant = clairs(image, corps);
    // The header's buttons, in front and at rest: a card still turning shows them elsewhere.
    const QRect boutons(rangee.right() - 80, rangee.top() + 4, 66, 22);
    const QImage boutonsDevant = image.copy(boutons);
    EXPECT_EQ(ctl({QStringLiteral("commande"), QStringLiteral("retourne les fenêtres")}),
              QStringLiteral("Lancé — je te préviens sur le canvas."));
    QImage dos;
    EXPECT_TRUE(attendreEcran([&] {
        const QImage avant = dos;
        dos = image.copy(corps);
        return dos == avant && std::abs(clairs(image, corps) - devant) > 100;
    })) << "the back shows: " << devant << " light pixels in front";
    image.save(artefacts() + QStringLiteral("/carte-verso.png"));
    const QString journal3 = journal + QStringLiteral("/term.3.jsonl");
    const qsizetype lu = lire(journal3).size();
    tmux({QStringLiteral("send-keys"), QStringLiteral("-t"), QStringLiteral("harlune-claude-3"),
                  QStringLiteral("-l"), QString(40, QChar(0x2588))});
    ASSERT_TRUE(wxtest::attendre([&] { return lire(journal3).size() > lu; }, 10000));
    EXPECT_EQ(ctl({QStringLiteral("commande"), QStringLiteral("retourne les fenêtres")}),
              QStringLiteral("Lancé — je te préviens sur le canvas."));
    // Clicked while the card still turns back, its close would be elsewhere: the card at rest
    // has its buttons where they were.
    EXPECT_TRUE(attendreEcran(
        [&] { return clairs(image, corps) > devant + 2000 && semblables(image.copy(boutons), boutonsDevant); }))
        << clairs(image, corps) << " against " << devant;
    image.save(artefacts() + QStringLiteral("/carte-retournee-revenue.png"));

    // The header's close ends that terminal; the two others share the zone.
    cliquer(QPoint(rangee.right() - 23, rangee.top() + 14));
    EXPECT_TRUE(wxtest::attendre([&] { return sessions() == 2; }, 10000));
    EXPECT_TRUE(attendreEcran([&] { return bordDroitDesEntetes(image, 200) < 0 && droite > 1380; })) << decrire();
    image.save(artefacts() + QStringLiteral("/cartes-apres-fermeture.png"));

    // The keyboard back to the canvas, Tab focuses a card and gives it to its terminal:
    // typing reaches that one agent.
    touches({QStringLiteral("key"), QStringLiteral("ctrl+shift+Escape")});
    touches({QStringLiteral("key"), QStringLiteral("Tab")});
    touches({QStringLiteral("type"), QStringLiteral("tabulation")});
    const auto recu = [&](const char *id) {
        return luParLAgent(journal + u'/' + QString::fromLatin1(id) + QStringLiteral(".jsonl"))
            .contains(QStringLiteral("tabulation"));
    };
    EXPECT_TRUE(wxtest::attendre([&] { return recu("term.1") || recu("term.2"); }, 10000));
    EXPECT_FALSE(recu("term.1") && recu("term.2"));
}

// A PNG and no text on the clipboard, and the terminal's paste key: the image becomes a file
// of the cockpit's own private folder, its path is typed (bracketed, one space, no Return)
// and the card shows it; copied text pastes as text.
TEST_F(CarteTerminalBoutEnBout, APastedImageReachesTheAgentAsAPrivateFile)
{
    const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
    if (xclip.isEmpty())
        GTEST_SKIP() << "xclip is installed by scripts/install-deps --tests";
    const QString journalAgent = ouvrirTerminaux(1);
    ASSERT_FALSE(journalAgent.isEmpty());
    ASSERT_TRUE(wxtest::attendre([&] { return luParLAgent(journalAgent).isEmpty() && cadreDuLiseret(ecran()).width() > 300; },
                                 20000));

    const auto presser = [&](QProcess &p, const QStringList &arguments) {
        p.setProcessEnvironment(env);
        p.start(xclip, QStringList{QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")} +
                           arguments);
        return p.waitForStarted();
    };
    const auto cibles = [&] {
        return lancer(xclip, {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                              QStringLiteral("-t"), QStringLiteral("TARGETS")});
    };
    const QString png = racine.path() + QStringLiteral("/rouge.png");
    {
        QFile f(png);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pngRouge());
    }
    QProcess image;
    ASSERT_TRUE(presser(image, {QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-i"), png}));
    ASSERT_TRUE(wxtest::attendre([&] { return cibles().contains(QStringLiteral("image/png")); }, 10000));
    touches({QStringLiteral("key"), QStringLiteral("ctrl+shift+v")});

    const QString dossier = execution + QStringLiteral("/wexmoor-becquee");
    QString colle;
    // A fresh claude whose hooks have said nothing takes typed text once its screen has been
    // still for 12 s, which a paste right after the launch may have to wait for.
    EXPECT_TRUE(wxtest::attendre(
        [&] {
            const QStringList f = QDir(dossier).entryList({QStringLiteral("collage-*.png")}, QDir::Files);
            colle = f.isEmpty() ? QString() : dossier + u'/' + f.first();
            return !colle.isEmpty() && luParLAgent(journalAgent).contains(QStringLiteral("\x1b[200~") + colle +
                                                                         QStringLiteral("\x1b[201~ "));
        },
        60000))
        << luParLAgent(journalAgent).toStdString();
    EXPECT_FALSE(luParLAgent(journalAgent).contains(u'\r')) << "typed, not sent";
    EXPECT_EQ(QImage(colle).pixelColor(4, 4), QColor(200, 30, 30));
    EXPECT_EQ(QFile::permissions(dossier) & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                             QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
              QFileDevice::Permissions{});
    QImage ecranColle;
    EXPECT_TRUE(wxtest::attendre([&] { return rouges(ecranColle = ecran()) > 2000; }, 10000)) << "the preview shows";
    ecranColle.save(artefacts() + QStringLiteral("/collage-apercu.png"));
    image.kill();
    image.waitForFinished();

    QProcess texte;
    ASSERT_TRUE(presser(texte, {QStringLiteral("-i")}));
    texte.write("texte colle");
    texte.closeWriteChannel();
    ASSERT_TRUE(wxtest::attendre([&] { return cibles().contains(QStringLiteral("UTF8_STRING")); }, 10000));
    touches({QStringLiteral("key"), QStringLiteral("ctrl+shift+v")});
    EXPECT_TRUE(wxtest::attendre(
        [&] { return luParLAgent(journalAgent).contains(QStringLiteral("\x1b[200~texte colle\x1b[201~")); }, 10000))
        << luParLAgent(journalAgent).toStdString();
    EXPECT_EQ(QDir(dossier).entryList({QStringLiteral("collage-*")}, QDir::Files).size(), 1);
    texte.kill();
    texte.waitForFinished();
}

// The badges of the header's right end (the chat button, then the state badge, before enlarge,
// pin and close) of the one card that fills the canvas, counted by colour.
struct Badges {
    int ambre = 0;  // « TRAVAILLE »
    int accent = 0; // « BESOIN DE VOUS », in the claude tint
};

Badges badges(const QImage &image)
{
    const QColor a = Palette::couleur(Palette::Couleur::orchestrator);
    Badges b;
    for (int y = 64; y < 84 && y < image.height(); ++y)
        for (int x = image.width() - 340; x < image.width() - 40; ++x) {
            const QColor c = image.pixelColor(x, y);
            b.ambre += c.red() > 180 && c.green() > 110 && c.green() < 210 && c.blue() < 100;
            b.accent += std::abs(c.red() - a.red()) + std::abs(c.green() - a.green()) + std::abs(c.blue() - a.blue()) < 60;
        }
    return b;
}

// The state a terminal card's header shows is the one the door reports, at every step of a
// claude session's life: fresh, at rest once its screen has been still, and as its status hooks
// say it works, needs the user and has finished. The session is opened through the door; its
// hooks are the commands the cockpit wrote into its settings file, run as claude runs them.
TEST_F(CarteTerminalBoutEnBout, TheHeaderShowsTheStateTheDoorReports)
{
    ASSERT_EQ(ctl({QStringLiteral("commande"), QStringLiteral("ouvre claude")}),
              QStringLiteral("Lancé — je te préviens sur le canvas."));
    const QString reglagesFichier = support() + QStringLiteral("/statuts/term.1.hooks.json");
    ASSERT_TRUE(wxtest::attendre([&] { return aDemarre(QStringLiteral("term.1")) && QFile::exists(reglagesFichier); }, 20000));
    const QJsonObject reglages = QJsonDocument::fromJson(wxtest::lireFichier(reglagesFichier)).object();

    struct Cas {
        const char *quoi;
        const char *crochet; // the hook event run first, none for the first step
        QString etat;        // what the door says of the agent
        bool ambre, accent;  // the badge the header shows
    };
    const Cas cas[] = {
        // Fresh, it counts as working until its screen has been still for 3 s, which no
        // change of the session marks: the card must notice the time passing by itself.
        {"at rest once still", nullptr, QStringLiteral("au repos"), false, false},
        {"a prompt submitted", "UserPromptSubmit", QStringLiteral("travaille"), true, false},
        {"a notification", "Notification", QStringLiteral("attend une réponse"), false, true},
        {"stopped", "Stop", QStringLiteral("au repos"), false, false},
    };
    int n = 0;
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        if (c.crochet) {
            ASSERT_TRUE(crochet(reglages, QString::fromLatin1(c.crochet)));
        }
        ASSERT_TRUE(wxtest::attendre([&] { return ctl({QStringLiteral("etat")}).contains(c.etat); }, 20000))
            << ctl({QStringLiteral("etat")}).toStdString();
        Badges vu;
        const QString nom = QStringLiteral("etat-carte-%1.png").arg(++n);
        EXPECT_TRUE(wxtest::attendre(
            [&] {
                vu = badges(photo(nom));
                return (vu.ambre > 30) == c.ambre && (vu.accent > 30) == c.accent;
            },
            10000))
            << "amber " << vu.ambre << ", accent " << vu.accent << "; the door: " << ctl({QStringLiteral("etat")}).toStdString();
        // The door still says the same: the card did not merely catch it in passing.
        EXPECT_TRUE(ctl({QStringLiteral("etat")}).contains(c.etat));
    }
}

} // namespace
