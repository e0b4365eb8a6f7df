#include "journeys/Parcours.h"

#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

// « cherche la roadmap dans notion » typed through `harlunectl commande`: a Notion stand-in on
// 127.0.0.1 finds eight pages, the best one's text comes on a result card with the seven other
// titles under it.
namespace {

std::unique_ptr<wxtest::ServeurOpenAIFactice> s_notion;

class RechercheNotion : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_notion = std::make_unique<wxtest::ServeurOpenAIFactice>();
        s_notion->selon = [](const wxtest::RequeteOpenAI &r) -> std::optional<wxtest::ReponseScriptee> {
            if (r.chemin == "/v1/search") {
                const QStringList titres{"Roadmap 2027", "Roadmap mobile", "Jalons T1", "Budget", "Recrutement",
                                         "Rétrospective", "Charte d'équipe", "Glossaire"};
                QJsonArray resultats;
                for (int i = 0; i < titres.size(); ++i)
                    resultats.append(QJsonObject{
                        {"id", QStringLiteral("page-%1").arg(i)},
                        {"url", QStringLiteral("https://notion.so/page-%1").arg(i)},
                        {"properties", QJsonObject{{"Nom", QJsonObject{{"type", "title"},
                                                                       {"title", QJsonArray{QJsonObject{{"plain_text", titres[i]}}}}}}}}});
                return wxtest::ServeurOpenAIFactice::statut(200, QJsonDocument(QJsonObject{{"results", resultats}}).toJson());
            }
            if (r.chemin.startsWith("/v1/blocks/page-0/children"))
                return wxtest::ServeurOpenAIFactice::statut(200, R"({"results":[
                    {"type":"heading_2","heading_2":{"rich_text":[{"plain_text":"Cap de l'année"}]}},
                    {"type":"paragraph","paragraph":{"rich_text":[{"plain_text":"Trois livraisons, une par trimestre."}]}},
                    {"type":"bulleted_list_item","bulleted_list_item":{"rich_text":[{"plain_text":"Cockpit vocal"}]}},
                    {"type":"bulleted_list_item","bulleted_list_item":{"rich_text":[{"plain_text":"Relais téléphone"}]}}]})");
            return wxtest::ServeurOpenAIFactice::statut(404, R"({"message":"inconnu"})");
        };
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            ASSERT_TRUE(QDir().mkpath(k.maison + "/brelvo"));
            wxtest::ecrireFichier(k.maison + "/brelvo/.env", "BRAIN_WARM=0\nNOTION_TOKEN=ntn_parcours\n");
            k.env.insert(QStringLiteral("WX_NOTION_URL"), s_notion->racine());
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_notion.reset();
    }
};

TEST_F(RechercheNotion, ALookUpShowsTheBestPageWithTheSevenOtherTitles)
{
    passerAccueil();
    etape(QStringLiteral("« cherche la roadmap dans notion »"));
    c().ctl({QStringLiteral("commande"), QStringLiteral("cherche la roadmap dans notion")});
    ASSERT_TRUE(attendreQue([&] { return c().historique().contains(QStringLiteral("✓ Notion — « Roadmap 2027 » (8 résultat(s))")); },
                            QStringLiteral("the search's history line"), 30000))
        << c().historique().join('\n').toStdString();
    ASSERT_EQ(s_notion->requetes().size(), 2);
    EXPECT_EQ(s_notion->requetes().first().json(), (QJsonObject{{"query", "la roadmap"}, {"page_size", 8}}));
    EXPECT_EQ(s_notion->requetes().first().entetes.value("authorization"), "Bearer ntn_parcours");
    EXPECT_EQ(s_notion->requetes().last().chemin, "/v1/blocks/page-0/children?page_size=100");
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 820), QStringLiteral("the result card at rest")));
    etape(QStringLiteral("the card's text unfolded"));
    const QImage avant = photo(QStringLiteral("RechercheNotion-carte"));
    // The card fills the canvas; its fold sits under the summary line.
    cliquer(85, 141);
    EXPECT_TRUE(attendreDessin(avant, QRect(0, 150, 1440, 600), QStringLiteral("the page's text and the other titles")));
    attendreImmobile(QRect(0, 0, 1440, 820), QStringLiteral("the unfolded card at rest"));
    photo(QStringLiteral("RechercheNotion-carte-depliee"));
}

} // namespace
