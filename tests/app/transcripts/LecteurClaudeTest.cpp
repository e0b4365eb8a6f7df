#include "transcripts/LecteurClaude.h"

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

std::string dire(const EvenementsJournal &evenements)
{
    std::string s;
    for (const auto &e : evenements)
        s += "#" + std::to_string(e.index()) + " ";
    return s;
}

class LecteurClaudeTest : public ::testing::Test {
protected:
    void SetUp() override { Langue::setOverride(AppLanguage::Fr); }
    void TearDown() override { Langue::setOverride(std::nullopt); }
};

TEST_F(LecteurClaudeTest, LinesToEvents)
{
    const QString cent = QString(100, u'x');
    struct Cas {
        const char *nom;
        QByteArray ligne;
        EvenementsJournal attendu;
    };
    const QList<Cas> cas{
        {"user text, even empty", R"({"type":"user","message":{"role":"user","content":"lance les tests"}})",
         {Moi{"lance les tests"}}},
        {"empty user text", R"({"type":"user","message":{"content":""}})", {Moi{""}}},
        {"user blocks (tool results) say nothing",
         R"({"type":"user","message":{"content":[{"type":"tool_result","content":"ok"}]}})", {}},
        {"usage first, then the first block only",
         R"({"type":"assistant","message":{"usage":{"input_tokens":10,"cache_read_input_tokens":5},"content":[{"type":"text","text":"Voilà"},{"type":"text","text":"encore"}]}})",
         {Usage{15, 0}, Prose{"Voilà"}}},
        {"no usage when every count is 0",
         R"({"type":"assistant","message":{"usage":{"input_tokens":0},"content":[{"type":"text","text":"a"}]}})",
         {Prose{"a"}}},
        {"a count no integer holds counts for nothing",
         R"({"type":"assistant","message":{"usage":{"input_tokens":3.3e43,"cache_read_input_tokens":5},"content":[{"type":"text","text":"a"}]}})",
         {Usage{5, 0}, Prose{"a"}}},
        {"counts whose sum no integer holds make no usage",
         R"({"type":"assistant","message":{"usage":{"input_tokens":9.2e18,"cache_read_input_tokens":9.2e18,"cache_creation_input_tokens":9.2e18},"content":[{"type":"text","text":"a"}]}})",
         {Prose{"a"}}},
        {"empty text: nothing", R"({"type":"assistant","message":{"content":[{"type":"text","text":""}]}})", {}},
        {"thinking", R"({"type":"assistant","message":{"content":[{"type":"thinking","thinking":"hmm"}]}})",
         {Pensee{"hmm"}}},
        {"empty thinking", R"({"type":"assistant","message":{"content":[{"type":"thinking","thinking":""}]}})",
         {Inconnu{"thinking(vide)"}}},
        {"Bash: first line of the command",
         R"({"type":"assistant","message":{"content":[{"type":"tool_use","id":"t1","name":"Bash","input":{"command":"pytest\necho fin"}}]}})",
         {Outil{"t1", "execute", "pytest", "completed", std::nullopt}}},
        {"Edit: file name as title, whole path",
         R"({"type":"assistant","message":{"content":[{"type":"tool_use","id":"t2","name":"Edit","input":{"file_path":"/p/main_app.py"}}]}})",
         {Outil{"t2", "edit", "main_app.py", "completed", "/p/main_app.py"}}},
        {"no name", R"({"type":"assistant","message":{"content":[{"type":"tool_use"}]}})",
         {Outil{"", "other", "?", "completed", std::nullopt}}},
        {"another block type", R"({"type":"assistant","message":{"content":[{"type":"image"}]}})", {Inconnu{"image"}}},
        {"a block without type", R"({"type":"assistant","message":{"content":[{"x":1}]}})", {Inconnu{"bloc"}}},
        {"sidechain ignored",
         R"({"type":"user","isSidechain":true,"message":{"content":"x"}})", {}},
        {"sidechain false changes nothing", R"({"type":"user","isSidechain":false,"message":{"content":"x"}})",
         {Moi{"x"}}},
        {"working folder of a record without message", R"({"type":"system","cwd":"/p"})", {Chantier{"/p"}}},
        {"empty cwd", R"({"type":"system","cwd":""})", {}},
        {"no type", R"({"cwd":"/p"})", {}},
        {"broken JSON", R"({"type":"user","message":{"content":"x")", {}},
        {"binary garbage", QByteArray("\x00\xff\xfe{", 4), {}},
        {"not an object", "[1,2]", {}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const EvenementsJournal obtenu = LecteurClaude::lire(c.ligne);
        EXPECT_EQ(obtenu, c.attendu) << dire(obtenu);
    }
}

TEST_F(LecteurClaudeTest, KindsAndTitles)
{
    struct Cas {
        QString nom;
        QJsonObject entree;
        QString genre, titre;
    };
    const QString cent = QString(100, u'c');
    const QString soixanteDouze = QString(72, u'd');
    // Counted as seen: an emoji is one character, two UTF-16 units.
    const QString fusee = QStringLiteral("🚀");
    const QString fusees72 = fusee.repeated(72);
    const QList<Cas> cas{
        {"mcp__serveur__outil", {}, "execute", "serveur · outil"},
        {"mcp__a__b__c", {}, "execute", "a · b c"},
        {"mcp__seul", {}, "execute", "seul"},
        {"Read", {{"file_path", "/x/y.txt"}}, "read", "y.txt"},
        {"NotebookEdit", {}, "read", "NotebookEdit"},
        {"Grep", {{"pattern", "TODO"}}, "search", "TODO"},
        {"Agent", {{"prompt", "cherche"}}, "search", "cherche"},
        {"Agent", {{"description", 3}, {"prompt", "cherche"}}, "search", "Agent"},
        {"Write", {{"file_path", "/a/b"}}, "edit", "b"},
        {"WebFetch", {{"url", "https://x"}}, "fetch", "https://x"},
        {"WebSearch", {{"query", "qt"}}, "fetch", "qt"},
        {"AskUserQuestion", {{"questions", "…"}}, "other", "une question posée"},
        {"SendMessage", {{"to", "Milan"}}, "execute", "Milan"},
        {"MultiEdit", {}, "other", "MultiEdit"},
        {"Bash", {{"command", cent}}, "execute", cent.left(71) + QChar(0x2026)},
        {"Bash", {{"command", soixanteDouze}}, "execute", soixanteDouze},
        {"Bash", {{"command", fusees72}}, "execute", fusees72},
        {"Bash", {{"command", fusees72 + fusee}}, "execute", fusee.repeated(71) + QChar(0x2026)},
        {"Bash", {{"command", "\n\nsecond"}}, "execute", "second"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom.toStdString());
        EXPECT_EQ(LecteurClaude::genrePour(c.nom), c.genre);
        EXPECT_EQ(LecteurClaude::titrePour(c.nom, c.entree), c.titre);
    }
}

TEST_F(LecteurClaudeTest, NewestTranscriptOfAFolder)
{
    QTemporaryDir maison;
    const QByteArray avant = qgetenv("HOME");
    qputenv("HOME", maison.path().toUtf8());
    const QString projet = maison.path() + "/.claude/projects/" + CibleJournal::dossierProjet("/home/u/my_app");
    EXPECT_TRUE(projet.endsWith("-home-u-my-app")) << "the underscore too";
    QDir().mkpath(projet + "/.cache");
    const auto ecrire = [](const QString &chemin, qint64 secondes) {
        QFile f(chemin);
        f.open(QIODevice::WriteOnly);
        f.write("{}\n");
        f.flush(); // else the close writes the buffer after the date and the clock decides
        f.setFileTime(QDateTime::fromSecsSinceEpoch(secondes), QFileDevice::FileModificationTime);
    };
    ecrire(projet + "/ancien.jsonl", 1000);
    ecrire(projet + "/recent.jsonl", 2000);
    ecrire(projet + "/.cache/cache.jsonl", 9000);
    ecrire(projet + "/.cache.jsonl", 9000);
    ecrire(projet + "/MAJ.JSONL", 9000);
    EXPECT_EQ(SourceJournalClaude::dernierTranscript(QString("/home/u/my_app")), projet + "/recent.jsonl");
    EXPECT_EQ(SourceJournalClaude::dernierTranscript(std::nullopt), projet + "/recent.jsonl");
    EXPECT_FALSE(SourceJournalClaude::dernierTranscript(QString("/ailleurs")));
    qputenv("HOME", avant);
}

} // namespace
