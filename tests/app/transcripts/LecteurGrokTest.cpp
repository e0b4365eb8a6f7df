#include "transcripts/LecteurGrok.h"

#include "headless/HooksStatut.h"
#include "transcripts/CibleJournal.h"

#include "support/ImpressionQt.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace EvenementRollout;

QByteArray maj(const QByteArray &update, const QByteArray &meta = {})
{
    return R"({"jsonrpc":"2.0","method":"session/update","params":{)" + (meta.isEmpty() ? "" : meta + ",") +
           R"("sessionId":"s","update":)" + update + "}}";
}

TEST(LecteurGrok, LinesToEvents)
{
    struct Cas {
        const char *nom;
        QByteArray ligne;
        EvenementsJournal attendu;
    };
    const QList<Cas> cas{
        {"tokens first, then the user's chunk",
         maj(R"({"sessionUpdate":"user_message_chunk","content":{"type":"text","text":"salut"}})",
             R"("_meta":{"totalTokens":1500})"),
         {Usage{1500, 2000000}, Moi{"salut"}}},
        {"no usage at 0 tokens",
         maj(R"({"sessionUpdate":"user_message_chunk","content":{"text":"a"}})", R"("_meta":{"totalTokens":0})"),
         {Moi{"a"}}},
        {"two text parts joined",
         maj(R"({"sessionUpdate":"agent_message_chunk","content":[{"type":"text","text":"bon"},{"type":"text","text":"jour"}]})"),
         {Prose{"bonjour"}}},
        {"no text part: nothing", maj(R"({"sessionUpdate":"agent_message_chunk","content":[{"type":"image"}]})"), {}},
        {"thought", maj(R"({"sessionUpdate":"agent_thought_chunk","content":{"text":"hmm"}})"), {Pensee{"hmm"}}},
        {"a tool call: vendor kind, first location",
         maj(R"({"sessionUpdate":"tool_call","toolCallId":"c1","title":"Lancer","kind":"other","status":"in_progress","locations":[{"path":"/p/a.py"}],"_meta":{"x.ai/tool":{"kind":"shell","name":"bash"}}})"),
         {Outil{"c1", "execute", "Lancer", "in_progress", "/p/a.py"}}},
        {"no title, label or name: its id, pending",
         maj(R"({"sessionUpdate":"tool_call_update","toolCallId":"c2"})"), {Outil{"c2", "other", "c2", "pending", {}}}},
        {"label then name as titles; the name's kind in any case",
         maj(R"({"sessionUpdate":"tool_call","toolCallId":"c3","_meta":{"x.ai/tool":{"name":"READ_FILE"}}})"),
         {Outil{"c3", "read", "READ_FILE", "pending", {}}}},
        {"no id: no tool, usage still",
         maj(R"({"sessionUpdate":"tool_call","title":"x"})", R"("_meta":{"totalTokens":7})"), {Usage{7, 2000000}}},
        {"turn end with its reason", maj(R"({"sessionUpdate":"turn_completed","stop_reason":"end_turn"})"),
         {TourFin{"end_turn"}}},
        {"turn end without", maj(R"({"sessionUpdate":"turn_completed"})"), {TourFin{}}},
        {"another method", R"({"method":"session/prompt","params":{"update":{"sessionUpdate":"x"}}})", {}},
        {"broken JSON", "{\"method\":", {}},
        {"binary garbage", QByteArray("\xff\x00\x01", 3), {}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(LecteurGrok::lire(c.ligne), c.attendu);
    }
}

// Sessions claim updates files in their folder; an anchored session only follows its record.
TEST(LecteurGrok, FindingASessionsFile)
{
    QTemporaryDir maison, base;
    const QByteArray avant = qgetenv("HOME");
    qputenv("HOME", maison.path().toUtf8());
    QDir().mkpath(HooksStatut::dossier(base.path()));
    const QString chantier = "/w/mon_projet";
    const auto fichier = [&](const QString &uuid, qint64 secondes, const QString &dossier = "/w/mon_projet") {
        const QString chemin = CibleJournalGrok::journal(dossier, uuid);
        QDir().mkpath(QFileInfo(chemin).path());
        QFile f(chemin);
        f.open(QIODevice::WriteOnly);
        f.setFileTime(QDateTime::fromSecsSinceEpoch(secondes), QFileDevice::FileModificationTime);
        return chemin;
    };
    const QString ancien = fichier("a", 1000), recent = fichier("b", 2000), ailleurs = fichier("c", 3000, "/autre");

    // Two unanchored sessions: the newest, then the newest left.
    EXPECT_EQ(CibleJournalGrok::trouver(chantier, QString("term.1"), base.path()), recent);
    EXPECT_EQ(CibleJournalGrok::trouver(chantier, QString("term.2"), base.path()), ancien);
    EXPECT_EQ(CibleJournal::chemin(base.path(), "term.2"), ancien) << "claimed";
    EXPECT_EQ(CibleJournalGrok::trouver(chantier, std::nullopt, base.path()), recent);
    EXPECT_FALSE(CibleJournalGrok::trouver(std::nullopt, QString("term.1"), base.path()));

    // Anchored: its alias record wins; without a valid one, nothing by recency.
    AncrageTmuxJournal::noter("term.3", "g3");
    EXPECT_FALSE(CibleJournalGrok::trouver(chantier, QString("term.3"), base.path()));
    CibleJournal::noter(ailleurs, base.path(), "tmux.g3");
    EXPECT_FALSE(CibleJournalGrok::trouver(chantier, QString("term.3"), base.path())) << "another folder's file";
    CibleJournal::oublier(base.path(), "tmux.g3");
    CibleJournal::noter(ancien, base.path(), "tmux.g3");
    CibleJournal::noter(recent, base.path(), "term.3");
    EXPECT_EQ(CibleJournalGrok::trouver(chantier, QString("term.3"), base.path()), ancien);
    AncrageTmuxJournal::oublier("term.3");
    qputenv("HOME", avant);
}

} // namespace
