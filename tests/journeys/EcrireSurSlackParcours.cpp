#include "journeys/Parcours.h"

#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

// Slack orders typed through `harlunectl commande`, served by a stdio MCP server of the tests
// named "slack" (three channels, members among them Paul Martin, U2): the channel and the
// member are found before anything is posted, the post waits for « vas-y », and a request that
// says neither read nor write asks which. A chat-completions stand-in routes every order to the
// post tool, as a model would; every line the cockpit writes to the server is journalled.
namespace {

std::unique_ptr<wxtest::ServeurOpenAIFactice> s_cerveau;

class EcrireSurSlack : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_cerveau = std::make_unique<wxtest::ServeurOpenAIFactice>();
        s_cerveau->selon = [](const wxtest::RequeteOpenAI &r) -> std::optional<wxtest::ReponseScriptee> {
            const QString prompt = r.json()["messages"].toArray().last()["content"].toString();
            if (prompt.contains(QStringLiteral("Operator request:")))
                return wxtest::ServeurOpenAIFactice::json(
                    R"({"agent":"verificateur","intent":"message Slack","params":{"tool":"slack.slack_post_message","toolArgs":{}}})");
            return wxtest::ServeurOpenAIFactice::json(QStringLiteral("Message posté."));
        };
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            ASSERT_TRUE(QDir().mkpath(k.maison + "/brelvo"));
            const QJsonObject slack{{"command", "python3"},
                                    {"args", QJsonArray{wxtest::fixture("mcp/serveur_factice.py"), "slack-equipe"}},
                                    {"env", QJsonObject{{"FACTICE_JOURNAL", k.racine.filePath("slack.log")}}}};
            wxtest::ecrireFichier(k.maison + "/brelvo/mcp.json",
                                  QJsonDocument(QJsonObject{{"servers", QJsonObject{{"slack", slack}}}}).toJson());
            wxtest::ecrireFichier(k.maison + "/brelvo/.env",
                                  "BRAIN_ROUTING=groq\nBRAIN_SUMMARY=groq\nBRAIN_WARM=0\nGROQ_API_KEY=cle-parcours\nGROQ_BASE_URL="
                                      + s_cerveau->base().toUtf8() + "\n");
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_cerveau.reset();
    }

    // The arguments of each call of `outil` the server received, in order.
    QList<QJsonObject> appels(const char *outil)
    {
        QList<QJsonObject> l;
        for (const QByteArray &ligne : wxtest::lireFichier(c().racine.filePath("slack.log")).split('\n')) {
            const QJsonObject m = QJsonDocument::fromJson(ligne).object();
            if (m["method"] == "tools/call" && m["params"]["name"] == QLatin1StringView(outil))
                l << m["params"]["arguments"].toObject();
        }
        return l;
    }
    bool dansLHistorique(const QString &ligne, const QString &quoi)
    {
        return attendreQue([&] { return c().historique().contains(ligne); }, quoi, 30000);
    }
};

TEST_F(EcrireSurSlack, AMessageForPaulOnGeneralWaitsForTheGreenLightWithItsTarget)
{
    passerAccueil();
    etape(QStringLiteral("the slack server connected"));
    ASSERT_TRUE(attendreQue([&] { return !c().historique().filter(QStringLiteral("✓ MCP slack")).isEmpty(); },
                            QStringLiteral("the slack server's tools discovered"), 60000))
        << c().historique().join('\n').toStdString();
    etape(QStringLiteral("« dis à Paul sur #general que la démo est prête »"));
    c().ctl({QStringLiteral("commande"), QStringLiteral("dis à Paul sur #general que la démo est prête")});
    ASSERT_TRUE(dansLHistorique(QStringLiteral("✻ Feu vert demandé : slack.slack_post_message"), QStringLiteral("the post held")))
        << c().historique().join('\n').toStdString();
    // The held card reads "#general → <@U2>" (the screenshot); what it holds goes out on « vas-y ».
    EXPECT_TRUE(appels("slack_post_message").isEmpty());
    EXPECT_EQ(appels("slack_get_users").size(), 1);
    attendreImmobile(QRect(0, 0, 1440, 820), QStringLiteral("the held card at rest"));
    photo(QStringLiteral("Slack-message-retenu"));
}

TEST_F(EcrireSurSlack, GoAheadPostsTheMentionAndTheMessageOnGeneral)
{
    ASSERT_TRUE(pret());
    etape(QStringLiteral("« vas-y »"));
    c().ctl({QStringLiteral("commande"), QStringLiteral("vas-y")});
    ASSERT_TRUE(attendreQue([&] { return appels("slack_post_message").size() == 1; }, QStringLiteral("the post sent"), 30000))
        << c().historique().join('\n').toStdString();
    EXPECT_EQ(appels("slack_post_message").first(),
              (QJsonObject{{"channel_id", "C1"}, {"text", QStringLiteral("<@U2> la démo est prête")}}));
    attendreQue([&] { return !c().historique().filter(QStringLiteral("✓ slack.slack_post_message")).isEmpty(); },
                QStringLiteral("the post's result"));
    photo(QStringLiteral("Slack-message-poste"));
}

TEST_F(EcrireSurSlack, ARequestThatSaysNeitherReadNorWriteAsksWhich)
{
    ASSERT_TRUE(pret());
    etape(QStringLiteral("« occupe-toi de slack pour moi »"));
    c().ctl({QStringLiteral("commande"), QStringLiteral("occupe-toi de slack pour moi")});
    ASSERT_TRUE(dansLHistorique(QStringLiteral("✻ Slack : lire ou écrire ? — réponds au micro, dans la barre ou sur la carte."),
                                QStringLiteral("the read-or-write question")))
        << c().historique().join('\n').toStdString();
    EXPECT_EQ(appels("slack_post_message").size(), 1);
    // The form's card arrives on the canvas.
    attendreImmobile(QRect(0, 0, 1440, 820), QStringLiteral("the form's card at rest"));
    photo(QStringLiteral("Slack-lire-ou-ecrire"));
}

// Typed with a ligature before « que » (« ﬁ », which folds to two letters): the message posted
// is still the whole text after « que ».
TEST_F(EcrireSurSlack, ALigatureBeforeQueLeavesTheMessageWhole)
{
    ASSERT_TRUE(pret());
    etape(QStringLiteral("« dis à Paul sur #general, ﬁnalement… que la démo est prête, vraiment »"));
    c().ctl({QStringLiteral("commande"),
             QStringLiteral("dis à Paul sur #general, ﬁnalement… que la démo est prête, vraiment")});
    ASSERT_TRUE(attendreQue(
        [&] {
            return c().historique()
                       .filter(QStringLiteral("✻ Feu vert demandé : slack.slack_post_message"))
                       .size() == 2;
        },
        QStringLiteral("the second post held"), 30000))
        << c().historique().join('\n').toStdString();
    etape(QStringLiteral("« vas-y »"));
    c().ctl({QStringLiteral("commande"), QStringLiteral("vas-y")});
    ASSERT_TRUE(attendreQue([&] { return appels("slack_post_message").size() == 2; },
                            QStringLiteral("the second post sent"), 30000))
        << c().historique().join('\n').toStdString();
    EXPECT_EQ(
        appels("slack_post_message").last(),
        (QJsonObject{{"channel_id", "C1"}, {"text", QStringLiteral("<@U2> la démo est prête, vraiment")}}));
}

} // namespace
