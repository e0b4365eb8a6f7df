#include "journeys/BusPrives.h"
#include "journeys/LecteurBoutons.h"
#include "journeys/ParcoursEcho.h"

#include "support/TestSupport.h"

#include <QTest>

#include <memory>

// A user with a screen reader asks for a guarded tool: the held call is announced with the
// buttons to press named, the card lists « Vas-y » and « Annuler » each with its Press, and the
// reader's Press on « Vas-y » sends the call; another held call is dropped by « Annuler ». The
// reader is a client of our own on at-spi2-core's bus (python3-pyatspi). While it listens, the
// accessibility bridge holds every key back and hands it on without its time: Ctrl+Return held
// still gives the green light once. Its own cockpit: the bridge delays every key a little, which
// the other hold journeys' short margins could not stand.
namespace {

class FeuVertAuLecteur : public wxtest::AvecLecteur<wxtest::Parcours> {
protected:
    static void SetUpTestSuite()
    {
        s_cerveau =
            wxtest::cerveauEcho({QStringLiteral("dis merci avec echo"), QStringLiteral("dis non avec echo")},
                                [](const QString &phrase) { return phrase.section(u' ', 1, 1); });
        if (!s_lecteur.bureau.ouvrir())
            return;
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            wxtest::brancherEcho(k, *s_cerveau);
            s_lecteur.brancher(k.env, k.racine.path());
            // The hold's clock ten times slower than the wall's: held five seconds, the keys
            // repeat a hundred times, as a user's do.
            k.env.insert(QStringLiteral("WX_FEU_VERT_RALENTI"), QStringLiteral("10"));
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_cerveau.reset();
        s_lecteur.fermer();
    }
    void SetUp() override
    {
        if (!s_lecteur.pret())
            GTEST_SKIP()
                << "dbus-daemon, at-spi2-core and python3-pyatspi come with scripts/install-deps --tests";
        Parcours::SetUp();
    }
    static inline std::unique_ptr<wxtest::ServeurOpenAIFactice> s_cerveau;
    static inline wxtest::LecteurPrive s_lecteur;

    qsizetype lignes(const QString &ligne) { return c().historique().count(ligne); }
    // A Press too soon after the card showed is not the user's and does nothing: the reader
    // presses `nom` again until the history shows `ligne`.
    bool presserJusqua(const QString &nom, const QString &ligne)
    {
        etape(QStringLiteral("the reader presses « %1 »").arg(nom));
        return attendreQue(
            [&] {
                if (lignes(ligne) == 1)
                    return true;
                // Gone once pressed in time: the history says so a moment later.
                lecteur({QStringLiteral("presse"), nom});
                return false;
            },
            QStringLiteral("« %1 » in the history").arg(ligne));
    }
    // The phrase typed, and its call held: the card's two buttons on the accessibility bus.
    void demander(const QString &phrase, int fois)
    {
        etape(QStringLiteral("« %1 » typed").arg(phrase));
        commander(phrase);
        ASSERT_TRUE(attendreQue(
            [&] { return lignes(QStringLiteral("✻ Feu vert demandé : everything.echo")) == fois; },
            QStringLiteral("the call held")));
        QString liste;
        EXPECT_TRUE(attendreQue(
            [&] {
                lecteur({QStringLiteral("liste")}, &liste);
                return liste.contains(QStringLiteral(R"("nom": "Vas-y", "actions": ["Press")")) &&
                       liste.contains(QStringLiteral(R"("nom": "Annuler", "actions": ["Press")"));
            },
            QStringLiteral("« Vas-y » and « Annuler » on the accessibility bus, each with its Press")))
            << liste.toStdString();
    }
};

TEST_F(FeuVertAuLecteur, AHeldCallIsAnnouncedWithItsButtonsAndTheReadersPressSendsIt)
{
    passerAccueil();
    ASSERT_TRUE(
        attendreQue([&] { return !c().historique().filter(QStringLiteral("✓ MCP everything")).isEmpty(); },
                    QStringLiteral("the everything server's tools discovered"), 60000));
    demander(QStringLiteral("dis merci avec echo"), 1);
    const auto annonce = [&] {
        for (const QJsonObject &o : s_lecteur.oreille.entendus()) {
            const QString nom = o.value(QStringLiteral("nom")).toString();
            if (nom.startsWith(QStringLiteral("Feu vert requis : ")) &&
                nom.endsWith(QStringLiteral(". Vas-y pour exécuter, Annuler sinon.")))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(attendreQue(annonce, QStringLiteral("the green light heard with its buttons named")))
        << wxtest::lireFichier(s_lecteur.oreille.fichier).toStdString();
    photo(QStringLiteral("FeuVertAuLecteur-carte"));
    ASSERT_TRUE(presserJusqua(QStringLiteral("Vas-y"), QStringLiteral("✓ Feu vert donné : everything.echo")));
    EXPECT_TRUE(attendreQue([&] { return wxtest::appelsEcho(c()) == 1; },
                            QStringLiteral("the echo call on the server")));
}

TEST_F(FeuVertAuLecteur, TheReadersPressOnAnnulerDropsTheCall)
{
    demander(QStringLiteral("dis non avec echo"), 2);
    ASSERT_TRUE(presserJusqua(QStringLiteral("Annuler"),
                              QStringLiteral("✕ Annulé : everything.echo (rien n'a été exécuté)")));
    EXPECT_EQ(wxtest::appelsEcho(c()), 1) << "a cancelled call reached the server";
}

TEST_F(FeuVertAuLecteur, CtrlReturnHeldWhileTheReaderListensSendsTheCallOnce)
{
    demander(QStringLiteral("dis merci avec echo"), 3);
    const qsizetype avant = wxtest::appelsEcho(c());
    // Past the card's guard (0.3 s, ten times slower here) before the keys go down.
    QTest::qWait(4000);
    etape(QStringLiteral("Ctrl+Return held past the hold's half second"));
    c().xdo({QStringLiteral("keydown"), QStringLiteral("ctrl+Return")});
    QTest::qWait(6500);
    c().xdo(
        {QStringLiteral("keyup"), QStringLiteral("Return"), QStringLiteral("keyup"), QStringLiteral("ctrl")});
    EXPECT_TRUE(attendreQue([&] { return lignes(QStringLiteral("✓ Feu vert donné : everything.echo")) == 2; },
                            QStringLiteral("the green light given by the hold")));
    EXPECT_TRUE(attendreQue([&] { return wxtest::appelsEcho(c()) == avant + 1; },
                            QStringLiteral("the echo call on the server")));
    EXPECT_EQ(lignes(QStringLiteral("✓ Feu vert donné : everything.echo")), 2) << "the hold gave it twice";
}

} // namespace
