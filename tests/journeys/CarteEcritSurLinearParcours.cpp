#include "journeys/Parcours.h"
#include "journeys/ParcoursEcho.h"

#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTest>

// A generated card carries a button that comments a Linear issue: pressed, the comment waits on
// the held-call card, which a click too soon leaves alone and Ctrl+Return held lets go.
namespace {

std::unique_ptr<wxtest::ServeurOpenAIFactice> s_cerveauCarte;

const QString carteIssues = QStringLiteral(
    R"({"title":"Issues à suivre","subtitle":"Linear","blocks":[)"
    R"({"kind":"text","text":"KTR-56 attend un mot."},)"
    R"({"kind":"buttons","items":[{"label":"Commenter KTR-56","intent":"commente KTR-56 : c'est réglé","tone":"accent",)"
    R"("action":{"verb":"linearComment","issueId":"KTR-56","text":"c'est réglé"}}]}]})");

class CarteLinear : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_cerveauCarte = std::make_unique<wxtest::ServeurOpenAIFactice>();
        s_cerveauCarte->selon = [](const wxtest::RequeteOpenAI &) -> std::optional<wxtest::ReponseScriptee> {
            return wxtest::ServeurOpenAIFactice::flux({carteIssues});
        };
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) { wxtest::brancherComposeur(k, *s_cerveauCarte); });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_cerveauCarte.reset();
    }
    static qsizetype lignes(const QString &ligne) { return c().historique().count(ligne); }
};

TEST_F(CarteLinear, ACommentFromTheCardWaitsOnTheHeldCallCard)
{
    passerAccueil();
    etape(QStringLiteral("« fais-moi un tableau de bord des issues »"));
    c().ctl({"commande", "fais-moi un tableau de bord des issues"});
    ASSERT_TRUE(attendreQue([&] { return lignes(QStringLiteral("✓ Carte dessinée : Issues à suivre")) == 1; },
                            QStringLiteral("the card ready"), 30000));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the card at rest")));
    photo(QStringLiteral("CarteLinear-carte"));

    etape(QStringLiteral("« Commenter KTR-56 » pressed: the comment held on its card"));
    cliquer(98, 141);
    ASSERT_TRUE(attendreQue([&] { return lignes(QStringLiteral("✻ Feu vert demandé : linear.commenter")) == 1; },
                            QStringLiteral("the green light asked in the history")))
        << c().historique().mid(0, 6).join(u'\n').toStdString();
    EXPECT_EQ(lignes(QStringLiteral("• Depuis la carte (action directe) : commenter une issue Linear")), 1);
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the held-call card at rest")));
    photo(QStringLiteral("CarteLinear-feu-vert"));
    EXPECT_EQ(lignes(QStringLiteral("✓ Feu vert donné : linear.commenter")), 0) << "nothing goes by itself";

    etape(QStringLiteral("Ctrl+Return held a second: the comment goes"));
    c().xdo({QStringLiteral("keydown"), QStringLiteral("ctrl+Return")});
    // A hold is a length of time by nature: half a second confirms, a second leaves room.
    QTest::qWait(1000);
    c().xdo({QStringLiteral("keyup"), QStringLiteral("Return"), QStringLiteral("keyup"), QStringLiteral("ctrl")});
    EXPECT_TRUE(attendreQue([&] { return lignes(QStringLiteral("✓ Feu vert donné : linear.commenter")) == 1; },
                            QStringLiteral("the green light given")))
        << c().historique().mid(0, 6).join(u'\n').toStdString();
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the card gone")));
    photo(QStringLiteral("CarteLinear-parti"));
}

} // namespace
