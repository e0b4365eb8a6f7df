#include "headless/DecodeurStreamJSON.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Evenements;

namespace {

QList<EvenementHeadless> decode(const char *ligne)
{
    return DecodeurStreamJSON::ligne(QString::fromUtf8(ligne));
}

Fin fin(const char *ligne)
{
    const auto e = decode(ligne);
    EXPECT_EQ(e.size(), 1);
    return e.isEmpty() ? Fin{} : std::get<Fin>(e.first());
}

TEST(DecodeurStreamJSON, LinesThatAreNotObjectsYieldNothing)
{
    for (const char *ligne : {"", "   \t ", "[1,2]", "\"init\"", "{\"type\":", "{\"subtype\":\"init\"}", "{\"type\":3}"})
        EXPECT_TRUE(decode(ligne).isEmpty()) << ligne;
}

TEST(DecodeurStreamJSON, SystemLines)
{
    EXPECT_EQ(decode("  {\"type\":\"system\",\"subtype\":\"init\"}  "),
              QList<EvenementHeadless>{Demarrage{}});
    EXPECT_EQ(decode(R"({"type":"system","subtype":"init","session_id":"s1","model":"opus","cwd":"/w"})"),
              QList<EvenementHeadless>{(Demarrage{"s1", "opus", "/w"})});
    EXPECT_EQ(decode(R"({"type":"system","subtype":"hook_started"})"),
              QList<EvenementHeadless>{(Hook{"", "hook_started"})});
    EXPECT_EQ(decode(R"({"type":"system","subtype":"compact"})"), QList<EvenementHeadless>{Inconnu{"system/compact"}});
    EXPECT_EQ(decode(R"({"type":"system"})"), QList<EvenementHeadless>{Inconnu{"system/"}});
    EXPECT_EQ(decode(R"({"type":"stream_event"})"), QList<EvenementHeadless>{Inconnu{"stream_event"}});
}

TEST(DecodeurStreamJSON, AssistantBlocksInOrder)
{
    EXPECT_EQ(decode(R"({"type":"assistant","message":{"content":[{"type":"text","text":"  "},{"type":"thinking","thinking":"x"},{"type":"tool_use"}]}})"),
              (QList<EvenementHeadless>{Reflexion{}, Outil{"", "?", ""}}));
    EXPECT_EQ(decode(R"({"type":"assistant","message":{"content":[{"type":"text","text":" un\n"},{"type":"text","text":"deux"},{"type":"tool_use","id":"t1","name":"Bash","input":{"command":"ls -la","file_path":"/a/b"}}]}})"),
              (QList<EvenementHeadless>{Texte{"un"}, Texte{"deux"}, Outil{"t1", "Bash", "ls -la"}}));
    // A string content, or one element that is no object, is no list of blocks.
    EXPECT_TRUE(decode(R"({"type":"user","message":{"content":"bonjour"}})").isEmpty());
    EXPECT_TRUE(decode(R"({"type":"assistant","message":{"content":[{"type":"text","text":"a"},3]}})").isEmpty());
}

TEST(DecodeurStreamJSON, ToolSummaries)
{
    struct Cas {
        const char *entree;
        const char *resume;
    } cas[] = {
        {R"({"command":"make","file_path":"/a/b.c"})", "make"},
        {R"({"file_path":"/home/u/projet/main.cpp"})", "main.cpp"},
        {R"({"path":"/home/u/dossier/"})", "dossier"},
        {R"({"path":"/"})", "/"},
        {R"({"command":3,"pattern":"TODO"})", "TODO"},
        {R"({"url":"https://x.org/a"})", "https://x.org/a"},
        {R"({"description":"lint"})", "lint"},
        {R"({"autre":"x"})", ""},
    };
    for (const Cas &c : cas) {
        const QJsonObject entree = QJsonDocument::fromJson(c.entree).object();
        EXPECT_EQ(DecodeurStreamJSON::resumeOutil("Bash", entree), QString::fromUtf8(c.resume)) << c.entree;
    }
}

TEST(DecodeurStreamJSON, ToolResultsAreFlattenedAndBounded)
{
    const QString long300(300, u'x');
    const auto e = DecodeurStreamJSON::ligne(
        QStringLiteral(R"({"type":"user","message":{"content":[{"type":"tool_result","tool_use_id":"t1","is_error":"oui","content":"%1"}]}})")
            .arg(long300));
    ASSERT_EQ(e.size(), 1);
    const auto r = std::get<ResultatOutil>(e.first());
    EXPECT_EQ(r.id, "t1");
    EXPECT_FALSE(r.erreur);
    EXPECT_EQ(r.extrait, QString(200, u'x') + QStringLiteral("…"));

    EXPECT_EQ(decode(R"({"type":"user","message":{"content":[{"type":"tool_result","is_error":true,"content":[{"type":"text","text":"a\nb"},{"type":"image"},{"type":"text","text":"c "}]}]}})"),
              QList<EvenementHeadless>{(ResultatOutil{"", true, "a b c"})});
    EXPECT_EQ(DecodeurStreamJSON::texteContenu(std::nullopt), "");
    EXPECT_EQ(DecodeurStreamJSON::texteContenu(QJsonValue(QJsonArray{1, 2})), "");

    // The ends lose every horizontal space, line feeds made spaces included; a carriage return is kept.
    const struct {
        QString contenu, extrait;
    } bords[] = {
        {QStringLiteral("\u00A0\tok\u2003\n"), QStringLiteral("ok")},
        {QStringLiteral("\u202Fa b\u3000"), QStringLiteral("a b")},
        {QStringLiteral(" fin\r"), QStringLiteral("fin\r")},
    };
    for (const auto &b : bords)
        EXPECT_EQ(DecodeurStreamJSON::texteContenu(QJsonValue(b.contenu)), b.extrait)
            << b.contenu.toStdString();
}

TEST(DecodeurStreamJSON, ResultLines)
{
    EXPECT_FALSE(fin(R"({"type":"result","subtype":"success","is_error":true})").succes);
    EXPECT_TRUE(fin(R"({"type":"result","subtype":"success"})").succes);
    EXPECT_FALSE(fin(R"({"type":"result","subtype":"error_max_turns"})").succes);
    const Fin f = fin(R"({"type":"result","subtype":"success","session_id":"s","total_cost_usd":0.12,"duration_ms":12.9,"num_turns":3,"permission_denials":[{},{},{}],"result":"fait"})");
    EXPECT_EQ(f, (Fin{true, "s", 0.12, 12, 3, 3, "fait"}));
    EXPECT_EQ(fin(R"({"type":"result","duration_ms":1e300,"num_turns":"4"})").dureeMs, 0);
    EXPECT_EQ(fin(R"({"type":"result"})").refus, 0);
}

TEST(DecodeurStreamJSON, RateLimitEvents)
{
    EXPECT_EQ(decode(R"({"type":"rate_limit_event","rate_limit_info":{"status":"allowed","resetsAt":0}})"),
              QList<EvenementHeadless>{(Quota{"allowed", std::nullopt})});
    EXPECT_EQ(decode(R"({"type":"rate_limit_event","rate_limit_info":{"resets_at":"demain","reset_at":1700000000}})"),
              QList<EvenementHeadless>{(Quota{"", std::nullopt})});
    EXPECT_EQ(decode(R"({"type":"rate_limit_event"})"), QList<EvenementHeadless>{(Quota{"", std::nullopt})});
    EXPECT_EQ(decode(R"({"type":"rate_limit_event","rate_limit_info":{"status":"rejected","reset_at":1700000000}})"),
              QList<EvenementHeadless>{(Quota{"rejected", QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC)})});
}

} // namespace
