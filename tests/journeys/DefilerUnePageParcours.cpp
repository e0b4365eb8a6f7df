#include "journeys/Parcours.h"

#include "support/ServeurOpenAIFactice.h"

#include <QImage>

// A user reads a page taller than the browser card: the mouse wheel over the page scrolls the
// page, and Ctrl+wheel there is the page's, while the canvas around stays where it is. The page
// comes from a server of the test on 127.0.0.1.
namespace {

std::unique_ptr<wxtest::ServeurOpenAIFactice> s_site;

// A white page, 4000 pixels tall, with a pure magenta band from 240 to 400.
const QByteArray pageHaute = "<!doctype html><title>Longue</title>"
                             "<body style=\"margin:0;background:#fff\">"
                             "<div style=\"height:240px\"></div>"
                             "<div style=\"height:160px;background:#ff00ff\"></div>"
                             "<div style=\"height:3600px\"></div></body>";

class DefilerUnePage : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_site = std::make_unique<wxtest::ServeurOpenAIFactice>();
        s_site->selon = [](const wxtest::RequeteOpenAI &r) -> std::optional<wxtest::ReponseScriptee> {
            if (r.chemin != "/longue.html")
                return wxtest::ServeurOpenAIFactice::statut(404, "{}");
            wxtest::ReponseScriptee rep;
            rep.entetes = {{"Content-Type", "text/html; charset=utf-8"}};
            rep.morceaux = {pageHaute};
            return rep;
        };
        // Chromium's sandbox cannot run as root, as on the project's machines.
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &c) {
            c.env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_site.reset();
    }

    // The page's band on screen; empty when it does not show.
    QRect bande(const QString &nom = QStringLiteral("attente"))
    {
        const auto b = taches(
            photo(nom), QRect(0, 30, 1440, 800),
            [](QRgb p) { return qRed(p) > 235 && qGreen(p) < 30 && qBlue(p) > 235; }, 400);
        return b.isEmpty() ? QRect() : b.first();
    }
    // The browser card's globe, at the left of its header: the leftmost blue tile of the
    // headers' band; empty when no card shows one.
    QRect globe()
    {
        const auto boites = taches(
            photo(QStringLiteral("attente")), QRect(0, 30, 1440, 400),
            [](QRgb p) {
                return qBlue(p) > 100 && qBlue(p) - qRed(p) > 70 && qGreen(p) > qRed(p) + 20 &&
                       qGreen(p) < qBlue(p);
            },
            150);
        QRect gauche;
        for (const QRect &b : boites)
            if (gauche.isEmpty() || b.left() < gauche.left())
                gauche = b;
        return gauche;
    }
    void molette(const QPoint &ou, const QString &bouton, int crans, const QString &modificateur = {})
    {
        c().xdo({QStringLiteral("mousemove"), QString::number(ou.x()), QString::number(ou.y())});
        if (!modificateur.isEmpty())
            c().xdo({QStringLiteral("keydown"), modificateur});
        c().xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(crans),
                 QStringLiteral("--delay"), QStringLiteral("60"), bouton});
        if (!modificateur.isEmpty())
            c().xdo({QStringLiteral("keyup"), modificateur});
    }
};

TEST_F(DefilerUnePage, TheWheelOverAPageScrollsThePageNotTheCanvas)
{
    passerAccueil();
    etape(QStringLiteral("harlunectl ouvrir_web: the tall page in the browser card"));
    const auto ouvert =
        c().appel({QStringLiteral("ouvrir_web"), s_site->racine() + QStringLiteral("/longue.html")});
    ASSERT_EQ(ouvert.code, 0) << ouvert.texte.toStdString();
    ASSERT_TRUE(attendreQue([&] { return bande().height() > 150; },
                            QStringLiteral("the page's band on screen"), 60000));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the cockpit at rest")));
    const QRect avant = bande(QStringLiteral("DefilerUnePage-avant"));
    const QRect carte = globe();
    ASSERT_FALSE(carte.isEmpty()) << "the browser card's globe";

    etape(QStringLiteral("three notches of the wheel down over the band"));
    molette(avant.center(), QStringLiteral("5"), 3);
    ASSERT_TRUE(attendreQue(
        [&] {
            const QRect b = bande();
            return b.isEmpty() || b.top() < avant.top() - 40 || b.height() < avant.height() - 40;
        },
        QStringLiteral("the band scrolled up inside the card")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the page at rest")));
    photo(QStringLiteral("DefilerUnePage-defilee"));
    EXPECT_LE(std::abs(globe().top() - carte.top()), 2)
        << "the canvas moved: the card's header went from " << carte.top() << " to " << globe().top();
    EXPECT_LE(std::abs(globe().left() - carte.left()), 2);

    etape(
        QStringLiteral("back up, then Ctrl+wheel over the page: the page zooms, the canvas keeps its scale"));
    molette(avant.center(), QStringLiteral("4"), 6);
    ASSERT_TRUE(attendreQue([&] { return std::abs(bande().top() - avant.top()) <= 2; },
                            QStringLiteral("the band back where it was")));
    molette(avant.center(), QStringLiteral("4"), 2, QStringLiteral("ctrl"));
    ASSERT_TRUE(
        attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the cockpit at rest after Ctrl+wheel")));
    EXPECT_GT(bande(QStringLiteral("DefilerUnePage-ctrl-molette")).height(), avant.height() + 10)
        << "the page did not zoom";
    EXPECT_LE(std::abs(globe().top() - carte.top()), 2) << "Ctrl+wheel zoomed the canvas";
    EXPECT_LE(std::abs(globe().left() - carte.left()), 2);
}

} // namespace
