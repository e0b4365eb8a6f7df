#include "transcripts/LecteurKimi.h"

#include "headless/HooksStatut.h"
#include "transcripts/CibleJournal.h"

#include "support/ImpressionQt.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace EvenementRollout;

QByteArray boucle(const QByteArray &event) { return R"({"type":"context.append_loop_event","event":)" + event + "}"; }

TEST(LecteurKimi, RecordsToEvents)
{
    const QString cent = QString(100, u'c');
    struct Cas {
        const char *nom;
        QList<QByteArray> lignes; // read in order by one reader; the last line's events are checked
        EvenementsJournal attendu;
    };
    const QList<Cas> cas{
        {"the user's message", {R"({"type":"context.append_message","message":{"role":"user","content":[{"type":"text","text":"salut"}]}})"},
         {Moi{"salut"}}},
        {"not from the user", {R"({"type":"context.append_message","message":{"role":"user","origin":{"kind":"system"},"content":[{"type":"text","text":"x"}]}})"},
         {}},
        {"partial skipped", {R"({"type":"context.append_message","message":{"role":"assistant","partial":true,"content":[]}})"}, {}},
        {"think then text parts joined",
         {R"({"type":"context.append_message","message":{"role":"assistant","content":[{"type":"think","think":"A"},{"type":"text","text":"B"}]}})"},
         {Prose{"AB"}}},
        {"a step: thinking, tool, answer at its end",
         {boucle(R"({"type":"step.begin"})"), boucle(R"({"type":"content.part","part":{"type":"think","think":"je "}})"),
          boucle(R"({"type":"content.part","part":{"type":"think","think":"lis"}})"),
          boucle(R"({"type":"tool.call","toolCallId":"k1","name":"Bash","args":{"command":"ls\npwd"}})"),
          boucle(R"({"type":"content.part","part":{"type":"text","text":"vu"}})"), boucle(R"({"type":"step.end"})")},
         {Pensee{"je lis"}, Outil{"k1", "execute", "ls", "pending", {}}, Prose{"vu"}}},
        {"an empty step", {boucle(R"({"type":"step.begin"})"), boucle(R"({"type":"step.end"})")}, {}},
        {"a new step drops the unfinished one",
         {boucle(R"({"type":"content.part","part":{"type":"text","text":"perdu"}})"), boucle(R"({"type":"step.begin"})"),
          boucle(R"({"type":"step.end"})")},
         {}},
        {"usage of the turn", {R"({"type":"usage.record","usageScope":"turn","usage":{"inputOther":10,"inputCacheRead":5}})"},
         {Usage{15, 0}}},
        {"usage of another scope", {R"({"type":"usage.record","usageScope":"step","usage":{"inputOther":10}})"}, {}},
        {"turn start and end", {R"({"type":"turn.ended","reason":"done"})"}, {TourFin{"done"}}},
        {"working folder", {R"({"type":"config.update","environmentDisclosure":{"cwd":"/w"}})"}, {Chantier{"/w"}}},
        {"broken", {"{\"type\":"}, {}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        LecteurKimi lecteur;
        EvenementsJournal dernier;
        for (const QByteArray &l : c.lignes)
            dernier = lecteur.lire(l);
        EXPECT_EQ(dernier, c.attendu);
    }
    struct Titre {
        QString nom;
        QJsonObject args;
        std::optional<QString> chemin;
        QString genre, titre;
    };
    for (const Titre &t : QList<Titre>{{"Bash", {{"command", cent}}, {}, "execute", cent.left(71) + QChar(0x2026)},
                                       // A letter and its combining accent are one character.
                                       {"Bash",
                                        {{"command", QStringLiteral("e\u0301").repeated(73)}},
                                        {},
                                        "execute",
                                        QStringLiteral("e\u0301").repeated(71) + QChar(0x2026)},
                                       {"Read", {}, "/p/a.txt", "read", "a.txt"},
                                       {"Read", {}, {}, "read", "Read"},
                                       {"Run", {{"command", "x"}}, {}, "execute", "Run"},
                                       {"run", {{"command", "x"}}, {}, "other", "x"},
                                       {"MultiEdit", {}, {}, "other", "MultiEdit"}}) {
        EXPECT_EQ(LecteurKimi::genrePour(t.nom), t.genre) << t.nom.toStdString();
        EXPECT_EQ(LecteurKimi::titrePour(t.nom, t.args, t.chemin), t.titre) << t.nom.toStdString();
    }
}

// Two files followed at once keep their steps apart.
TEST(LecteurKimi, InterleavedStepsStayApart)
{
    LecteurKimi a, b;
    a.lire(boucle(R"({"type":"step.begin"})"));
    b.lire(boucle(R"({"type":"step.begin"})"));
    a.lire(boucle(R"({"type":"content.part","part":{"type":"text","text":"A"}})"));
    b.lire(boucle(R"({"type":"content.part","part":{"type":"text","text":"B"}})"));
    EXPECT_EQ(a.lire(boucle(R"({"type":"step.end"})")), EvenementsJournal{Prose{"A"}});
    EXPECT_EQ(b.lire(boucle(R"({"type":"step.end"})")), EvenementsJournal{Prose{"B"}});
}

TEST(LecteurKimi, FolderKeysIndexAndClaims)
{
    EXPECT_EQ(CibleJournalKimi::slugify("My Project"), "my-project");
    EXPECT_EQ(CibleJournalKimi::slugify(QString::fromUtf8("Été 2024")), "t-2024");
    EXPECT_EQ(CibleJournalKimi::slugify(""), "workspace");
    const QString cle = CibleJournalKimi::workDirKey("/");
    EXPECT_TRUE(cle.startsWith("wd_workspace_")) << cle.toStdString();

    QTemporaryDir maison, base, chantier;
    const QByteArray avant = qgetenv("HOME");
    qputenv("HOME", maison.path().toUtf8());
    QDir().mkpath(HooksStatut::dossier(base.path()));
    const QString canon = CibleJournalKimi::cheminCanonique(chantier.path());
    EXPECT_EQ(CibleJournalKimi::workDirKey(chantier.path()),
              "wd_" + CibleJournalKimi::slugify(QFileInfo(canon).fileName()) + "_" +
                  QCryptographicHash::hash(canon.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
    const QString kimi = maison.path() + "/.kimi-code";
    QDir().mkpath(kimi);
    const auto session = [&](const QString &id) {
        const QString dir = kimi + "/sessions/" + CibleJournalKimi::workDirKey(chantier.path()) + "/" + id;
        QDir().mkpath(dir + "/agents/main");
        QFile(dir + "/agents/main/wire.jsonl").open(QIODevice::WriteOnly);
        return dir;
    };
    const QString s1 = session("s1"), s2 = session("s2");
    const QString cleChantier = CibleJournalKimi::workDirKey(chantier.path());
    QFile index(kimi + "/session_index.jsonl");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(("{\"sessionId\":\"s1\",\"sessionDir\":\"" + s1 + "\",\"workDir\":\"" + cleChantier + "\"}\n" +
                 "{\"sessionId\":\"s2\",\"sessionDir\":\"" + s2 + "\",\"workDir\":\"" + cleChantier + "\"}\n" +
                 "{\"sessionId\":\"s2\",\"deleted\":true}\n" +
                 "{\"sessionId\":\"s2\",\"sessionDir\":\"" + s2 + "\",\"workDir\":\"" + cleChantier + "\"}\n" +
                 "{\"sessionId\":\"s3\",\"sessionDir\":\"/x\",\"workDir\":\"/y\"}\n" +
                 "{\"sessionId\":\"s3\",\"deleted\":true}\npas du json\n")
                    .toUtf8());
    index.close();
    EXPECT_EQ(CibleJournalKimi::lireIndex(kimi).size(), 2);
    // Two terminals in the folder claim two sessions.
    EXPECT_EQ(CibleJournalKimi::trouver(base.path(), chantier.path(), QString("term.1")), s2 + "/agents/main/wire.jsonl");
    EXPECT_EQ(CibleJournalKimi::trouver(base.path(), chantier.path(), QString("term.2")), s1 + "/agents/main/wire.jsonl");
    EXPECT_EQ(CibleJournalKimi::trouver(base.path(), chantier.path(), QString("term.1")), s2 + "/agents/main/wire.jsonl");
    qputenv("HOME", avant);
}

} // namespace
