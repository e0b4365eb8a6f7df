// A look-up in Notion typed into the cockpit: a Notion stand-in on 127.0.0.1 answers the search
// and the page, and the result card, the history and the spoken answer follow.
#include "integrations/RechercheNotion.h"

#include "../state/EtatDeTest.h"

#include "door/PorteApplication.h"
#include "integrations/EnvFile.h"
#include "mcp/CockpitMCP.h"
#include "mcp/ToolResultsModel.h"
#include "shell/AgentFeedStore.h"
#include "support/Attente.h"
#include "support/CleEnv.h"
#include "support/ImpressionQt.h"
#include "support/ServeurOpenAIFactice.h"

#include <QFile>

namespace {

using wxtest::RequeteOpenAI;
using wxtest::ServeurOpenAIFactice;

class RechercheNotionTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        qputenv("WX_NOTION_URL", serveur.racine().toUtf8());
        wxtest::poserEnv({{"NOTION_TOKEN", "ntn_secret"}});
        serveur.selon = [this](const RequeteOpenAI &r) { return repondre(r); };
        porte = std::make_unique<PorteApplication>(construire());
    }
    void TearDown() override
    {
        porte.reset();
        qunsetenv("WX_NOTION_URL");
        QFile::remove(EnvFile::chemin());
        EtatDeTest::TearDown();
    }

    std::optional<wxtest::ReponseScriptee> repondre(const RequeteOpenAI &r)
    {
        if (r.chemin == "/v1/search") {
            QJsonArray resultats;
            for (int i = 0; i < hits; ++i)
                resultats.append(QJsonObject{
                    {"id", QStringLiteral("p%1").arg(i)},
                    {"properties", QJsonObject{{"Nom", QJsonObject{{"type", "title"},
                                                                   {"title", QJsonArray{QJsonObject{
                                                                                 {"plain_text", QStringLiteral("Page %1").arg(i)}}}}}}}}});
            return ServeurOpenAIFactice::statut(statutRecherche, QJsonDocument(QJsonObject{{"results", resultats}}).toJson());
        }
        if (r.chemin.startsWith("/v1/blocks/p0/children"))
            return ServeurOpenAIFactice::statut(pageLisible ? 200 : 404, QJsonDocument(QJsonObject{{"results", QJsonArray{QJsonObject{
                {"type", "paragraph"},
                {"paragraph", QJsonObject{{"rich_text", QJsonArray{QJsonObject{{"plain_text", textePage}}}}}}}}}}).toJson());
        return ServeurOpenAIFactice::statut(404, "{}");
    }
    QStringList historique() const
    {
        QStringList l;
        for (const HistoryEntry &h : etat->history())
            l << h.glyph + u' ' + h.text;
        return l;
    }
    AgentStatus statut() const { return etat->agentFeed().panel(AgentKind::Verificateur).status; }
    bool termine()
    {
        return wxtest::attendre([&] { return statut() == AgentStatus::Done || statut() == AgentStatus::Error; }, 15000);
    }

    ServeurOpenAIFactice serveur;
    std::unique_ptr<PorteApplication> porte;
    int hits = 8;
    int statutRecherche = 200;
    bool pageLisible = true;
    QString textePage = QStringLiteral("Jalons du trimestre");
};

TEST_F(RechercheNotionTest, ATypedLookUpShowsTheBestPageAndTheOtherTitles)
{
    etat->submit(QStringLiteral("cherche la roadmap dans notion"), false);
    ASSERT_TRUE(termine()) << historique().join('\n').toStdString();
    ASSERT_EQ(statut(), AgentStatus::Done) << historique().join('\n').toStdString();
    EXPECT_EQ(serveur.requetes().first().json(), (QJsonObject{{"query", "la roadmap"}, {"page_size", 8}}));
    const auto &cartes = etat->mcpCockpit().toolResults().cartes();
    ASSERT_EQ(cartes.size(), 1);
    EXPECT_EQ(cartes[0].toolQualified, "notion.recherche");
    EXPECT_EQ(cartes[0].title, "Recherche Notion");
    EXPECT_EQ(cartes[0].text, "# Page 0\n\nJalons du trimestre\n\n— Autres résultats : Page 1 · Page 2 · Page 3 · Page 4 · "
                              "Page 5 · Page 6 · Page 7");
    EXPECT_EQ(cartes[0].summary, "« Page 0 » et 7 autre(s) — extrait sur la carte.");
    EXPECT_TRUE(historique().contains("✓ Notion — « Page 0 » (8 résultat(s))")) << historique().join('\n').toStdString();
    EXPECT_TRUE(parole->dites.contains("Trouvé : Page 0.")) << parole->dites.join('\n').toStdString();
}

TEST_F(RechercheNotionTest, OneHitAnUnreadablePageAndALongPage)
{
    struct Cas {
        const char *nom;
        int hits;
        bool lisible;
        QString texte;
        QString attendu;
        QString resume;
    };
    const QString longue = QString(u'x').repeated(5000);
    const QList<Cas> table{
        {"un_resultat", 1, true, "Jalons", "# Page 0\n\nJalons", "« Page 0 » — extrait sur la carte."},
        {"page_illisible", 2, false, "", "# Page 0\n\n(page vide)\n\n— Autres résultats : Page 1",
         "« Page 0 » et 1 autre(s) — extrait sur la carte."},
        {"page_longue", 1, true, longue, ("# Page 0\n\n" + longue).left(4000), "« Page 0 » — extrait sur la carte."},
    };
    for (const Cas &c : table) {
        hits = c.hits;
        pageLisible = c.lisible;
        textePage = c.texte;
        RechercheNotion::notionSearchAndShow(*etat, QStringLiteral("roadmap"));
        ASSERT_EQ(statut(), AgentStatus::Working);
        ASSERT_TRUE(termine()) << c.nom;
        const auto carte = etat->mcpCockpit().toolResults().cartes().first();
        EXPECT_EQ(carte.text, c.attendu) << c.nom;
        EXPECT_EQ(carte.summary, c.resume) << c.nom;
    }
}

TEST_F(RechercheNotionTest, NothingFoundAndAFailedSearchShowNoCard)
{
    hits = 0;
    RechercheNotion::notionSearchAndShow(*etat, QStringLiteral("licornes"));
    ASSERT_TRUE(termine());
    EXPECT_EQ(statut(), AgentStatus::Done);
    EXPECT_TRUE(historique().contains("✕ Notion — rien trouvé pour « licornes » (page partagée à l'intégration ?)"))
        << historique().join('\n').toStdString();
    EXPECT_TRUE(parole->dites.contains("Rien trouvé dans Notion pour licornes."));

    statutRecherche = 401;
    RechercheNotion::notionSearchAndShow(*etat, QStringLiteral("licornes"));
    ASSERT_TRUE(wxtest::attendre([&] { return statut() == AgentStatus::Error; }, 15000));
    EXPECT_TRUE(historique().filter("✕ Notion — recherche impossible : HTTP 401").size() == 1) << historique().join('\n').toStdString();
    EXPECT_TRUE(etat->mcpCockpit().toolResults().cartes().isEmpty());
}

} // namespace
