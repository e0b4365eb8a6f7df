#include "journeys/Parcours.h"

#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>

// A card asked for in words is drawn by the brain on the canvas while it writes it, then
// stands ready; the brain is a chat-completions stand-in on 127.0.0.1 that streams its card.
namespace {

std::unique_ptr<wxtest::ServeurOpenAIFactice> s_cerveau;

const QString carteAgents = QStringLiteral(
    R"({"title":"Tableau des agents","subtitle":"le crew en direct","blocks":[)"
    R"({"kind":"kpis","items":[{"label":"Agents","value":"5"},{"label":"Actifs","value":"0"}]},)"
    R"({"kind":"text","text":"Cinq agents en veille, aucune tâche en cours."}]})");

class CartesGenerees : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_cerveau = std::make_unique<wxtest::ServeurOpenAIFactice>();
        s_cerveau->selon = [](const wxtest::RequeteOpenAI &) -> std::optional<wxtest::ReponseScriptee> {
            // Written in small pieces, a pause apart: the card fills in before the eyes.
            QStringList morceaux;
            for (qsizetype i = 0; i < carteAgents.size(); i += 24)
                morceaux << carteAgents.mid(i, 24);
            auto r = wxtest::ServeurOpenAIFactice::flux(morceaux);
            r.pauseMs = 120;
            return r;
        };
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            ASSERT_TRUE(QDir().mkpath(k.maison + "/brelvo"));
            wxtest::ecrireFichier(k.maison + "/brelvo/.env",
                                  "BRAIN_ROUTING=groq\nBRAIN_COMPOSER=groq\nBRAIN_WARM=0\nGROQ_API_KEY=cle-parcours\n"
                                  "GROQ_BASE_URL="
                                      + s_cerveau->base().toUtf8() + "\n");
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_cerveau.reset();
    }
};

TEST_F(CartesGenerees, ACardAskedForInWordsFillsInThenStandsReady)
{
    passerAccueil();
    etape(QStringLiteral("« fais-moi un tableau de bord des agents » through the door"));
    c().ctl({"commande", "fais-moi un tableau de bord des agents"});
    ASSERT_TRUE(attendreQue(
        [&] { return c().historique().contains(QStringLiteral("✻ Atelier : « fais-moi un tableau de bord des agents »")); },
        QStringLiteral("the workshop starting the card")));
    ASSERT_TRUE(attendreQue([&] { return s_cerveau->requetes().size() >= 1; }, QStringLiteral("the composer asked")));
    photo(QStringLiteral("CartesGenerees-en-construction"));
    etape(QStringLiteral("the card drawn"));
    ASSERT_TRUE(attendreQue(
        [&] { return c().historique().contains(QStringLiteral("✓ Carte dessinée : Tableau des agents")); },
        QStringLiteral("the card ready"), 30000));
    const QString prompt = s_cerveau->requetes().first().json()["messages"].toArray().last()["content"].toString();
    EXPECT_TRUE(prompt.contains(QStringLiteral("fais-moi un tableau de bord des agents")));
    EXPECT_TRUE(s_cerveau->requetes().first().json()["stream"].toBool());
    photo(QStringLiteral("CartesGenerees-prete"));
}

} // namespace
