// The lived-command bench's rules and its file: phrases compared, lines merged and capped,
// tool arguments stripped, hand-edited lines dropped, the file replaced whole and private.
#include "campaigns/BenchVecu.h"
#include "campaigns/BenchVecuStore.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const QDateTime t0 = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC);

BenchVecuEntry entree(const QString &phrase, int secondes = 0, const QString &signal = QStringLiteral("incompris"))
{
    return BenchVecuEntry{.date = t0.addSecs(secondes), .phrase = phrase, .signal = signal};
}

// The file's permission bits as chmod writes them.
int modeUnix(const QString &chemin)
{
    struct stat st {};
    return ::stat(QFile::encodeName(chemin).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

QStringList phrases(const QList<BenchVecuEntry> &l)
{
    QStringList p;
    for (const auto &e : l)
        p << e.phrase;
    return p;
}

TEST(BenchVecu, NormalizeFoldsCaseAccentsSpacesAndEndPunctuation)
{
    const struct {
        QString phrase, cle;
    } cas[] = {
        {"Ouvre le Terminal", "ouvre le terminal"},
        {"  Réveille   l'équipe\tdemain\n", "reveille l'equipe demain"},
        {"Lance les tests !", "lance les tests"},
        {"lance les tests…", "lance les tests"},
        {"— lance les tests —", "lance les tests"},
        {"lance les tests...?!", "lance les tests"},
        {"-lance, les tests;:", "lance, les tests"},
        {"c'est-à-dire, là", "c'est-a-dire, la"}, // inner punctuation and apostrophes stay
        {"ÉLÈVE", "eleve"},
        {"!!!", ""},
        {"", ""},
    };
    for (const auto &c : cas)
        EXPECT_EQ(BenchVecu::normalize(c.phrase), c.cle) << c.phrase.toStdString();
}

TEST(BenchVecu, MergeReplacesTheSamePhraseAtTheEndAndCapsFromTheFront)
{
    const QList<BenchVecuEntry> trois{entree("ouvre le terminal", 1), entree("Lance les tests", 2), entree("ferme tout", 3)};
    BenchVecuEntry neuve = entree("lancé  les TESTS !", 9, "mcpError");
    neuve.context = QStringLiteral("erreur serveur");

    const struct {
        const char *nom;
        QList<BenchVecuEntry> existantes;
        BenchVecuEntry ajout;
        int cap;
        QStringList attendu;
    } cas[] = {
        {"a new phrase goes last", trois, entree("autre chose"), 200,
         {"ouvre le terminal", "Lance les tests", "ferme tout", "autre chose"}},
        {"the same phrase moves to the end with its own fields", trois, neuve, 200,
         {"ouvre le terminal", "ferme tout", "lancé  les TESTS !"}},
        {"over the cap the oldest go", trois, entree("autre chose"), 2, {"ferme tout", "autre chose"}},
        {"a cap of zero keeps all", trois, entree("autre chose"), 0,
         {"ouvre le terminal", "Lance les tests", "ferme tout", "autre chose"}},
        {"a negative cap keeps all", trois, entree("autre chose"), -1,
         {"ouvre le terminal", "Lance les tests", "ferme tout", "autre chose"}},
        {"every earlier copy goes", {entree("a b"), entree("A  B"), entree("c")}, entree("a b!"), 200, {"c", "a b!"}},
    };
    for (const auto &c : cas) {
        const auto r = BenchVecu::merge(c.existantes, c.ajout, c.cap);
        EXPECT_EQ(phrases(r), c.attendu) << c.nom;
        EXPECT_EQ(r.last(), c.ajout) << c.nom;
    }

    // The 201st distinct phrase drops the first; exactly 200 remain, in order.
    QList<BenchVecuEntry> l;
    for (int i = 0; i < 201; ++i)
        l = BenchVecu::merge(l, entree(QStringLiteral("demande %1").arg(i), i), 200);
    ASSERT_EQ(l.size(), 200);
    EXPECT_EQ(l.first().phrase, "demande 1");
    EXPECT_EQ(l.last().phrase, "demande 200");
}

TEST(BenchVecu, SanitizeArgsMasksTextsLongStringsAndCredentials)
{
    const QString s60(60, u'a'), s61(61, u'a');
    // A 60-character string of accented letters written as two code points each: counted as 60.
    const QString accents = QString::fromUtf8("e\xcc\x81").repeated(60);
    const struct {
        std::optional<QString> args;
        std::optional<QString> attendu;
    } cas[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"  \n\t ", std::nullopt},
        {"{}", std::nullopt},
        {" {} \n", std::nullopt},
        {"[1,2]", "(args)"},
        {"\"texte\"", "(args)"},
        {"{\"path\":", "(args)"},
        {"42", "(args)"},
        {R"({"text":"bonjour","Text":3,"TEXT":{"a":1},"path":"a.md"})", R"({"TEXT":"…","Text":"…","path":"a.md","text":"…"})"},
        {R"({"message":["x"],"note":null,"count":3,"ok":true})", R"({"count":3,"message":"…","note":"…","ok":true})"},
        {R"({"b":")" + s61 + R"(","a":")" + s60 + R"("})", R"({"a":")" + s60 + R"(","b":"…"})"},
        {R"({"v":")" + accents + R"("})", R"({"v":")" + accents + R"("})"},
        // Nested texts are copied whole…
        {R"({"opts":{"message":")" + s61 + R"("},"list":["x",1]})", R"({"list":["x",1],"opts":{"message":")" + s61 + R"("}})"},
        // …but no credential is kept, by key or by shape, at any depth.
        {R"({"api_key":"abc","Password":"hunter2","X-Auth":1,"sessionId":"s","cookie":"c","bearer":"b","refresh_token":"t","client_secret":"x"})",
         R"({"Password":"…","X-Auth":"…","api_key":"…","bearer":"…","client_secret":"…","cookie":"…","refresh_token":"…","sessionId":"…"})"},
        {R"({"a":"sk-proj-abc123XYZ","b":"ghp_abcdef123456","c":"eyJhbGciOi.eyJzdWIi.sig_-1","d":"Bearer abc.def","e":"sk-1"})",
         R"({"a":"…","b":"…","c":"…","d":"…","e":"sk-1"})"},
        {R"({"h":{"Authorization":"Basic eA==","x":["ghp_abcdef123456"]}})", R"({"h":{"Authorization":"…","x":["…"]}})"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(BenchVecu::sanitizeArgs(c.args), c.attendu) << c.args.value_or("(absent)").toStdString();

    // Cut to 300 characters, even inside a string.
    QString grand = QStringLiteral("{");
    for (int i = 0; i < 20; ++i)
        grand += QStringLiteral("\"cle%1\":\"%2\",").arg(i, 2, 10, QChar(u'0')).arg(QString(40, u'x'));
    grand.chop(1);
    grand += u'}';
    const auto coupe = BenchVecu::sanitizeArgs(grand);
    ASSERT_TRUE(coupe);
    EXPECT_EQ(coupe->size(), 300);
    EXPECT_TRUE(grand.startsWith(*coupe));
    EXPECT_FALSE(coupe->endsWith(u'"'));
}

TEST(BenchVecu, LinesAreWrittenSortedWithoutAbsentFieldsAndReadBack)
{
    BenchVecuEntry pleine{.date = t0,
                          .phrase = "annule l'envoi",
                          .agent = "verificateur",
                          .intent = "envoyer un message",
                          .tool = "slack.post",
                          .args = R"({"text":"…"})",
                          .signal = "greenLightCancelled",
                          .context = "feu vert annulé"};
    EXPECT_EQ(BenchVecu::encode(pleine),
              QByteArray(R"({"agent":"verificateur","args":"{\"text\":\"…\"}","context":"feu vert annulé","date":"2026-03-14T09:26:53Z",)"
                         R"("intent":"envoyer un message","phrase":"annule l'envoi","signal":"greenLightCancelled","tool":"slack.post"})"));
    EXPECT_EQ(BenchVecu::encode(entree("ferme tout")),
              QByteArray(R"({"date":"2026-03-14T09:26:53Z","phrase":"ferme tout","signal":"incompris"})"));
    EXPECT_FALSE(BenchVecu::encode(BenchVecuEntry{.phrase = "sans date", .signal = "incompris"}));

    // Milliseconds are not written, and the file reads back as it was written.
    pleine.date = t0.addMSecs(250);
    const QList<BenchVecuEntry> relues = BenchVecu::load(QString::fromUtf8(BenchVecu::texteFichier({pleine, entree("b")})));
    pleine.date = t0;
    EXPECT_EQ(relues, (QList<BenchVecuEntry>{pleine, entree("b")}));
}

TEST(BenchVecu, UnreadableLinesAreDroppedAndTheOthersKept)
{
    const QString texte = QStringLiteral(
        "{\"date\":\"2026-03-14T09:26:53Z\",\"phrase\":\"un\",\"signal\":\"incompris\"}\n"
        "\n"
        "   \n"
        "{\"date\":\"2026-03-14T09:26:53Z\",\"phrase\":\"sans signal\"}\n"
        "{\"date\":\"2026-03-14T09:26:53Z\",\"phrase\":12,\"signal\":\"incompris\"}\n"
        "{\"date\":\"hier\",\"phrase\":\"date illisible\",\"signal\":\"incompris\"}\n"
        "{\"date\":\"2026-03-14 09:26:53\",\"phrase\":\"date sans fuseau\",\"signal\":\"incompris\"}\n"
        "{\"date\":\"2026-02-30T09:26:53Z\",\"phrase\":\"date impossible\",\"signal\":\"incompris\"}\n"
        "{\"date\":\"2026-03-14T09:26:53Z\",\"phrase\":\"agent nombre\",\"signal\":\"incompris\",\"agent\":3}\n"
        "pas du JSON\n"
        "[1,2]\n"
        "  {\"signal\":\"mcpError\",\"phrase\":\"deux\",\"date\":\"2026-03-14T11:26:53+02:00\",\"agent\":null,\"autre\":[1]}  \r\n"
        "{\"date\":\"2026-03-14T09:26:53Z\",\"phrase\":\"tronquée");
    const QList<BenchVecuEntry> l = BenchVecu::load(texte);
    ASSERT_EQ(phrases(l), (QStringList{"un", "deux"}));
    EXPECT_EQ(l[1].date, t0);
    EXPECT_EQ(l[1].signal, "mcpError");
    EXPECT_FALSE(l[1].agent);
}

class BenchVecuFichier : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dossier.isValid()); }
    QString chemin() const { return dossier.filePath(QStringLiteral("bench-vecu.jsonl")); }
    QList<BenchVecuEntry> relire() const { return BenchVecu::load(QString::fromUtf8(wxtest::lireFichier(chemin()))); }
    QTemporaryDir dossier;
};

TEST_F(BenchVecuFichier, RecordsLandInCallOrderInAPrivateFileAndGarbageLinesGo)
{
    wxtest::ecrireFichier(chemin(), "{\"date\":\"2026-03-14T09:26:53Z\",\"phrase\":\"ancienne\",\"signal\":\"incompris\"}\n"
                                    "ligne abîmée à la main\n"
                                    "{\"date\":\"2026-03-14T09:26:53Z\",\"phrase\":\"Lance les tests\",\"signal\":\"incompris\"}\n");
    QFile::setPermissions(chemin(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    {
        BenchVecuStore bench(chemin(), 200);
        bench.record(entree("lance les tests!", 1, "mcpError"));
        bench.record(entree("deuxième", 2));
        bench.record(entree("troisième", 3));
    } // the store's end waits for what it queued
    EXPECT_EQ(phrases(relire()), (QStringList{"ancienne", "lance les tests!", "deuxième", "troisième"}));
    const QByteArray octets = wxtest::lireFichier(chemin());
    EXPECT_TRUE(octets.endsWith("}\n"));
    EXPECT_FALSE(octets.contains("\n\n"));
    EXPECT_FALSE(octets.contains("abîmée"));
    EXPECT_EQ(modeUnix(chemin()), 0600);
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files), QStringList{"bench-vecu.jsonl"}) << "no temporary file left";
}

TEST_F(BenchVecuFichier, AFirstRecordCreatesAPrivateFileAndTheCapHolds)
{
    BenchVecuStore bench(chemin(), 3);
    for (int i = 0; i < 5; ++i)
        bench.record(entree(QStringLiteral("demande %1").arg(i), i));
    bench.patienter();
    EXPECT_EQ(phrases(relire()), (QStringList{"demande 2", "demande 3", "demande 4"}));
    EXPECT_EQ(modeUnix(chemin()), 0600);
}

TEST_F(BenchVecuFichier, ALineThatIsNotUtf8GoesAndTheOthersStay)
{
    wxtest::ecrireFichier(chemin(), "{\"date\":\"2026-03-14T09:26:53Z\",\"phrase\":\"un\",\"signal\":\"incompris\"}\n"
                                    "{\"date\":\"2026-03-14T09:26:53Z\",\"phrase\":\"d\xe9j\xe0\",\"signal\":\"incompris\"}\n"
                                    "\xff\xfe\n"
                                    "{\"date\":\"2026-03-14T09:26:53Z\",\"phrase\":\"trois\",\"signal\":\"incompris\"}\n");
    BenchVecuStore bench(chemin(), 200);
    bench.record(entree("neuve"));
    bench.patienter();
    EXPECT_EQ(phrases(relire()), (QStringList{"un", "trois", "neuve"}));
}

TEST_F(BenchVecuFichier, WithoutItsFolderNothingIsCreated)
{
    const QString absent = dossier.filePath(QStringLiteral("brelvo/bench-vecu.jsonl"));
    BenchVecuStore bench(absent, 200);
    bench.record(entree("perdue"));
    bench.patienter();
    EXPECT_FALSE(QFileInfo::exists(dossier.filePath(QStringLiteral("brelvo"))));
    EXPECT_TRUE(QDir(dossier.path()).isEmpty());
}

TEST(BenchVecuStoreDefaut, LivesInTheWorkspaceFolderOfHome)
{
    const BenchVecuStore bench;
    EXPECT_EQ(bench.fileURL(), QDir::homePath() + QStringLiteral("/brelvo/bench-vecu.jsonl"));
    EXPECT_EQ(bench.cap(), 200);
}

} // namespace
