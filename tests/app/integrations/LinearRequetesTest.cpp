// The Linear client against a GraphQL stand-in on 127.0.0.1: each operation's request body byte
// for byte, the upload slot's headers applied in the reply's order without the key, and the
// workflow states kept per key and team.
#include "integrations/Integrations.h"

#include "integrations/EnvFile.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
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

class LinearRequetes : public ::testing::Test {
protected:
    void SetUp() override
    {
        oublierEtats();
        qputenv("WX_LINEAR_URL", serveur.racine().toUtf8());
        wxtest::poserEnv({{"LINEAR_API_KEY", "lin_api_un"}});
        serveur.selon = [this](const RequeteOpenAI &r) { return repondre(r); };
    }
    void TearDown() override
    {
        qunsetenv("WX_LINEAR_URL");
        QFile::remove(EnvFile::chemin());
        oublierEtats();
    }

    std::optional<wxtest::ReponseScriptee> repondre(const RequeteOpenAI &r)
    {
        if (r.methode == "PUT")
            return ServeurOpenAIFactice::statut(200, "");
        const QString q = r.json()["query"].toString();
        if (q.contains("states"))
            return ServeurOpenAIFactice::statut(200, R"({"data":{"teams":{"nodes":[
                {"id":"t1","key":"ABC","states":{"nodes":[{"id":"a1","name":"Todo","type":"unstarted"}]}},
                {"id":"t2","key":"KTR","states":{"nodes":[{"id":"k1","name":"À faire","type":"unstarted"},{"id":"k2","name":"x"}]}}]}}})");
        if (q.contains("fileUpload"))
            return ServeurOpenAIFactice::statut(200, QStringLiteral(R"({"data":{"fileUpload":{"success":true,"uploadFile":{
                "uploadUrl":"%1/depot","assetUrl":"https://uploads.linear.app/a.md",
                "headers":[{"key":"Content-Type","value":"text/markdown; charset=utf-8"},{"key":"x-goog-meta","value":"1"},
                           {"key":"x-goog-meta","value":"2"},{"key":"x-sans-valeur"}]}}}})")
                                                         .arg(serveur.racine())
                                                         .toUtf8());
        if (q.startsWith("{ teams"))
            return ServeurOpenAIFactice::statut(200, R"({"data":{"teams":{"nodes":[{"id":"t1","key":"ABC","name":"Abc"}]}}})");
        if (q.contains("issueCreate"))
            return ServeurOpenAIFactice::statut(200, R"({"data":{"issueCreate":{"success":true,
                "issue":{"id":"i1","identifier":"ABC-1","url":"https://linear.app/i1"}}}})");
        return ServeurOpenAIFactice::statut(200, R"({"data":{"issueUpdate":{"success":true},"commentCreate":{"success":true},
            "attachmentCreate":{"success":true},"issues":{"nodes":[]},"users":{"nodes":[]}}})");
    }
    QList<QByteArray> corps(const QByteArray &methode = "POST") const
    {
        QList<QByteArray> l;
        for (const auto &r : serveur.requetes())
            if (r.methode == methode)
                l << r.corps;
        return l;
    }

    ServeurOpenAIFactice serveur;
};

TEST_F(LinearRequetes, EachOperationSendsItsQueryByteForByte)
{
    struct Cas {
        const char *nom;
        std::function<void()> appel;
        QList<QByteArray> attendus;
    };
    const QByteArray equipes = R"({"query":"{ teams(first: 50) { nodes { id key name } } }"})";
    const QList<Cas> table{
        {"issues", [] { QCoro::waitFor(linearFetchIssues(0)); },
         {R"({"query":"{ issues(first: 1, orderBy: updatedAt) {\n    nodes { id identifier title url priority state { name color } assignee { displayName } } } }"})"}},
        {"issues_borne", [] { QCoro::waitFor(linearFetchIssues(100)); },
         {R"({"query":"{ issues(first: 30, orderBy: updatedAt) {\n    nodes { id identifier title url priority state { name color } assignee { displayName } } } }"})"}},
        {"utilisateurs", [] { QCoro::waitFor(linearListUsers()); },
         {R"({"query":"{ users(first: 50) { nodes { id name displayName email active } } }"})"}},
        {"etats", [] { QCoro::waitFor(linearTeamStates()); },
         {R"({"query":"{ teams(first: 50) { nodes { id key states { nodes { id name type position } } } } }"})"}},
        {"assigner", [] { QCoro::waitFor(linearAssignIssue(QStringLiteral("i1"), QStringLiteral("u1"))); },
         {R"({"query":"mutation($id: String!, $input: IssueUpdateInput!) {\n  issueUpdate(id: $id, input: $input) { success }\n}","variables":{"id":"i1","input":{"assigneeId":"u1"}}})"}},
        {"etat", [] { QCoro::waitFor(linearUpdateState(QStringLiteral("i1"), QStringLiteral("s1"))); },
         {R"({"query":"mutation($id: String!, $input: IssueUpdateInput!) {\n  issueUpdate(id: $id, input: $input) { success }\n}","variables":{"id":"i1","input":{"stateId":"s1"}}})"}},
        {"commentaire", [] { QCoro::waitFor(linearAddComment(QStringLiteral("i1"), QStringLiteral("vu « ok »"))); },
         {R"({"query":"mutation($input: CommentCreateInput!) {\n  commentCreate(input: $input) { success }\n}","variables":{"input":{"body":"vu « ok »","issueId":"i1"}}})"}},
        {"creation_sans_modele", [] { QCoro::waitFor(linearCreateIssue(QStringLiteral("T"), QStringLiteral("D"), QString())); },
         {equipes,
          R"({"query":"mutation($input: IssueCreateInput!) {\n  issueCreate(input: $input) { success issue { id identifier url } }\n}","variables":{"input":{"description":"D","teamId":"t1","title":"T"}}})"}},
        {"creation_modele", [] { QCoro::waitFor(linearCreateIssue(QStringLiteral("T"), QStringLiteral("D"), QStringLiteral("g1"))); },
         {equipes,
          R"({"query":"mutation($input: IssueCreateInput!) {\n  issueCreate(input: $input) { success issue { id identifier url } }\n}","variables":{"input":{"description":"D","teamId":"t1","templateId":"g1","title":"T"}}})"}},
        {"modeles", [] { QCoro::waitFor(linearListTemplates()); },
         {R"({"query":"{ teams(first: 50) { nodes { id key name defaultIssueTemplateId templates { id name } } } }"})"}},
        {"piece_jointe", [] { QCoro::waitFor(linearAttach(QStringLiteral("i1"), QStringLiteral("a.md"), QStringLiteral("https://u/a"))); },
         {R"({"query":"mutation($input: AttachmentCreateInput!) {\n  attachmentCreate(input: $input) { success }\n}","variables":{"input":{"issueId":"i1","title":"a.md","url":"https://u/a"}}})"}},
        {"televersement", [] { QCoro::waitFor(linearUploadFile("# titre\n", QStringLiteral("notes/a.MD"))); },
         {R"({"query":"mutation($contentType: String!, $filename: String!, $size: Int!) {\n  fileUpload(contentType: $contentType, filename: $filename, size: $size) {\n    success\n    uploadFile { uploadUrl assetUrl headers { key value } }\n  }\n}","variables":{"contentType":"text/markdown","filename":"notes/a.MD","size":8}})"}},
    };
    for (const Cas &c : table) {
        oublierEtats();
        const qsizetype avant = serveur.requetes().size();
        c.appel();
        EXPECT_EQ(corps().mid(avant), c.attendus) << c.nom;
        for (const auto &r : serveur.requetes().mid(avant)) {
            if (r.methode == "POST") {
                EXPECT_EQ(r.entetes.value("authorization"), "lin_api_un") << c.nom;
            }
        }
    }
}

TEST_F(LinearRequetes, TheUploadTakesTheSlotsHeadersInOrderAndNeverTheKey)
{
    const auto r = QCoro::waitFor(linearUploadFile("# titre\n", QStringLiteral("a.md")));
    ASSERT_TRUE(r) << r.error().description().toStdString();
    EXPECT_EQ(*r, "https://uploads.linear.app/a.md");
    QList<RequeteOpenAI> depots;
    for (const auto &q : serveur.requetes())
        if (q.methode == "PUT")
            depots << q;
    ASSERT_EQ(depots.size(), 1);
    EXPECT_EQ(depots[0].chemin, "/depot");
    EXPECT_EQ(depots[0].corps, "# titre\n");
    EXPECT_EQ(depots[0].entetes.value("content-type"), "text/markdown; charset=utf-8");
    EXPECT_EQ(depots[0].entetes.value("x-goog-meta"), "2");
    EXPECT_FALSE(depots[0].entetes.contains("x-sans-valeur"));
    EXPECT_FALSE(depots[0].entetes.contains("authorization"));
}

// States read with one workspace's key are no use with another's; reloading the connections
// starts afresh.
TEST_F(LinearRequetes, WorkflowStatesAreKeptPerKeyAndTeam)
{
    const auto requetesEtats = [this] {
        return std::count_if(serveur.requetes().begin(), serveur.requetes().end(),
                             [](const RequeteOpenAI &r) { return r.json()["query"].toString().contains("states"); });
    };
    const auto etats = [] {
        const auto r = QCoro::waitFor(linearTeamStates());
        return r ? *r : QList<LinearWorkflowState>{};
    };
    const QList<LinearWorkflowState> premiere{{"a1", "Todo", "unstarted"}};
    EXPECT_EQ(etats(), premiere);
    EXPECT_EQ(etats(), premiere);
    EXPECT_EQ(requetesEtats(), 1);

    wxtest::poserEnv({{"LINEAR_API_KEY", "lin_api_un"}, {"LINEAR_TEAM_KEY", "ktr"}});
    EXPECT_EQ(etats(), (QList<LinearWorkflowState>{{"k1", "À faire", "unstarted"}}));
    EXPECT_EQ(requetesEtats(), 2);

    wxtest::poserEnv({{"LINEAR_API_KEY", "lin_api_deux"}, {"LINEAR_TEAM_KEY", "ktr"}});
    etats();
    EXPECT_EQ(requetesEtats(), 3);
    etats();
    EXPECT_EQ(requetesEtats(), 3);

    BusWx::instance().poster(NomsWx::wxReloadConnections);
    etats();
    EXPECT_EQ(requetesEtats(), 4);

    QFile::remove(EnvFile::chemin());
    wxtest::EnFrancais fr;
    const auto sansCle = QCoro::waitFor(linearTeamStates());
    ASSERT_FALSE(sansCle);
    EXPECT_EQ(sansCle.error().description(), "Clé absente : ajoute LINEAR_API_KEY dans ~/brelvo/.env");
}

TEST(MimeType, FollowsTheLastExtensionOfTheLastComponent)
{
    const QList<std::pair<const char *, const char *>> table{
        {"rapport.PDF", "application/pdf"},
        {"ventes.csv", "text/csv"},
        {"page.htm", "text/html"},
        {"a.b/notes.md", "text/markdown"},
        {"photo.JPEG", "image/jpeg"},
        {"classeur.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"archive.tar.gz", "application/octet-stream"},
        {"Makefile", "application/octet-stream"},
        {"v1.2/LISEZMOI", "application/octet-stream"},
        {"point.", "application/octet-stream"},
    };
    for (const auto &[nom, type] : table)
        EXPECT_EQ(mimeType(QString::fromUtf8(nom)), QString::fromLatin1(type)) << nom;
}

} // namespace
