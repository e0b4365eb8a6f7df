// The Notion client against a REST stand-in on 127.0.0.1: the search and its hits, a page read
// as lines, and a created page whose long lines go as several runs.
#include "integrations/Integrations.h"

#include "integrations/EnvFile.h"
#include "support/CleEnv.h"
#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"
#include "support/ServeurOpenAIFactice.h"

#include <QCoroTask>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace Integrations;
using wxtest::RequeteOpenAI;
using wxtest::ServeurOpenAIFactice;

class NotionRequetes : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("WX_NOTION_URL", serveur.racine().toUtf8());
        wxtest::poserEnv({{"NOTION_TOKEN", "ntn_secret"}, {"NOTION_PARENT_PAGE_ID", "parent-1"}});
    }
    void TearDown() override
    {
        qunsetenv("WX_NOTION_URL");
        QFile::remove(EnvFile::chemin());
    }
    ServeurOpenAIFactice serveur;
};

QJsonObject objet(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

TEST(NotionTitre, TakesTheTitlePropertyElseTheDatabaseTitle)
{
    wxtest::EnFrancais fr;
    const QList<std::pair<const char *, QString>> table{
        {R"({"properties":{"Nom":{"type":"title","title":[{"plain_text":"Road"},{"plain_text":"map"}]}}})", "Roadmap"},
        {R"({"properties":{"Etat":{"type":"select"},"Nom":{"type":"title","title":[{"plain_text":"Q3"},{"href":null}]}}})", "Q3"},
        {R"({"properties":{"Nom":{"type":"title","title":[]}}})", "(sans titre)"},
        {R"({"object":"database","title":[]})", ""},
        {R"({"object":"database","title":[{"plain_text":"Tâches"}]})", "Tâches"},
        {R"({"title":"pas un tableau"})", "(sans titre)"},
        {R"({})", "(sans titre)"},
    };
    for (const auto &[json, titre] : table)
        EXPECT_EQ(notionTitle(objet(json)), titre) << json;
}

TEST_F(NotionRequetes, SearchSendsTheQueryAndKeepsNotionsOrder)
{
    serveur.toujours(ServeurOpenAIFactice::statut(200, R"({"results":[
        {"id":"p1","url":"https://notion.so/p1","properties":{"t":{"type":"title","title":[{"plain_text":"Roadmap"}]}}},
        {"url":"https://notion.so/sans-id"},
        {"id":"d1","object":"database","title":[{"plain_text":"Base"}]}]})"));
    const auto hits = QCoro::waitFor(notionSearch(QStringLiteral("roadmap"), 8));
    ASSERT_TRUE(hits) << hits.error().description().toStdString();
    EXPECT_EQ(*hits, (QList<NotionHit>{{"p1", "Roadmap", "https://notion.so/p1"}, {"d1", "Base", ""}}));
    ASSERT_EQ(serveur.requetes().size(), 1);
    const RequeteOpenAI &r = serveur.requetes().first();
    EXPECT_EQ(r.methode, "POST");
    EXPECT_EQ(r.chemin, "/v1/search");
    EXPECT_EQ(r.json(), (QJsonObject{{"query", "roadmap"}, {"page_size", 8}}));
    EXPECT_EQ(r.entetes.value("authorization"), "Bearer ntn_secret");
    EXPECT_EQ(r.entetes.value("notion-version"), "2022-06-28");

    serveur.toujours(ServeurOpenAIFactice::statut(200, R"({"object":"list"})"));
    const auto aucun = QCoro::waitFor(notionSearch(QStringLiteral("x"), 8));
    ASSERT_TRUE(aucun);
    EXPECT_TRUE(aucun->isEmpty());
}

TEST_F(NotionRequetes, APageReadsAsLinesOfItsTextBlocks)
{
    serveur.toujours(ServeurOpenAIFactice::statut(200, R"({"results":[
        {"type":"heading_2","heading_2":{"rich_text":[{"plain_text":"Objectifs"}]}},
        {"type":"paragraph","paragraph":{"rich_text":[{"plain_text":"Livrer "},{"plain_text":"en mai"}]}},
        {"type":"divider","divider":{}},
        {"type":"image","image":{"file":{}}},
        {"type":"paragraph","paragraph":{"rich_text":[]}},
        {"type":"bulleted_list_item","bulleted_list_item":{"rich_text":[{"plain_text":"tests"}]}},
        {"type":"to_do","to_do":{"rich_text":[{"plain_text":"relire"}]}}]})"));
    const auto texte = QCoro::waitFor(notionPageText(QStringLiteral("ab/c d"), 100));
    ASSERT_TRUE(texte) << texte.error().description().toStdString();
    EXPECT_EQ(*texte, "## Objectifs\nLivrer en mai\n• tests\nrelire");
    EXPECT_EQ(serveur.requetes().first().methode, "GET");
    EXPECT_EQ(serveur.requetes().first().chemin, "/v1/blocks/ab%2Fc%20d/children?page_size=100");
}

TEST_F(NotionRequetes, MissingKeysAndRefusalsAreSentences)
{
    wxtest::EnFrancais fr;
    serveur.toujours(ServeurOpenAIFactice::statut(401, R"({"message":"API token is invalid."})"));
    const auto refus = QCoro::waitFor(notionSearch(QStringLiteral("x"), 8));
    ASSERT_FALSE(refus);
    EXPECT_EQ(refus.error().description(), R"(HTTP 401 : {"message":"API token is invalid."})");

    // A valid answer, too long to be held: given up with a sentence.
    QByteArray enorme = R"({"results":[)";
    while (enorme.size() <= reponseMax)
        enorme += QByteArray(R"({"id":"p","url":"u"},)").repeated(4096);
    enorme += R"({"id":"p"}]})";
    serveur.toujours(ServeurOpenAIFactice::statut(200, enorme));
    const auto trop = QCoro::waitFor(notionSearch(QStringLiteral("x"), 8));
    ASSERT_FALSE(trop);
    EXPECT_EQ(trop.error().description(), "Réponse inattendue : réponse de plus de 16 Mio");

    wxtest::poserEnv({{"NOTION_TOKEN", "ntn_secret"}});
    const auto sansParent = QCoro::waitFor(notionCreatePage(QStringLiteral("T"), QStringLiteral("a")));
    ASSERT_FALSE(sansParent);
    EXPECT_EQ(sansParent.error().description(), "Clé absente : ajoute NOTION_PARENT_PAGE_ID dans ~/brelvo/.env");
    QFile::remove(EnvFile::chemin());
    for (auto appel : {+[] { return QCoro::waitFor(notionSearch(QStringLiteral("x"), 8)).error(); },
                       +[] { return QCoro::waitFor(notionPageText(QStringLiteral("p"), 100)).error(); },
                       +[] { return QCoro::waitFor(notionCreatePage(QStringLiteral("T"), QStringLiteral("a"))).error(); }})
        EXPECT_EQ(appel().description(), "Clé absente : ajoute NOTION_TOKEN dans ~/brelvo/.env");
    EXPECT_EQ(serveur.requetes().size(), 2);
}

// Notion refuses a run over 2000 characters, and a page over forty lines: the long line goes
// whole in several runs, and the lines left out are counted for the user.
TEST_F(NotionRequetes, ACreatedPageSplitsLongLinesAndCountsTheLinesLeftOut)
{
    serveur.toujours(ServeurOpenAIFactice::statut(200, R"({"id":"p9","url":"https://notion.so/p9"})"));
    const QString longue = QString(u'a').repeated(1999) + QStringLiteral("😀") + QString(u'b').repeated(2500);
    QStringList lignes{longue, QStringLiteral("   ")};
    for (int i = 3; i <= 50; ++i)
        lignes << QStringLiteral("ligne %1").arg(i);
    const auto page = QCoro::waitFor(notionCreatePage(QStringLiteral("CR"), lignes.join(QStringLiteral("\n\n"))));
    ASSERT_TRUE(page) << page.error().description().toStdString();
    EXPECT_EQ(page->url, "https://notion.so/p9");
    EXPECT_EQ(page->lignesLaissees, 10);

    const QJsonObject corps = serveur.requetes().first().json();
    const QJsonArray enfants = corps["children"].toArray();
    ASSERT_EQ(enfants.size(), 40);
    const QJsonArray runs = enfants[0]["paragraph"]["rich_text"].toArray();
    QString recolle;
    for (const QJsonValue &run : runs) {
        const QString morceau = run["text"]["content"].toString();
        EXPECT_LE(morceau.size(), 2000);
        EXPECT_FALSE(morceau.front().isLowSurrogate());
        recolle += morceau;
    }
    EXPECT_EQ(runs.size(), 3);
    EXPECT_EQ(recolle, longue);
    EXPECT_EQ(enfants[1]["paragraph"]["rich_text"][0]["text"]["content"].toString(), "   ");
    EXPECT_EQ(enfants[39]["paragraph"]["rich_text"][0]["text"]["content"].toString(), "ligne 40");
    EXPECT_EQ(corps["parent"].toObject(), (QJsonObject{{"page_id", "parent-1"}}));
    EXPECT_EQ(corps["properties"]["title"]["title"][0]["text"]["content"].toString(), "CR");
}

} // namespace
