#include "kit/sessions/SessionsExterieures.h"

#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

const QString ellipse = QString(QChar(0x2026));

QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

SessionExterieure enregistrement(const QString &id, const QDateTime &modifie)
{
    SessionExterieure s;
    s.sessionId = id;
    s.modifieLe = modifie;
    return s;
}

QStringList ids(const QList<SessionExterieure> &sessions)
{
    QStringList r;
    for (const auto &s : sessions)
        r << s.sessionId;
    return r;
}

// What the scan of outside sessions does with one journal: read its last bytes, cut them
// into lines, build the record.
std::optional<SessionExterieure> lireJournal(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 taille = f.size();
    const qint64 depart = std::max<qint64>(0, taille - LecteurQueueJSONL::tailleQueue);
    f.seek(depart);
    const QString queue = QString::fromUtf8(f.readAll());
    return LecteurQueueJSONL::session(LecteurQueueJSONL::lignes(queue, depart > 0), chemin, taille,
                                      QFileInfo(chemin).lastModified());
}

} // namespace

TEST(SessionsExterieures, ProjectFolderOfAWorkingFolder)
{
    EXPECT_EQ(CheminProjets::encoder(QStringLiteral("/Users/ana/my_app.web")),
              QStringLiteral("-Users-ana-my-app-web"));
    EXPECT_EQ(CheminProjets::encoder(QStringLiteral("/a//b c")), QStringLiteral("-a--b-c"));
    // One "-" per accented letter, whether composed or written as letter plus mark.
    EXPECT_EQ(CheminProjets::encoder(QStringLiteral("/x/été")), QStringLiteral("-x--t-"));
    EXPECT_EQ(CheminProjets::encoder(QStringLiteral("/x/e\u0301t")), QStringLiteral("-x--t"));
    EXPECT_EQ(CheminProjets::encoder(QStringLiteral("/٣")), QStringLiteral("--"));
    EXPECT_EQ(CheminProjets::dossier(QStringLiteral("/srv/app"), QStringLiteral("/home/ana")),
              QStringLiteral("/home/ana/.claude/projects/-srv-app"));
}

TEST(SessionsExterieures, CompleteLinesOfATail)
{
    const QString queue = QStringLiteral("{\"cut\": 1}\n{\"a\":1}\n  \t\n\n{\"b\":2}\n");
    EXPECT_EQ(LecteurQueueJSONL::lignes(queue, true), (QStringList{"{\"a\":1}", "{\"b\":2}"}));
    EXPECT_EQ(LecteurQueueJSONL::lignes(queue, false),
              (QStringList{"{\"cut\": 1}", "{\"a\":1}", "{\"b\":2}"}));
    EXPECT_TRUE(LecteurQueueJSONL::lignes(QString(), true).isEmpty());
    EXPECT_EQ(LecteurQueueJSONL::objetJSON(QStringLiteral("[1]")), std::nullopt);
    EXPECT_EQ(LecteurQueueJSONL::objetJSON(QStringLiteral("{\"a\":")), std::nullopt);
    EXPECT_TRUE(LecteurQueueJSONL::objetJSON(QStringLiteral(" {\"a\":1} ")));
}

TEST(SessionsExterieures, InternetDates)
{
    const struct {
        const char *texte;
        const char *attendu; // UTC, or null for none
    } cas[] = {
        {"2025-01-02T03:04:05.678Z", "2025-01-02T03:04:05.678Z"},
        {"2025-01-02T03:04:05Z", "2025-01-02T03:04:05.000Z"},
        {"2025-01-02T05:04:05+02:00", "2025-01-02T03:04:05.000Z"},
        {"2025-01-02T05:04:05.5+02:00", "2025-01-02T03:04:05.500Z"},
        {"2025-01-02", nullptr},
        {"2025-01-02T03:04:05", nullptr},
        {"2025-13-02T03:04:05Z", nullptr},
        {"hier", nullptr},
    };
    for (const auto &c : cas) {
        const auto date = LecteurQueueJSONL::dateISO(QString::fromLatin1(c.texte));
        if (!c.attendu) {
            EXPECT_EQ(date, std::nullopt) << c.texte;
            continue;
        }
        ASSERT_TRUE(date) << c.texte;
        EXPECT_EQ(date->toUTC().toString(Qt::ISODateWithMs), QString::fromLatin1(c.attendu)) << c.texte;
    }
}

TEST(SessionsExterieures, MessageTextOnOneLine)
{
    auto entree = [](const char *json) { return *LecteurQueueJSONL::objetJSON(QString::fromUtf8(json)); };
    const struct {
        const char *json;
        std::optional<QString> texte;
    } cas[] = {
        {R"({"type":"user","message":{"content":" a\n\tb  c "}})", QStringLiteral("a b c")},
        {R"({"type":"assistant","message":{"content":[{"type":"tool_use","text":"non"},{"type":"text","text":"oui"},{"type":"text","text":"deux"}]}})",
         QStringLiteral("oui deux")},
        {R"({"type":"user","isMeta":true,"message":{"content":"meta"}})", std::nullopt},
        {R"({"type":"user","isMeta":false,"message":{"content":"pas meta"}})", QStringLiteral("pas meta")},
        {R"({"type":"system","message":{"content":"x"}})", std::nullopt},
        {R"({"type":"user","message":"x"})", std::nullopt},
        {R"({"type":"user","message":{"content":"  \n "}})", std::nullopt},
        {R"({"type":"user","message":{"content":[{"type":"image"}]}})", std::nullopt},
        {R"({"type":"user","message":{"content":42}})", std::nullopt},
        // Unicode line and paragraph separators, NEL and no-break spaces part words too.
        {R"({"type":"user","message":{"content":"un\u2028deux\u2029trois\u0085quatre\u00a0\u00a0cinq\u3000six"}})",
         QStringLiteral("un deux trois quatre cinq six")},
        {R"({"type":"user","message":{"content":"\u2028\u00a0"}})", std::nullopt},
    };
    for (const auto &c : cas)
        EXPECT_EQ(LecteurQueueJSONL::texteDuMessage(entree(c.json)), c.texte) << c.json;

    // 500 characters over several lines: one line of 140 characters and the ellipsis.
    QString long_;
    for (int i = 0; i < 50; ++i)
        long_ += QStringLiteral("mot%1 \n").arg(i % 10, 4, 10, QChar(u'0'));
    const auto coupe = LecteurQueueJSONL::tronquer(long_);
    ASSERT_TRUE(coupe);
    EXPECT_EQ(coupe->size(), 141);
    EXPECT_TRUE(coupe->endsWith(ellipse));
    EXPECT_FALSE(coupe->contains(u'\n'));
    SessionExterieure s;
    s.dernierEchange = *coupe;
    EXPECT_EQ(s.extrait(), coupe->left(60) + ellipse);
    // Cuts fall between user-perceived characters: a flag is not split.
    const QString drapeaux = QString(QStringLiteral("\U0001F1EB\U0001F1F7")).repeated(150);
    EXPECT_EQ(*LecteurQueueJSONL::tronquer(drapeaux), drapeaux.left(140 * 4) + ellipse);
}

TEST(SessionsExterieures, DerivedTexts)
{
    SessionExterieure s;
    s.sessionId = QStringLiteral("0123456789abcdef");
    const struct {
        const char *cwd;
        const char *court;
    } cas[] = {{"/Users/ana/app/", "app"}, {"/", "/"}, {"///", "/"}, {"", ""}, {"app", "app"}};
    for (const auto &c : cas) {
        s.cwd = QString::fromUtf8(c.cwd);
        EXPECT_EQ(s.dossierCourt(), QString::fromUtf8(c.court)) << c.cwd;
    }
    s.cwd.clear();
    EXPECT_EQ(s.titreAffiche(), QStringLiteral("conversation sans chantier"));
    s.cwd = QStringLiteral("/srv/app");
    EXPECT_EQ(s.titreAffiche(), QStringLiteral("app"));
    s.titre = QStringLiteral("Titre");
    EXPECT_EQ(s.titreAffiche(), QStringLiteral("Titre"));
    EXPECT_EQ(s.extrait(), QStringLiteral("01234567"));
    s.dernierEchange = QStringLiteral("  court  ");
    EXPECT_EQ(s.extrait(), QStringLiteral("court"));
}

TEST(SessionsExterieures, SelectionByFreshnessThenRecency)
{
    const QDateTime t = utc("2026-12-16T12:00:00Z");
    const QList<SessionExterieure> sessions = {
        enregistrement(QStringLiteral("vieille"), t.addSecs(-49 * 3600)),
        enregistrement(QStringLiteral("limite"), t.addSecs(-48 * 3600)),
        enregistrement(QStringLiteral("recente"), t.addSecs(-47 * 3600)),
        enregistrement(QStringLiteral("future"), t.addSecs(3600)),
        enregistrement(QStringLiteral("b"), t.addSecs(-60)),
        enregistrement(QStringLiteral("a"), t.addSecs(-60)),
        enregistrement(QStringLiteral("\U0001F600"), t.addSecs(-60)),
        enregistrement(QStringLiteral("\uFFFD"), t.addSecs(-60)),
    };
    EXPECT_EQ(ids(TriExterieures::retenir(sessions, t, TriExterieures::fraicheur, 100)),
              (QStringList{"future", "a", "b", "\uFFFD", "\U0001F600", "recente", "limite"}));
    EXPECT_EQ(ids(TriExterieures::retenir(sessions, t, TriExterieures::fraicheur, TriExterieures::cap)),
              (QStringList{"future", "a", "b", "\uFFFD", "\U0001F600"}));
    EXPECT_TRUE(TriExterieures::retenir(sessions, t, TriExterieures::fraicheur, 0).isEmpty());
}

// The journals of a working folder in the home's claude projects folder, read as the scan
// of outside sessions reads them.
TEST(SessionsExterieures, ReadsJournalsFromTheProjectsFolder)
{
    const QString cwd = QStringLiteral("/home/ana/boutique");
    const QString dossier = CheminProjets::dossier(cwd, wxtest::home());
    ASSERT_TRUE(QDir().mkpath(dossier));
    for (const char *nom : {"ordinaire.jsonl", "laterale.jsonl", "3f2a.jsonl", "illisible.jsonl"}) {
        QFile::remove(dossier + u'/' + QString::fromLatin1(nom));
        ASSERT_TRUE(QFile::copy(wxtest::fixture(QStringLiteral("sessions/") + QString::fromLatin1(nom)),
                                dossier + u'/' + QString::fromLatin1(nom)));
        QFile copie(dossier + u'/' + QString::fromLatin1(nom));
        ASSERT_TRUE(copie.open(QIODevice::ReadWrite));
        copie.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    }
    // A long journal whose tail starts inside a line.
    {
        QFile f(dossier + QStringLiteral("/longue.jsonl"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray grande =
            QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("user")},
                                      {QStringLiteral("sessionId"), QStringLiteral("debut")},
                                      {QStringLiteral("cwd"), QStringLiteral("/début")},
                                      {QStringLiteral("pad"), QString(70000, u'x')}})
                .toJson(QJsonDocument::Compact);
        f.write(grande + '\n');
        f.write(
            R"({"type":"assistant","cwd":"/fin","message":{"content":[{"type":"text","text":"dernier mot"}]}})"
            "\n");
    }

    QMap<QString, std::optional<SessionExterieure>> lues;
    QList<SessionExterieure> trouvees;
    const QStringList fichiers =
        QDir(dossier).entryList({QStringLiteral("*.") + CheminProjets::extensionJournal}, QDir::Files);
    for (const QString &nom : fichiers) {
        const auto s = lireJournal(dossier + u'/' + nom);
        lues.insert(nom, s);
        if (s)
            trouvees.append(*s);
    }
    ASSERT_EQ(lues.size(), 5);

    const auto ordinaire = lues.value(QStringLiteral("ordinaire.jsonl"));
    ASSERT_TRUE(ordinaire);
    EXPECT_EQ(ordinaire->sessionId, QStringLiteral("7d1c0e2a-5b7f-4c1e-9a0d-3e8f6b2c1d4a"));
    EXPECT_EQ(ordinaire->dernierA, utc("2026-12-16T09:16:00Z"));
    EXPECT_EQ(ordinaire->branche, QStringLiteral("feature/paiement"));
    EXPECT_EQ(ordinaire->dernierEchange, QStringLiteral("Et les remboursements ?"));
    EXPECT_EQ(ordinaire->cwd, QStringLiteral("/home/ana/boutique/api"));
    EXPECT_EQ(ordinaire->titre, QString());
    EXPECT_EQ(ordinaire->fichier, dossier + QStringLiteral("/ordinaire.jsonl"));
    EXPECT_EQ(ordinaire->tailleFichier, QFileInfo(ordinaire->fichier).size());
    EXPECT_EQ(ordinaire->titreAffiche(), QStringLiteral("api"));

    EXPECT_EQ(lues.value(QStringLiteral("laterale.jsonl")), std::nullopt);
    EXPECT_EQ(lues.value(QStringLiteral("illisible.jsonl")), std::nullopt);

    const auto sansId = lues.value(QStringLiteral("3f2a.jsonl"));
    ASSERT_TRUE(sansId);
    EXPECT_EQ(sansId->sessionId, QStringLiteral("3f2a"));
    EXPECT_EQ(sansId->dernierA, utc("2026-12-16T08:00:00Z"));
    EXPECT_EQ(sansId->branche, std::nullopt);
    EXPECT_EQ(sansId->dossierCourt(), QStringLiteral("app"));

    // The cut first line of the long journal is dropped, not misread.
    const auto longue = lues.value(QStringLiteral("longue.jsonl"));
    ASSERT_TRUE(longue);
    EXPECT_EQ(longue->sessionId, QStringLiteral("longue"));
    EXPECT_EQ(longue->cwd, QStringLiteral("/fin"));
    EXPECT_EQ(longue->dernierEchange, QStringLiteral("dernier mot"));

    EXPECT_EQ(TriExterieures::retenir(trouvees, QDateTime::currentDateTimeUtc(), TriExterieures::fraicheur,
                                      TriExterieures::cap)
                  .size(),
              3);
}
