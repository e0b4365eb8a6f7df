#include "journeys/ParcoursEcho.h"

#include "support/Attente.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QScopeGuard>
#include <QTest>

#include <csignal>
#include <optional>

// A request that calls a guarded tool holds on its amber card until the user gives the green
// light: a click too soon after the card shows does nothing, a later one sends the call once;
// Ctrl+Return held too briefly sends nothing, held long enough once; « annule » typed sends
// nothing. The reference server's every request is recorded on its way in, so "nothing sent"
// is read on the server's side. The hold's clock runs ten times slower than the wall's here
// (WX_FEU_VERT_RALENTI): a tenth of a second of the card is a second of the journey, margins
// no loaded machine eats; held that long, the keys repeat, as a user's do.
namespace {

constexpr int ralenti = 10;

// The chat-completions stand-in that routes each « dis … avec echo » to the echo tool.
std::unique_ptr<wxtest::ServeurOpenAIFactice> s_cerveauFeuVert;

class FeuVert : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_cerveauFeuVert = wxtest::cerveauEcho({QStringLiteral("dis bonjour avec echo"),
                                         QStringLiteral("dis encore avec echo"),
                                         QStringLiteral("dis adieu avec echo")},
                                        message);
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            wxtest::brancherEcho(k, *s_cerveauFeuVert);
            k.env.insert("WX_FEU_VERT_RALENTI", QString::number(ralenti));
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_cerveauFeuVert.reset();
    }

    static QString message(const QString &phrase)
    {
        // The first call carries a long value: the card shows it whole, wrapped.
        if (phrase == u"dis bonjour avec echo")
            return QStringLiteral(
                "Bonjour à toute l'équipe : la livraison de jeudi est confirmée, rendez-vous à 14 h "
                "au quai B, référence LIVRAISON-2026-12-JEUDI-QUAI-B-0042-CONFIRMEE.");
        return phrase.section(u' ', 1, 1);
    }

    static int appelsEcho() { return wxtest::appelsEcho(c()); }
    qsizetype lignes(const QString &ligne) { return c().historique().count(ligne); }

    // The "Vas-y" pill: the widest run of the card's amber, full strength, on screen.
    static std::optional<QPoint> vasY(const QImage &ecran)
    {
        std::optional<QPoint> centre;
        int meilleure = 40;
        for (int y = ecran.height() / 3; y < ecran.height(); ++y) {
            int debut = -1;
            for (int x = 0; x <= ecran.width(); ++x) {
                const QColor p = x < ecran.width() ? ecran.pixelColor(x, y) : QColor(Qt::black);
                const bool ambre =
                    qAbs(p.red() - 255) <= 6 && qAbs(p.green() - 158) <= 8 && qAbs(p.blue() - 61) <= 8;
                if (ambre && debut < 0)
                    debut = x;
                if (!ambre && debut >= 0) {
                    if (x - debut > meilleure) {
                        meilleure = x - debut;
                        centre = QPoint((debut + x) / 2, y);
                    }
                    debut = -1;
                }
            }
        }
        return centre;
    }
    // The pill once the held card shows, and when it was first seen.
    std::optional<QPoint> carteMontree(const QString &quoi, QElapsedTimer &depuis)
    {
        std::optional<QPoint> pilule;
        attendreQue(
            [&] {
                pilule = vasY(photo(QStringLiteral("FeuVert-attente")));
                return pilule.has_value();
            },
            quoi);
        depuis.start();
        return pilule;
    }
    // Once the keys are let go, the second call is still held: a space typed after the release
    // shows once the cockpit has dealt with it, and by then nothing went to the server.
    void resteRetenue(const char *sinon)
    {
        const QImage avant = photo(QStringLiteral("FeuVert-attente"));
        taper(QStringLiteral(" "));
        ASSERT_TRUE(attendreDessin(avant, QRect(300, 820, 840, 80),
                                   QStringLiteral("the space typed after the release")));
        touches(QStringLiteral("BackSpace"));
        // The hold ends a moment after a release (an auto-repeat would come at its time): the
        // button shows again once its fill is gone.
        EXPECT_TRUE(
            attendreQue([&] { return vasY(photo(QStringLiteral("FeuVert-toujours-la"))).has_value(); },
                        QStringLiteral("the green-light button at rest again")));
        EXPECT_EQ(appelsEcho(), 1) << sinon;
    }
    // The wall time for that much of the hold's clock, from `depuis`.
    void jusqua(const QElapsedTimer &depuis, int msHorloge)
    {
        const qint64 reste = qint64(msHorloge) * ralenti - depuis.elapsed();
        if (reste > 0)
            QTest::qWait(int(reste));
    }
};

TEST_F(FeuVert, AClickTooSoonDoesNothingAndALaterOneSendsTheCallOnce)
{
    passerAccueil();
    etape(QStringLiteral("the reference server connected"));
    ASSERT_TRUE(
        attendreQue([&] { return !c().historique().filter(QStringLiteral("✓ MCP everything")).isEmpty(); },
                    QStringLiteral("the everything server's tools discovered"), 60000));
    etape(QStringLiteral("« dis bonjour avec echo » typed: the call holds on its amber card"));
    commander(QStringLiteral("dis bonjour avec echo"));
    QElapsedTimer montree;
    const auto pilule = carteMontree(QStringLiteral("the held call's card with its Vas-y pill"), montree);
    ASSERT_TRUE(pilule);
    ASSERT_TRUE(
        attendreQue([&] { return lignes(QStringLiteral("✻ Feu vert demandé : everything.echo")) == 1; },
                    QStringLiteral("the green light asked in the history")));
    photo(QStringLiteral("FeuVert-carte"));
    EXPECT_EQ(appelsEcho(), 0) << "nothing is sent before the green light";

    etape(QStringLiteral("Vas-y clicked a tenth of a second after the card showed"));
    jusqua(montree, 100);
    ASSERT_LT(montree.elapsed(), 250 * ralenti) << "the click came too late to test the guard";
    cliquer(pilule->x(), pilule->y());
    // Typed after the click, the space shows once the click has been dealt with.
    const QImage avant = photo(QStringLiteral("FeuVert-attente"));
    taper(QStringLiteral(" "));
    ASSERT_TRUE(
        attendreDessin(avant, QRect(300, 820, 840, 80), QStringLiteral("the space typed after the click")));
    touches(QStringLiteral("BackSpace"));
    EXPECT_EQ(lignes(QStringLiteral("✓ Feu vert donné : everything.echo")), 0);
    EXPECT_TRUE(vasY(photo(QStringLiteral("FeuVert-toujours-la"))).has_value())
        << "the card went on a click too soon";

    etape(QStringLiteral("Vas-y clicked four tenths of a second after the card showed"));
    jusqua(montree, 400);
    cliquer(pilule->x(), pilule->y());
    ASSERT_TRUE(
        attendreQue([&] { return appelsEcho() == 1; }, QStringLiteral("the echo call on the server")));
    EXPECT_TRUE(attendreQue([&] { return lignes(QStringLiteral("✓ everything.echo ✓")) == 1; },
                            QStringLiteral("the tool's answer in the history")));
    EXPECT_EQ(lignes(QStringLiteral("✓ Feu vert donné : everything.echo")), 1);
    EXPECT_TRUE(attendreQue([&] { return !vasY(photo(QStringLiteral("FeuVert-attente"))); },
                            QStringLiteral("the card gone once the call went")));
    EXPECT_EQ(appelsEcho(), 1);
}

TEST_F(FeuVert, CtrlReturnHeldTooBrieflySendsNothingAndHeldLongEnoughOnce)
{
    etape(QStringLiteral("« dis encore avec echo » typed, the console keeping the keyboard"));
    commander(QStringLiteral("dis encore avec echo"));
    QElapsedTimer montree;
    ASSERT_TRUE(carteMontree(QStringLiteral("the second held card"), montree));
    jusqua(montree, 400);

    etape(QStringLiteral("Ctrl+Return held four tenths of a second"));
    // The display stamps each key while xdotool runs: timed from before the press is sent to
    // after the release has been, the hold it sees is at most this long, however late the
    // cockpit reads the keys.
    QElapsedTimer tenue;
    tenue.start();
    c().xdo({QStringLiteral("keydown"), QStringLiteral("ctrl+Return")});
    jusqua(tenue, 250);
    photo(QStringLiteral("FeuVert-remplissage"));
    jusqua(tenue, 400);
    c().xdo(
        {QStringLiteral("keyup"), QStringLiteral("Return"), QStringLiteral("keyup"), QStringLiteral("ctrl")});
    EXPECT_LT(tenue.elapsed(), 480 * ralenti) << "the keys stayed down too long to test a short hold";
    resteRetenue("a hold released early sent the call");

    etape(QStringLiteral("Ctrl+Return let go within half a second, read only once the hold's time is past"));
    {
        // The cockpit held still from just before the release until well past the hold's half
        // second, as on a loaded machine: the keys wait in its queue, stamped with their times.
        const pid_t cockpit = pid_t(c().cockpit.processId());
        tenue.start();
        c().xdo({QStringLiteral("keydown"), QStringLiteral("ctrl+Return")});
        jusqua(tenue, 300);
        ::kill(cockpit, SIGSTOP);
        const auto reprendre = qScopeGuard([cockpit] { ::kill(cockpit, SIGCONT); });
        c().xdo({QStringLiteral("keyup"), QStringLiteral("Return"), QStringLiteral("keyup"),
                 QStringLiteral("ctrl")});
        EXPECT_LT(tenue.elapsed(), 480 * ralenti) << "the keys stayed down too long to test a short hold";
        jusqua(tenue, 800);
        ::kill(cockpit, SIGCONT);
    }
    resteRetenue("a release read late sent the call");

    etape(QStringLiteral("Ctrl+Return held six tenths of a second"));
    // Timed from the press's stamp at the latest to the release's at the earliest: at least this long.
    c().xdo({QStringLiteral("keydown"), QStringLiteral("ctrl+Return")});
    tenue.start();
    jusqua(tenue, 600);
    c().xdo(
        {QStringLiteral("keyup"), QStringLiteral("Return"), QStringLiteral("keyup"), QStringLiteral("ctrl")});
    ASSERT_TRUE(
        attendreQue([&] { return appelsEcho() == 2; }, QStringLiteral("the second echo call on the server")));
    EXPECT_TRUE(attendreQue([&] { return lignes(QStringLiteral("✓ Feu vert donné : everything.echo")) == 2; },
                            QStringLiteral("the second green light in the history")));
    EXPECT_TRUE(attendreQue([&] { return !vasY(photo(QStringLiteral("FeuVert-attente"))); },
                            QStringLiteral("the card gone once the call went")));
    EXPECT_EQ(appelsEcho(), 2) << "one hold, one call";
}

TEST_F(FeuVert, AnnuleTypedSendsNothing)
{
    etape(QStringLiteral("« dis adieu avec echo » typed, then « annule »"));
    commander(QStringLiteral("dis adieu avec echo"));
    QElapsedTimer montree;
    ASSERT_TRUE(carteMontree(QStringLiteral("the third held card"), montree));
    commander(QStringLiteral("annule"));
    ASSERT_TRUE(attendreQue(
        [&] { return lignes(QStringLiteral("✕ Annulé : everything.echo (rien n'a été exécuté)")) == 1; },
        QStringLiteral("the cancel in the history")))
        << c().historique().join(u'\n').toStdString();
    EXPECT_TRUE(attendreQue([&] { return !vasY(photo(QStringLiteral("FeuVert-attente"))); },
                            QStringLiteral("the card gone once cancelled")));
    EXPECT_EQ(appelsEcho(), 2) << "a cancelled call reached the server";
}

} // namespace
