#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>

#include <functional>

// Every item of the menu bar, one by one, as a user tries them: it acts, or it is drawn
// disabled and clicking it changes nothing. And a card's call sign renamed with one click,
// while its agent hears none of the keys.
namespace {

// Where the menus are drawn on the 1440 × 900 screen: rows of 26 pixels, separators of 3,
// under their titles in the bar.
constexpr int hautRangee = 26, hautSeparateur = 3, hautBarre = 26;

struct Menu {
    QString titre;
    int xTitre; // the title in the bar
    int gauche; // the menu's left edge
};
const Menu harlune{QStringLiteral("Harlune"), 28, 0};
const Menu edition{QStringLiteral("Édition"), 86, 59};
const Menu connexions{QStringLiteral("Connexions"), 152, 113};
const Menu canvas{QStringLiteral("Canvas"), 222, 194};
const Menu fenetre{QStringLiteral("Fenêtre"), 278, 250};

// A row of a menu: its place among the rows and separators above it.
struct Rangee {
    int items = 0;
    int separateurs = 0;
    int y(int haut = hautBarre) const { return haut + hautRangee / 2 + hautRangee * items + hautSeparateur * separateurs; }
};

bool eclaire(const QImage &ecran, int x, int y)
{
    const QColor c = ecran.pixelColor(x, y);
    return c.blue() > 170 && c.red() < 100;
}

// The brightest text of a row's title: full for a live item, faded for a disabled one.
int eclat(const QImage &ecran, int gauche, int y)
{
    int plus = 0;
    for (int x = gauche + 6; x < gauche + 150; ++x)
        for (int dy = -6; dy <= 6; ++dy)
            plus = std::max(plus, qGray(ecran.pixel(x, y + dy)));
    return plus;
}

class Menus : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            // Files the menus open land with a stand-in of the desktop's opener, which notes them.
            const QString bin = k.racine.path() + QStringLiteral("/bin");
            QDir().mkpath(bin);
            wxtest::ecrireFichier(bin + QStringLiteral("/xdg-open"),
                                  "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + k.journal.toUtf8() + "/ouverts.txt\"\n");
            QFile::setPermissions(bin + QStringLiteral("/xdg-open"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                       QFileDevice::ExeOwner);
            k.env.insert(QStringLiteral("PATH"), bin + u':' + k.env.value(QStringLiteral("PATH")));
        });
    }

    QStringList ouverts() const
    {
        return QString::fromUtf8(wxtest::lireFichier(c().journal + QStringLiteral("/ouverts.txt")))
            .split(u'\n', Qt::SkipEmptyParts);
    }

    // Clicks a menu's title and waits until the menu is drawn under it.
    bool ouvrir(const Menu &m)
    {
        const QRect zone(m.gauche, hautBarre + 2, 180, hautRangee);
        const QImage avant = photo(QStringLiteral("Menus-avant"));
        cliquer(m.xTitre, 12);
        return attendreDessin(avant, zone, QStringLiteral("the menu %1 open").arg(m.titre));
    }

    // Points at a row and waits until it lights up: a live item does, a disabled one never.
    bool survoler(int x, int y, const QString &quoi)
    {
        c().xdo({QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
        return attendreQue([&] { return eclaire(photo(QStringLiteral("Menus-survol")), x, y); },
                           QStringLiteral("%1 lit under the pointer").arg(quoi));
    }

    // A disabled row: faded, and a click on it leaves the menu open and the cockpit as it was.
    void inactif(int gauche, int y, const QString &quoi)
    {
        // Away from the row, so that nothing lights it.
        const QImage ecran = photo(QStringLiteral("Menus-inactif"));
        EXPECT_LT(eclat(ecran, gauche, y), 170) << quoi.toStdString() << " is not drawn disabled";
        const auto avant = agents();
        cliquer(gauche + 45, y);
        // The door answers from the cockpit's own loop: the click has been handled by then.
        EXPECT_EQ(agents(), avant) << quoi.toStdString();
        const QImage apres = photo(QStringLiteral("Menus-inactif-apres"));
        EXPECT_EQ(apres.copy(gauche, y - 10, 150, 20), ecran.copy(gauche, y - 10, 150, 20))
            << quoi.toStdString() << ": the click closed the menu or changed the row";
    }

    void fermerMenus()
    {
        touches(QStringLiteral("Escape"));
        touches(QStringLiteral("Escape"));
    }

    // The cockpit's standard error holds no QML error.
    void sansErreurQml()
    {
        const QString erreurs = QString::fromUtf8(wxtest::lireFichier(c().erreurs()));
        static const QRegularExpression qml(QStringLiteral("qrc:/[^\\n]*(Error|TypeError|ReferenceError)[^\\n]*"));
        const auto trouve = qml.match(erreurs);
        EXPECT_FALSE(trouve.hasMatch()) << trouve.captured(0).toStdString();
    }

    static inline QString s_agent;
};

TEST_F(Menus, OneClickOnTheCallSignRenamesAndTheAgentHearsNothing)
{
    passerAccueil();
    etape(QStringLiteral("one agent opened through the door"));
    ASSERT_EQ(c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")}).code, 0);
    ASSERT_TRUE(attendreQue(
        [&] {
            const auto liste = agents();
            return liste.size() == 1 && ecranDe(liste.first().first).contains(QStringLiteral("Faux agent pret"));
        },
        QStringLiteral("the agent's prompt in its pane")));
    const QString nom = agents().first().first;
    const QString session = sessionDe(nom);
    ASSERT_FALSE(session.isEmpty());

    etape(QStringLiteral("a click on the canvas beside the card: no card is focused"));
    // The minimap, bottom right, draws the focused card in the accent colour.
    const QRect minimap(1320, 765, 90, 50);
    QImage focalisee = photo(QStringLiteral("Menus-focalisee"));
    cliquer(700, 45);
    ASSERT_TRUE(attendreDessin(focalisee, minimap, QStringLiteral("the card no longer focused")));
    // The fade of the focus ring ends before the next gesture.
    QImage libre;
    ASSERT_TRUE(attendreQue(
        [&] {
            const QImage a = photo(QStringLiteral("Menus-libre"));
            const bool stable = !libre.isNull() && a.copy(minimap) == libre.copy(minimap);
            libre = a;
            return stable;
        },
        QStringLiteral("the minimap at rest")));
    const QByteArray lusAvant = c().octetsLus(session);

    etape(QStringLiteral("one click on the call sign ") + nom);
    cliquer(70, 74);
    // The card takes the focus, as any click on it: the terminal's hand-off, if it comes, comes now.
    ASSERT_TRUE(attendreDessin(libre, minimap, QStringLiteral("the clicked card focused")));
    etape(QStringLiteral("« Zephyr » typed, then Return"));
    touches(QStringLiteral("ctrl+a"));
    taper(QStringLiteral("Zephyr"));
    touches(QStringLiteral("Return"));
    EXPECT_TRUE(attendreQue([&] { return !tmuxDe(QStringLiteral("Zephyr")).isEmpty(); },
                            QStringLiteral("the door listing the agent as Zephyr")));
    EXPECT_EQ(c().octetsLus(session), lusAvant) << "the agent's terminal received keys meant for its name";
    EXPECT_FALSE(ecranDe(QStringLiteral("Zephyr")).contains(QStringLiteral("Zephyr")))
        << ecranDe(QStringLiteral("Zephyr")).toStdString();
    s_agent = QStringLiteral("Zephyr");
}

} // namespace
