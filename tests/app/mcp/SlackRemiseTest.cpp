// What a Slack request asks for, read from its words: sending, reading, or the answer to the
// "read or write" question.
#include "mcp/SlackMessage.h"

#include "../state/EtatDeTest.h"

#include "kit/texte/Pliage.h"
#include "mcp/CockpitMCP.h"
#include "mcp/MCPManager.h"
#include "orchestrator/Orchestrator.h"
#include "support/Attente.h"
#include "support/CleEnv.h"
#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using namespace SlackMessage;

TEST(SlackRemise, SendAndReadWordsAreFoundInTheFoldedRequest)
{
    struct Cas {
        const char *demande;
        bool envoi;
        bool lecture;
    };
    const QList<Cas> table{
        {"dis à Paul sur #general que la démo est prête", true, false},
        {"Écris sur #general qu'on livre", true, false},
        {"préviens Marie sur Slack", true, false},
        {"tell the team on slack", true, false},
        {"quoi de neuf sur Slack ?", false, true},
        {"lis le dernier message de #general", true, true},
        {"what's new on slack", false, true},
        {"dis-moi ce qui se dit sur slack", true, true},
        {"occupe-toi de slack pour le canal general", false, false},
        {"slack", false, false},
    };
    for (const Cas &c : table) {
        const QString plie = Pliage::plier(QString::fromUtf8(c.demande));
        EXPECT_EQ(slackWantsSend(plie), c.envoi) << c.demande;
        EXPECT_EQ(slackWantsRead(plie), c.lecture) << c.demande;
    }
}

TEST(SlackRemise, TheReadOrWriteAnswerIsReadFromItsWords)
{
    const QList<std::pair<const char *, std::optional<QString>>> table{
        {"lire", QStringLiteral("lire")},
        {"Lis-le", QStringLiteral("lire")},
        {"read it", QStringLiteral("lire")},
        {"ecrire", QStringLiteral("ecrire")},
        {"Écrire un message", QStringLiteral("ecrire")},
        {"envoie", QStringLiteral("ecrire")},
        {"send", QStringLiteral("ecrire")},
        {"peut-être", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[reponse, geste] : table)
        EXPECT_EQ(slackGesteChoisi(QString::fromUtf8(reponse)), geste) << reponse;
}

// The message is a quoted text, else the user's own text after « que », wherever folding
// changes a character's length before it.
TEST(SlackRemise, TheMessageIsQuotedOrTheUsersTextAfterQue)
{
    const QList<std::pair<QString, std::optional<QString>>> table{
        {QStringLiteral("dis à Paul sur #general que la démo est prête"),
         QStringLiteral("la démo est prête")},
        {QStringLiteral("dis à Paul… que la démo est prête"), QStringLiteral("la démo est prête")},
        {QStringLiteral("dis à Rene\u0301 qu'il a gagné"), QStringLiteral("a gagné")},
        {QStringLiteral("écris le ﬁchier ½ que c'est ﬁni"), QStringLiteral("c'est ﬁni")},
        {QStringLiteral("dis à Paul que   "), std::nullopt},
        {QStringLiteral("préviens Marie"), std::nullopt},
    };
    for (const auto &[demande, message] : table)
        EXPECT_EQ(tailAfter(demande), message) << demande.toStdString();

    // Between quotes, at least two characters as seen: one emoji is no message.
    const QList<std::pair<QString, std::optional<QString>>> guillemets{
        {QStringLiteral("écris sur #general \"On livre demain\""), QStringLiteral("On livre demain")},
        {QStringLiteral("écris « \U0001F44D » sur #general"), std::nullopt},
        {QStringLiteral("écris « \U0001F44D\U0001F44D » sur #general"),
         QStringLiteral("\U0001F44D\U0001F44D")},
        {QStringLiteral("écris 'ok' sur #general"), std::nullopt},
    };
    for (const auto &[demande, message] : guillemets)
        EXPECT_EQ(quotedMessage(demande), message) << demande.toStdString();
}

// The hand-off against a stdio stand-in of a Slack workspace (channels, members, history): the
// request the runner offers is read, posted on hold, asked about, or left to the runner.
class RemiseSlack : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        journal = dossier.filePath(QStringLiteral("slack.log"));
        const QJsonObject slack{{"command", "python3"},
                                {"args", QJsonArray{wxtest::fixture("mcp/serveur_factice.py"), "slack-equipe"}},
                                {"env", QJsonObject{{"FACTICE_JOURNAL", journal}}}};
        wxtest::poserMcpJson(QJsonDocument(QJsonObject{{"servers", QJsonObject{{"slack", slack}}}}).toJson());
        construire();
        ASSERT_TRUE(wxtest::attendre([&] { return etat->mcp().tool("slack.slack_get_channel_history").has_value(); }, 20000));
    }
    void TearDown() override
    {
        EtatDeTest::TearDown();
        QFile::remove(QDir::homePath() + "/brelvo/mcp.json");
    }
    MCPTool outil(const char *nom) const { return *etat->mcp().tool(QString::fromLatin1(nom)); }
    QList<QJsonObject> appels(const char *nom) const
    {
        QList<QJsonObject> l;
        for (const QByteArray &ligne : wxtest::lireFichier(journal).split('\n')) {
            const QJsonObject m = QJsonDocument::fromJson(ligne).object();
            if (m["method"] == "tools/call" && m["params"]["name"] == QLatin1StringView(nom))
                l << m["params"]["arguments"].toObject();
        }
        return l;
    }
    QString journal;
};

TEST_F(RemiseSlack, AMessageToAMemberOnANamedChannelIsHeldWithItsTarget)
{
    const bool pris = QCoro::waitFor(SlackMessage::reprendre(*etat, outil("slack.slack_post_message"), "{}",
                                                            "dis à Paul sur #general que la démo est prête", std::nullopt));
    EXPECT_TRUE(pris);
    const auto &tenu = etat->mcpCockpit().pendingTool();
    ASSERT_TRUE(tenu);
    EXPECT_EQ(tenu->tool.id(), "slack.slack_post_message");
    EXPECT_EQ(tenu->resolvedTarget, "#general → <@U2>");
    EXPECT_EQ(tenu->argsJSON, R"({"channel_id":"C1","text":"<@U2> la démo est prête"})");
    EXPECT_TRUE(appels("slack_post_message").isEmpty());
}

TEST_F(RemiseSlack, EachRequestGoesWhereItsWordsSay)
{
    enum class Issue { lecture, question, declinee };
    struct Cas {
        const char *demande;
        const char *outilRoute;
        const char *arguments;
        Issue issue;
    };
    const QList<Cas> table{
        // Read words win, and reading takes the first channel the bot is in.
        {"dis-moi ce qui se dit sur slack", "slack.slack_post_message", "{}", Issue::lecture},
        {"occupe-toi de slack pour moi", "slack.slack_post_message", "{}", Issue::question},
        // The history tool with a channel already named runs as routed.
        {"lis slack", "slack.slack_get_channel_history", R"({"channel_id":"C2"})", Issue::declinee},
        // Neither word: asked, whatever non-reading tool was routed.
        {"slack, les canaux", "slack.slack_list_channels", "{}", Issue::question},
    };
    for (const Cas &c : table) {
        SCOPED_TRACE(c.demande);
        etat->orchestrator().setPendingForm(std::nullopt);
        const qsizetype lectures = appels("slack_get_channel_history").size();
        const bool pris = QCoro::waitFor(SlackMessage::reprendre(*etat, outil(c.outilRoute), QString::fromLatin1(c.arguments),
                                                                QString::fromUtf8(c.demande), std::nullopt));
        EXPECT_EQ(pris, c.issue != Issue::declinee);
        switch (c.issue) {
        case Issue::lecture:
            ASSERT_EQ(appels("slack_get_channel_history").size(), lectures + 1);
            EXPECT_EQ(appels("slack_get_channel_history").last(), (QJsonObject{{"channel_id", "C1"}, {"limit", 10}}));
            break;
        case Issue::question:
            ASSERT_TRUE(etat->orchestrator().pendingForm());
            EXPECT_EQ(etat->orchestrator().pendingForm()->title, "Slack : lire ou écrire ?");
            EXPECT_EQ(etat->orchestrator().pendingClarification()->prompt, "Slack : lire ou écrire ?");
            break;
        case Issue::declinee:
            EXPECT_EQ(appels("slack_get_channel_history").size(), lectures);
            break;
        }
    }
}

} // namespace
