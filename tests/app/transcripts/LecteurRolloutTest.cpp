#include "transcripts/LecteurRollout.h"

#include "headless/HooksStatut.h"
#include "shell/AppLanguage.h"
#include "transcripts/CibleJournal.h"

#include "support/ImpressionQt.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace EvenementRollout;

QByteArray msg(const QByteArray &payload) { return R"({"type":"event_msg","payload":)" + payload + "}"; }

TEST(LecteurRollout, LinesToEvents)
{
    Langue::setOverride(AppLanguage::Fr);
    const QString cent = QString(100, u'x');
    struct Cas {
        const char *nom;
        QByteArray ligne;
        std::optional<Evenement> attendu;
    };
    const QList<Cas> cas{
        {"working folder", R"({"type":"session_meta","payload":{"cwd":"/w","originator":"codex-tui"}})", Chantier{"/w"}},
        {"user", msg(R"({"type":"user_message","message":"salut"})"), Moi{"salut"}},
        {"agent, from text", msg(R"({"type":"agent_message","text":"ok"})"), Prose{"ok"}},
        {"reasoning", msg(R"({"type":"agent_reasoning","text":"je cherche"})"), Pensee{"je cherche"}},
        {"turn start", msg(R"({"type":"task_started"})"), TourDebut{}},
        {"turn end", msg(R"({"type":"task_complete","last_agent_message":"fini"})"), TourFin{"fini"}},
        {"patch failed, header only",
         msg(R"({"type":"patch_apply_end","call_id":"p1","stdout":"Success.\n","success":false})"),
         Outil{"p1", "edit", "modification", "failed", {}}},
        {"patch of three files",
         msg(R"({"type":"patch_apply_end","stdout":"Done\nM /w/a.py\nA /w/b.py\nD /w/c.py\n"})"),
         Outil{"", "edit", "a.py +2", "completed", {}}},
        {"web search cut", msg(R"({"type":"web_search_end","call_id":"w","query":")" + cent.toUtf8() + R"("})"),
         Outil{"w", "search", cent.left(71) + QChar(0x2026), "completed", {}}},
        {"web search of 72 emoji kept whole",
         msg(R"({"type":"web_search_end","call_id":"w","query":")" +
             QStringLiteral("🚀").repeated(72).toUtf8() + R"("})"),
         Outil{"w", "search", QStringLiteral("🚀").repeated(72), "completed", {}}},
        {"mcp", msg(R"({"type":"mcp_tool_call_end","invocation":{"server":"s","tool":"t"}})"),
         Outil{"", "execute", "s.t", "completed", {}}},
        {"mcp unnamed", msg(R"({"type":"mcp_tool_call_end"})"), Outil{"", "execute", "outil MCP", "completed", {}}},
        {"tokens without info", msg(R"({"type":"token_count"})"), Usage{0, 0}},
        {"tokens from the total",
         msg(R"({"type":"token_count","info":{"total_token_usage":{"total_tokens":900},"model_context_window":258400}})"),
         Usage{900, 258400}},
        {"three changed files",
         msg(R"({"type":"item_completed","item":{"id":"f","type":"FileChange","status":"completed","changes":{"/w/c":{},"/w/a":{},"/w/b":{}}}})"),
         Outil{"f", "edit", "3 fichiers", "completed", "/w/a"}},
        {"a command",
         msg(R"({"type":"item_completed","item":{"id":"c","type":"CommandExecution","command":["pytest","-q"],"cwd":"file:///w/app","status":"completed"}})"),
         Outil{"c", "execute", "pytest -q", "completed", "app"}},
        {"empty reasoning item", msg(R"({"type":"item_completed","item":{"type":"Reasoning"}})"),
         Inconnu{"Reasoning(vide)"}},
        {"another payload type", msg(R"({"type":"exec_command_begin"})"), Inconnu{"exec_command_begin"}},
        {"another record type", R"({"type":"response_item","payload":{}})", std::nullopt},
        {"empty object", "{}", std::nullopt},
        {"broken", "{\"type\":", std::nullopt},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(LecteurRollout::lire(c.ligne), c.attendu);
    }
    Langue::setOverride(std::nullopt);
}

// Two codex sessions in one folder claim two rollouts; another folder's or another
// interface's rollouts are never taken.
TEST(LecteurRollout, SessionsClaimTheirRollouts)
{
    QTemporaryDir maison, base;
    const QByteArray avant = qgetenv("HOME");
    qputenv("HOME", maison.path().toUtf8());
    QDir().mkpath(HooksStatut::dossier(base.path()));
    const QString jour = maison.path() + "/.codex/sessions/2026/12/17/";
    QDir().mkpath(jour);
    const auto rollout = [&](const QString &nom, const QByteArray &tete, qint64 secondes) {
        QFile f(jour + nom);
        f.open(QIODevice::WriteOnly);
        f.write(tete + "\n");
        f.flush(); // else the close writes the buffer after the date and the clock decides
        f.setFileTime(QDateTime::fromSecsSinceEpoch(secondes), QFileDevice::FileModificationTime);
        return jour + nom;
    };
    const QByteArray ici = R"({"type":"session_meta","payload":{"cwd":"/w/app","originator":"codex-tui"}})";
    const QString a = rollout("rollout-a.jsonl", ici, 1000);
    const QString b = rollout("rollout-b.jsonl", ici, 2000);
    rollout("rollout-c.jsonl", R"({"payload":{"cwd":"/w/autre","originator":"codex-tui"}})", 3000);
    rollout("rollout-d.jsonl", R"({"payload":{"cwd":"/w/app","originator":"codex_exec"}})", 4000);

    EXPECT_EQ(SourceJournalCodex::trouver(base.path(), QString("/w/./app"), QString("term.1")), b);
    EXPECT_EQ(SourceJournalCodex::trouver(base.path(), QString("/w/app"), QString("term.2")), a);
    EXPECT_EQ(CibleJournal::contenu(base.path(), "term.2"), "{\"transcript_path\":\"" + a + "\"}\n");
    // A claim holds even once a newer rollout comes.
    rollout("rollout-e.jsonl", ici, 5000);
    EXPECT_EQ(SourceJournalCodex::trouver(base.path(), QString("/w/app"), QString("term.1")), b);
    EXPECT_EQ(SourceJournalCodex::trouver(base.path(), QString("/w/app"), std::nullopt), jour + "rollout-e.jsonl");
    qputenv("HOME", avant);
}

} // namespace
