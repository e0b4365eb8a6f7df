#include "transcripts/CibleJournal.h"

#include "headless/HooksStatut.h"

#include "support/ImpressionQt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using CibleJournal::Lu;

TEST(CibleJournal, ReadingARecord)
{
    const QString a = R"({"transcript_path":"/a.jsonl"})";
    const QString b = R"({"session_id":"x","transcript_path":"/b.jsonl","hook_event_name":"SessionStart"})";
    const QString c = R"({"transcript_path":"/c.jsonl"})";
    struct Cas {
        QString contenu;
        std::optional<Lu> attendu;
    };
    const QList<Cas> cas{
        {a + "\n" + b + "\n" + c + "\n", Lu{"/b.jsonl", true}},
        {a + "\n\n" + c, Lu{"/c.jsonl", false}},
        {a + "\n" + R"({"transcript_path":""})", Lu{"/a.jsonl", false}},
        {a + "\n" + R"({"transcript_path": 12})", Lu{"/a.jsonl", false}},
        // A line cut while a hook was still writing it has no closing quote.
        {a + "\n" + R"({"hook_event_name":"x","transcript_path":"/d.js)", Lu{"/a.jsonl", false}},
        {"", std::nullopt},
        {"rien\n", std::nullopt},
    };
    for (const Cas &k : cas)
        EXPECT_EQ(CibleJournal::lu(k.contenu), k.attendu) << k.contenu.toStdString();
}

class Enregistrement : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        QDir().mkpath(HooksStatut::dossier(base.path()));
    }
    QByteArray contenu(const QString &session)
    {
        QFile f(CibleJournal::fichier(base.path(), session));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    }
    QTemporaryDir base;
};

TEST_F(Enregistrement, NoterAndOublier)
{
    CibleJournal::oublier(base.path(), "term.1");
    EXPECT_EQ(contenu("term.1"), "<absent>") << "emptying a missing record makes none";
    CibleJournal::noter("/p 1.jsonl", base.path(), "term.1");
    EXPECT_EQ(contenu("term.1"), "{\"transcript_path\":\"/p 1.jsonl\"}\n");
    CibleJournal::noter("/p 1.jsonl", base.path(), "term.1");
    CibleJournal::noter("/q.jsonl", base.path(), "term.1");
    EXPECT_EQ(contenu("term.1"),
              "{\"transcript_path\":\"/p 1.jsonl\"}\n{\"transcript_path\":\"/q.jsonl\"}\n");
    // Already named inside a hook's line: nothing is added.
    QFile f(CibleJournal::fichier(base.path(), "term.2"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"hook_event_name\":\"SessionStart\",\"transcript_path\":\"/h.jsonl\"}\n");
    f.close();
    CibleJournal::noter("/h.jsonl", base.path(), "term.2");
    EXPECT_EQ(contenu("term.2"), "{\"hook_event_name\":\"SessionStart\",\"transcript_path\":\"/h.jsonl\"}\n");
    CibleJournal::oublier(base.path(), "term.1");
    EXPECT_EQ(contenu("term.1"), "");
}

TEST_F(Enregistrement, ClaudesIdentityIsClaimedOnce)
{
    EXPECT_EQ(CibleJournal::argumentsIdentite(base.path(), "term.1", std::nullopt), QStringList());
    EXPECT_EQ(contenu("term.1"), "<absent>");
    const QStringList un =
        CibleJournal::argumentsIdentite(base.path(), "term.1", QStringLiteral("/w/my.app"));
    ASSERT_EQ(un.size(), 2);
    EXPECT_EQ(un.at(0), "--session-id");
    EXPECT_EQ(un.at(1), un.at(1).toLower());
    const QString transcript = QDir::homePath() + "/.claude/projects/-w-my-app/" + un.at(1) + ".jsonl";
    EXPECT_EQ(CibleJournal::cheminTranscript(un.at(1), "/w/my.app"), transcript);
    EXPECT_EQ(CibleJournal::chemin(base.path(), "term.1"), transcript);
    const QStringList deux =
        CibleJournal::argumentsIdentite(base.path(), "term.1", QStringLiteral("/w/my.app"));
    EXPECT_NE(deux.at(1), un.at(1));
    EXPECT_EQ(CibleJournal::chemin(base.path(), "term.1"), transcript) << "the first claim stands";
    EXPECT_EQ(CibleJournal::dossierProjet("/Users/me/.config/x.y"), "-Users-me--config-x-y");
    EXPECT_EQ(CibleJournal::dossierProjet("/Users/me/./a/../my.app"), "-Users-me-my-app");
}

TEST_F(Enregistrement, TheTranscriptFromTheRecordOrTheToolsJournal)
{
    QTemporaryDir dossier;
    const QString existe = dossier.filePath("a.jsonl");
    QFile(existe).open(QIODevice::WriteOnly);
    const auto poser = [&](const QString &session, const char *suffixe, const QByteArray &octets) {
        QFile f(HooksStatut::chemin(base.path(), session, QString::fromLatin1(suffixe)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
    };
    // A plain line whose file exists.
    CibleJournal::noter(existe, base.path(), "t1");
    EXPECT_EQ(CibleJournal::transcript(base.path(), "t1"), existe);
    // A plain line naming nothing on disk gives way to the tools journal's hook line, then copied.
    CibleJournal::noter("/nulle/part.jsonl", base.path(), "t2");
    poser("t2", ".outils", "{\"hook_event_name\":\"PostToolUse\",\"transcript_path\":\"/o/u.jsonl\"}\n");
    EXPECT_EQ(CibleJournal::transcript(base.path(), "t2"), "/o/u.jsonl");
    EXPECT_TRUE(contenu("t2").contains("{\"transcript_path\":\"/o/u.jsonl\"}\n"));
    // A hook line is taken even before its file exists.
    poser("t3", ".cible", "{\"hook_event_name\":\"SessionStart\",\"transcript_path\":\"/h.jsonl\"}\n");
    EXPECT_EQ(CibleJournal::transcript(base.path(), "t3"), "/h.jsonl");
    // Unreadable or absent: none.
    EXPECT_FALSE(CibleJournal::transcript(base.path(), "t4"));
    poser("t5", ".cible", QByteArray("\xff\xfe\x00garbage", 10));
    EXPECT_FALSE(CibleJournal::transcript(base.path(), "t5"));
}

// Saving a scene asks every local claude for its thread: the record's tail is read, whether or
// not the transcript exists yet, and read again only once the record has changed.
TEST_F(Enregistrement, TheCurrentThreadComesFromTheRecordsTailAndIsReadAgainOnlyOnceItChanged)
{
    const QString t1 = "11111111-2222-3333-4444-555555555555", t2 = "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee";
    const QString chemin = CibleJournal::fichier(base.path(), "term.9");
    EXPECT_EQ(CibleJournal::filCourant(base.path(), "term.9", 65536), std::nullopt);
    const auto ecrire = [&](const QByteArray &octets) {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(octets);
    };
    // A hook line far above the last 64 KiB is out of reach; the plain claim inside them holds.
    const QByteArray hook = "{\"hook_event_name\":\"SessionStart\",\"transcript_path\":\"/nulle/part/" +
                            t2.toUtf8() + ".jsonl\"}\n";
    const QByteArray remplissage = QByteArray(70000, 'x') + '\n';
    const QByteArray claim = "{\"transcript_path\":\"/nulle/part/" + t1.toUtf8() + ".jsonl\"}\n";
    ecrire(hook + remplissage + claim);
    EXPECT_EQ(CibleJournal::filCourant(base.path(), "term.9", 65536), t1);
    EXPECT_EQ(CibleJournal::filCourant(base.path(), "term.9", 1 << 20), t1) << "same record: from the cache";

    // The record grows: read again, and the hook line now wins.
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(hook);
    f.close();
    EXPECT_EQ(CibleJournal::filCourant(base.path(), "term.9", 65536), t2);

    // The tail's first line is cut: it is dropped, even when what is left of it looks like a claim.
    ecrire(claim + hook);
    const qint64 queue = hook.size() - hook.indexOf("\"transcript_path\"");
    EXPECT_EQ(CibleJournal::filCourant(base.path(), "term.9", queue), std::nullopt);
    // A tail that begins inside a character is no UTF-8: no thread.
    ecrire(QByteArray("é") + claim);
    EXPECT_EQ(CibleJournal::filCourant(base.path(), "term.9", claim.size() + 1), std::nullopt);
    ecrire(QByteArray("é\n") + claim);
    EXPECT_EQ(CibleJournal::filCourant(base.path(), "term.9", 65536), t1);
}

TEST(CibleJournal, ThreadOfATranscriptAndResuming)
{
    const QString u = "0F8FAD5B-D9CB-469F-A165-70867728950E";
    EXPECT_EQ(CibleJournal::fil("/p/" + u + ".jsonl"), u) << "case kept";
    EXPECT_FALSE(CibleJournal::fil("/p/" + u + ".JSONL"));
    EXPECT_FALSE(CibleJournal::fil("/p/notes.jsonl"));
    EXPECT_EQ(
        CibleJournal::reprendre({"--model", "opus", "--session-id", "a", "--session-id=b", "--verbose"}, "T"),
        (QStringList{"--model", "opus", "--verbose", "--resume", "T"}));
    EXPECT_EQ(CibleJournal::reprendre({"--x", "--session-id"}, "T"), (QStringList{"--x", "--resume", "T"}));
}

TEST(CibleJournalGrok, FoldersAndSessionIds)
{
    EXPECT_EQ(CibleJournalGrok::dossierChantier("/Users/me/dev"), "%2FUsers%2Fme%2Fdev");
    EXPECT_EQ(CibleJournalGrok::dossierChantier(QString::fromUtf8("/w/é a~b")), "%2Fw%2F%C3%A9%20a~b");
    EXPECT_EQ(CibleJournalGrok::journal("/w", "u1"),
              QDir::homePath() + "/.grok/sessions/%2Fw/u1/updates.jsonl");
    const QString u = "0F8FAD5B-D9CB-469F-A165-70867728950E";
    struct Cas {
        QString commande;
        std::optional<QString> uuid;
    };
    const QList<Cas> cas{
        {"grok -s " + u, u.toLower()},
        {"grok --session-id\t" + u + " --x", u.toLower()},
        {"grok --session-id=" + u, u.toLower()},
        {"grok -s pas-un-uuid -s " + u, u.toLower()},
        {"grok -s", std::nullopt},
        {"grok " + u, std::nullopt},
        {"", std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(CibleJournalGrok::uuid(c.commande), c.uuid) << c.commande.toStdString();
}

} // namespace
