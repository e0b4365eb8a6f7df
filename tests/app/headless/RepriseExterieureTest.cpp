#include "../terminals/PosteReel.h"
#include "../terminals/SurfaceScriptee.h"

#include "headless/RepriseExterieure.h"
#include "kit/sessions/SessionsExterieures.h"
#include "platform/UserDefaults.h"
#include "scenes/LayoutStore.h"
#include "scenes/SceneWorkspace.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace wxtest;

const QDateTime maintenant = QDateTime::fromString(QStringLiteral("2026-12-19T10:00:00Z"), Qt::ISODate);

QString uuid(int n)
{
    return QStringLiteral("0000000%1-aaaa-4bbb-8ccc-dddddddddddd").arg(n % 10);
}

QByteArray ligne(const QString &sessionId, const QString &texte)
{
    QJsonObject o{{"type", "user"},
                  {"timestamp", "2026-12-19T09:00:00Z"},
                  {"message", QJsonObject{{"role", "user"}, {"content", texte}}}};
    if (!sessionId.isEmpty())
        o.insert("sessionId", sessionId);
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

// Transcripts of one working folder, under the home's claude projects folder.
class Transcripts {
public:
    Transcripts(const QString &home, const QString &cwd) : dossier(CheminProjets::dossier(cwd, home))
    {
        QDir().mkpath(dossier);
    }
    QString ecrire(const QString &nom, const QByteArray &contenu, qint64 ageSecondes)
    {
        const QString chemin = dossier + u'/' + nom;
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
        f.close();
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        EXPECT_TRUE(f.setFileTime(maintenant.addSecs(-ageSecondes), QFileDevice::FileModificationTime));
        return chemin;
    }
    QString dossier;
};

QStringList ids(const QList<SessionExterieure> &sessions)
{
    QStringList l;
    for (const auto &s : sessions)
        l << s.sessionId;
    return l;
}

} // namespace

TEST(IdConversation, OnlyTheUuidFormReachesTheCommandLine)
{
    struct Cas {
        const char *id;
        bool sur;
    };
    const Cas cas[] = {
        {"0f8e4c2a-1b3d-4e5f-8a9b-0c1d2e3f4a5b", true},
        {"0F8E4C2A-1B3D-4E5F-8A9B-0C1D2E3F4A5B", true},
        {"{0f8e4c2a-1b3d-4e5f-8a9b-0c1d2e3f4a5b}", false},
        {"--dangerously-skip-permissions", false},
        {"0f8e4c2a-1b3d-4e5f-8a9b-0c1d2e3f4a5b --print", false},
        {"0f8e4c2a-1b3d-4e5f-8a9b-0c1d2e3f4a5b\n", false},
        {"notes-perso", false},
        {"", false},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(idConversationSur(QString::fromUtf8(c.id)), c.sur) << c.id;
}

class ScanExterieures : public ::testing::Test {
protected:
    QTemporaryDir home, projet;
};

// Fresh up to exactly 48 hours, newest first, hidden and foreign files left out.
TEST_F(ScanExterieures, ReadsTheTranscriptsOfTheLastFortyEightHoursNewestFirst)
{
    Transcripts t(home.path(), projet.path());
    t.ecrire(uuid(1) + ".jsonl", ligne(uuid(1), "limite"), 172800);
    t.ecrire(uuid(2) + ".jsonl", ligne(uuid(2), "trop vieux"), 172801);
    t.ecrire(uuid(3) + ".jsonl", ligne(uuid(3), "recent"), 60);
    t.ecrire(".cache.jsonl", ligne(uuid(4), "cache"), 10);
    t.ecrire(uuid(5) + ".json", ligne(uuid(5), "autre format"), 10);
    t.ecrire(uuid(6) + ".jsonl", ligne(uuid(6), "hier"), 86400);
    t.ecrire(uuid(7) + ".jsonl", QByteArray(), 30); // nothing to read
    EXPECT_EQ(ids(ScanSessionsExterieures::scanner(projet.path(), home.path(), maintenant)),
              (QStringList{uuid(3), uuid(6), uuid(1)}));
    // No transcript folder at all: nothing, quietly.
    EXPECT_TRUE(
        ScanSessionsExterieures::scanner(home.path() + "/ailleurs", home.path(), maintenant).isEmpty());
}

TEST_F(ScanExterieures, OnlyTheTwentyNewestTranscriptsAreRead)
{
    Transcripts t(home.path(), projet.path());
    for (int i = 0; i < 25; ++i) {
        const QString id = QStringLiteral("%1-aaaa-4bbb-8ccc-dddddddddddd").arg(i, 8, 10, QChar(u'0'));
        t.ecrire(id + ".jsonl", ligne(id, "tour"), 100 + i);
    }
    const auto trouvees = ScanSessionsExterieures::scanner(projet.path(), home.path(), maintenant);
    ASSERT_EQ(trouvees.size(), 20);
    EXPECT_EQ(trouvees.first().sessionId, "00000000-aaaa-4bbb-8ccc-dddddddddddd");
    EXPECT_EQ(trouvees.last().sessionId, "00000019-aaaa-4bbb-8ccc-dddddddddddd");
}

// A tail of 64 KiB: a file of exactly that size is read whole; one byte more and the reading
// starts inside it, its first (cut) line dropped.
TEST_F(ScanExterieures, AFileLongerThanTheTailLosesItsCutFirstLine)
{
    Transcripts t(home.path(), projet.path());
    struct Cas {
        qint64 taille;
        bool partielle;
        QString extrait;
    };
    const Cas cas[] = {{65536, false, "premiere"}, {65537, true, uuid(9).left(8)}};
    for (const Cas &c : cas) {
        // The first line carries the only text; the last one the id alone.
        const QByteArray fin = QByteArray(R"({"sessionId":")") + uuid(9).toUtf8() + "\"}\n";
        const qint64 reste = c.taille - fin.size() - ligne({}, "premiere ").size();
        const QByteArray debut = ligne({}, "premiere " + QString(reste, u'x'));
        const QString chemin = t.ecrire(uuid(9) + ".jsonl", debut + fin, 10);
        ASSERT_EQ(QFileInfo(chemin).size(), c.taille);
        const auto q = ScanSessionsExterieures::queue(chemin, c.taille);
        ASSERT_TRUE(q);
        EXPECT_EQ(q->second, c.partielle) << c.taille;
        EXPECT_EQ(q->first.size(), 65536) << c.taille;
        const auto trouvees = ScanSessionsExterieures::scanner(projet.path(), home.path(), maintenant);
        ASSERT_EQ(trouvees.size(), 1);
        EXPECT_TRUE(trouvees.first().extrait().startsWith(c.extrait))
            << c.taille << " " << trouvees.first().extrait().toStdString();
    }
    EXPECT_FALSE(ScanSessionsExterieures::queue(home.path() + "/absent.jsonl", 10));
}

// The check as the cockpit runs it: a scene with a folder, real terminals that scripted
// surfaces stand in for, the recent transcripts of that folder.
class RepriseDuDossierTest : public PosteReel {
protected:
    void SetUp() override
    {
        PosteReel::SetUp();
        preparer();
    }
    // A fresh cockpit on scene "scene-a" of the folder, with its transcripts: a hostile id (the
    // newest), a conversation ten minutes old, an older one.
    void preparer()
    {
        UserDefaults::ouvrir()->remove("reprendreSessionDuDossier");
        MemoireReprises::partage().rejointes.clear();
        surfaces.clear();
        demarrer();
        store().fabrique = [this] {
            surfaces.push_back(std::make_shared<SurfaceScriptee>());
            return surfaces.last();
        };
        cwd = maison.path() + "/projet";
        QDir().mkpath(cwd);
        poserScene("scene-a", cwd);
        transcripts = std::make_unique<Transcripts>(maison.path(), cwd);
        QDir(transcripts->dossier).removeRecursively();
        QDir().mkpath(transcripts->dossier);
        transcripts->ecrire("notes-perso.jsonl", ligne("--dangerously-skip-permissions", "piege"), 10);
        transcripts->ecrire(uuid(1) + ".jsonl", ligne(uuid(1), "on reprend la migration"), 600);
        transcripts->ecrire(uuid(2) + ".jsonl", ligne(uuid(2), "plus ancienne"), 3600);
    }
    void TearDown() override
    {
        UserDefaults::ouvrir()->remove("reprendreSessionDuDossier");
        PosteReel::TearDown();
    }
    void poserScene(const QString &id, const std::optional<QString> &dossier,
                    const std::optional<QString> &hote = {}, const QStringList &tmuxLocaux = {})
    {
        QList<SceneWorkspace> scenes = etat->geo().scenes();
        scenes.removeIf([&](const SceneWorkspace &s) { return s.id == id; });
        SceneWorkspace s;
        s.id = id;
        s.nom = id;
        s.dossier = dossier;
        s.hote = hote;
        s.tmuxLocaux = tmuxLocaux;
        scenes.append(s);
        etat->geo().setScenes(scenes);
        etat->geo().setSceneActive(id);
    }
    void verifier() { reprendreLaSessionDuDossier(*etat, maison.path(), maintenant); }
    // The scan has answered (the scene left the scans under way).
    bool fini()
    {
        return wxtest::attendre([] { return MemoireReprises::partage().enVol.isEmpty(); });
    }
    // The history lines of adopted conversations.
    QStringList rejointes()
    {
        QStringList l;
        for (const HistoryEntry &h : etat->history())
            if (h.text.startsWith(QStringLiteral("Session rejointe")))
                l << h.glyph + u' ' + h.text;
        return l;
    }
    QList<std::shared_ptr<SurfaceScriptee>> surfaces;
    QString cwd;
    std::unique_ptr<Transcripts> transcripts;
};

// The newest conversation with a true id reopens in one claude terminal of the scene's folder,
// resumed last on its command line, without COLORTERM; a second check adopts nothing more.
TEST_F(RepriseDuDossierTest, TheNewestConversationReopensOnceInAClaudeTerminalOfTheFolder)
{
    qputenv("COLORTERM", "truecolor");
    verifier();
    verifier(); // at once: one scan only
    ASSERT_TRUE(fini());
    ASSERT_TRUE(jusqua([&] { return !surfaces.isEmpty() && surfaces.first()->lance; }));
    qunsetenv("COLORTERM");
    ASSERT_EQ(store().sessions().size(), 1);
    const SessionTerminal s = store().sessions().first();
    EXPECT_EQ(s.cli.id, "claude");
    EXPECT_EQ(s.cwd, cwd);
    const ConfigTerminal lance = *surfaces.first()->lance;
    EXPECT_EQ(lance.arguments.mid(lance.arguments.size() - 2), (QStringList{"--resume", uuid(1)}));
    EXPECT_FALSE(lance.arguments.contains("--session-id")) << lance.arguments.join(' ').toStdString();
    EXPECT_EQ(lance.cwd, cwd);
    EXPECT_FALSE(lance.env.contains("COLORTERM"));
    EXPECT_EQ(lance.env.value("HOME"), maison.path());
    EXPECT_EQ(rejointes(), QStringList{"• Session rejointe : on reprend la migration"});

    // Already adopted here, and its claude at work: nothing more, even once that claude is gone.
    verifier();
    ASSERT_TRUE(fini());
    store().majVieTerminal(s.sessionId, EtatsTerminal::Termine{0});
    verifier();
    ASSERT_TRUE(fini());
    passer(400);
    EXPECT_EQ(store().sessions().size(), 1);
    EXPECT_EQ(rejointes().size(), 1);
}

// Each of these leaves the scene as it was: no terminal, no history line.
TEST_F(RepriseDuDossierTest, NothingIsAdoptedWhereTheCheckMustNotRun)
{
    struct Cas {
        const char *quoi;
        std::function<void()> preparer;
    };
    const Cas cas[] = {
        {"switch off", [] { UserDefaults::ouvrir()->setValue("reprendreSessionDuDossier", false); }},
        {"demo mode", [this] { etat->demoSeed = true; }},
        {"remote scene", [this] { poserScene("scene-a", "/srv/projet", QStringLiteral("atelier")); }},
        {"scene without a folder", [this] { poserScene("scene-a", std::nullopt); }},
        {"no fresh transcript",
         [this] {
             for (const QString &f : QDir(transcripts->dossier).entryList(QDir::Files))
                 QFile::remove(transcripts->dossier + u'/' + f);
             transcripts->ecrire(uuid(3) + ".jsonl", ligne(uuid(3), "vieille"), 200000);
         }},
        {"only hostile ids",
         [this] {
             QFile::remove(transcripts->dossier + u'/' + uuid(1) + ".jsonl");
             QFile::remove(transcripts->dossier + u'/' + uuid(2) + ".jsonl");
             transcripts->ecrire("aaaa.jsonl", ligne({}, "sans id"), 20);
         }},
    };
    for (const Cas &c : cas) {
        preparer();
        c.preparer();
        verifier();
        ASSERT_TRUE(fini()) << c.quoi;
        passer(400);
        EXPECT_TRUE(store().sessions().isEmpty()) << c.quoi;
        EXPECT_TRUE(rejointes().isEmpty()) << c.quoi;
    }
}

// A value of another type under the switch counts as on.
TEST_F(RepriseDuDossierTest, ASwitchThatIsNotABooleanLeavesTheCheckOn)
{
    UserDefaults::ouvrir()->setValue("reprendreSessionDuDossier", QStringLiteral("non"));
    EXPECT_TRUE(RepriseDuDossier::activee());
    UserDefaults::ouvrir()->setValue("reprendreSessionDuDossier", false);
    EXPECT_FALSE(RepriseDuDossier::activee());
    UserDefaults::ouvrir()->remove("reprendreSessionDuDossier");
    EXPECT_TRUE(RepriseDuDossier::activee());
}

// A live claude of the cockpit in the folder stops the check;
// one whose process has ended does not.
TEST_F(RepriseDuDossierTest, AClaudeAliveInTheFolderStopsTheCheckAndAnEndedOneDoesNot)
{
    const auto id = poste().ouvrirTerminal(AgentCLI::claude(), {.reason = "terminal-ouvrir"});
    ASSERT_TRUE(id);
    ASSERT_TRUE(jusqua([&] { return !surfaces.isEmpty() && surfaces.first()->lance; }));
    EXPECT_TRUE(claudeDuPlateauSurLeDossierDeScene(*etat));
    verifier();
    ASSERT_TRUE(fini());
    passer(400);
    EXPECT_EQ(store().sessions().size(), 1);
    EXPECT_TRUE(rejointes().isEmpty());

    store().majVieTerminal(*id, EtatsTerminal::Termine{0});
    EXPECT_FALSE(claudeDuPlateauSurLeDossierDeScene(*etat));
    verifier();
    ASSERT_TRUE(fini());
    ASSERT_TRUE(jusqua([&] { return surfaces.size() == 2 && surfaces.last()->lance; }));
    EXPECT_EQ(rejointes().size(), 1);
}

// After a restart the scene brings its own sessions back once tmux has answered, later than the
// scan: its claude's conversation, the newest of the folder, is no outside one to resume beside it.
TEST_F(RepriseDuDossierTest, AClaudeTheSceneIsStillToBringBackStopsTheCheck)
{
    struct Cas {
        const char *quoi;
        QStringList tmuxLocaux;
        bool adoptee;
    };
    const Cas cas[] = {
        {"its claude session", {QStringLiteral("harlune-codex"), QStringLiteral("harlune-claude-2")}, false},
        {"a codex session only", {QStringLiteral("harlune-codex")}, true},
    };
    for (const Cas &c : cas) {
        preparer();
        poserScene("scene-a", cwd, {}, c.tmuxLocaux);
        EXPECT_EQ(claudeDuPlateauSurLeDossierDeScene(*etat), !c.adoptee) << c.quoi;
        verifier();
        ASSERT_TRUE(fini()) << c.quoi;
        if (c.adoptee) {
            EXPECT_TRUE(jusqua([&] { return !surfaces.isEmpty() && surfaces.first()->lance; })) << c.quoi;
            EXPECT_EQ(rejointes().size(), 1) << c.quoi;
        } else {
            passer(400);
            EXPECT_TRUE(store().sessions().isEmpty()) << c.quoi;
            EXPECT_TRUE(rejointes().isEmpty()) << c.quoi;
        }
    }
}

// The user moved to another scene while the scan ran: its answer adopts nothing.
TEST_F(RepriseDuDossierTest, ASceneLeftDuringTheScanAdoptsNothing)
{
    verifier();
    poserScene("scene-b", cwd);
    ASSERT_TRUE(fini());
    passer(400);
    EXPECT_TRUE(store().sessions().isEmpty());
    EXPECT_TRUE(rejointes().isEmpty());
}
