// What a terminal's launch arguments fix (claude's and grok's identity, the tmux anchor) and
// the checkpoints of its folder at birth and at each turn, on real git and tmux.
#include "headless/JalonsTerminaux.h"

#include "../state/EtatDeTest.h"

#include "headless/ArgumentsHooksStatut.h"
#include "headless/HooksStatut.h"
#include "headless/Jalons.h"
#include "platform/UserDefaults.h"
#include "transcripts/CibleJournal.h"

#include "terminals/SondeTmux.h"

#include "support/Attente.h"
#include "support/ImpressionQt.h"
#include "support/ProgrammeRetenu.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace {

QString git(const QString &depot, const QStringList &arguments)
{
    QProcess p;
    p.setWorkingDirectory(depot);
    p.start(QStringLiteral("git"), arguments);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void ecrireJalon(const QString &chemin, const QByteArray &octets)
{
    QDir().mkpath(QFileInfo(chemin).path());
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

class JalonsTerminauxTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        ASSERT_TRUE(depot.isValid());
        construire();
        activer(false);
        JalonsTerminaux::registre() = {};
        AncrageTmuxJournal::vider();
    }
    void TearDown() override
    {
        JalonsTerminaux::attendreTravaux();
        activer(false);
        EtatDeTest::TearDown();
    }
    void activer(bool oui)
    {
        JalonsPanneau panneau;
        panneau.setActifs(oui);
    }
    // A repository with a commit, a staged change, an untracked file and a stash.
    void preparerDepot()
    {
        const QString d = depot.path();
        git(d, {"init", "-q"});
        git(d, {"config", "user.email", "u@x"});
        git(d, {"config", "user.name", "u"});
        ecrireJalon(d + "/a.txt", "un\n");
        ecrireJalon(d + "/s.txt", "s\n");
        git(d, {"add", "-A"});
        git(d, {"commit", "-q", "-m", "base"});
        ecrireJalon(d + "/s.txt", "cache\n");
        git(d, {"stash", "-q"});
        ecrireJalon(d + "/a.txt", "un\ndeux\n");
        git(d, {"add", "a.txt"});
        ecrireJalon(d + "/nouveau.txt", "n\n");
    }
    QStringList etatUtilisateur()
    {
        const QString d = depot.path();
        return {git(d, {"status", "--porcelain"}), git(d, {"ls-files", "--stage"}), git(d, {"rev-parse", "HEAD"}),
                git(d, {"branch", "-a"}), git(d, {"stash", "list"})};
    }
    // The launch arguments, once the birth checkpoint has answered.
    QStringList naitre(const AgentCLI &cli, const QString &session, const std::optional<QString> &cwd, bool neuve,
                       const std::optional<QString> &tmux = {})
    {
        bool repondu = false;
        const QStringList arguments =
            argumentsHooksStatut(*etat, cli, session, cwd, neuve, tmux, [&] { repondu = true; });
        EXPECT_TRUE(wxtest::attendre([&] { return repondu; }, 15000));
        return arguments;
    }
    // The pane probes asked so far have answered.
    static void sondesRepondues()
    {
        SondeTmux::attendreFile();
        QCoreApplication::processEvents();
    }
    QStringList refs() { return git(depot.path(), {"for-each-ref", "--format=%(refname)", "refs/harlune/jalons"}).split('\n', Qt::SkipEmptyParts); }

    QTemporaryDir depot;
};

TEST_F(JalonsTerminauxTest, ClaudeAndGrokGetTheirIdentityAtLaunch)
{
    const QString d = depot.path();
    const QStringList claude = argumentsHooksStatut(*etat, AgentCLI::claude(), "term.1", d, true, "wx-t1");
    ASSERT_EQ(claude.size(), 4);
    EXPECT_EQ(claude.at(2), "--session-id");
    EXPECT_EQ(CibleJournal::chemin(repertoire, "term.1"), CibleJournal::cheminTranscript(claude.at(3), d));
    EXPECT_EQ(AncrageTmuxJournal::tmux("term.1"), "wx-t1");

    // A relaunch of the same session id claims a new conversation, not the old one's.
    const QStringList encore = argumentsHooksStatut(*etat, AgentCLI::claude(), "term.1", d, true, {});
    EXPECT_EQ(CibleJournal::chemin(repertoire, "term.1"), CibleJournal::cheminTranscript(encore.at(3), d));

    const QStringList grok = argumentsHooksStatut(*etat, AgentCLI::grok(), "term.2", d, true, "t1");
    ASSERT_EQ(grok.size(), 2);
    EXPECT_EQ(grok.at(0), "-s");
    EXPECT_EQ(CibleJournalGrok::uuid("grok -s " + grok.at(1)), grok.at(1)) << "a lower-case UUID";
    const QString journal = CibleJournalGrok::journal(d, grok.at(1));
    EXPECT_EQ(CibleJournal::chemin(repertoire, "term.2"), journal);
    EXPECT_EQ(CibleJournal::chemin(repertoire, "tmux.t1"), journal);

    EXPECT_EQ(argumentsHooksStatut(*etat, AgentCLI::grok(), "term.3", std::nullopt, true, "t3"), QStringList());
    EXPECT_EQ(argumentsHooksStatut(*etat, AgentCLI::codex(), "term.4", d, true, "t4"), QStringList());
}

TEST_F(JalonsTerminauxTest, AReattachedGrokIsFoundFromItsPane)
{
    QTemporaryDir sockets;
    ASSERT_TRUE(sockets.isValid());
    const QByteArray avant = qgetenv("TMUX_TMPDIR");
    qputenv("TMUX_TMPDIR", sockets.path().toUtf8());
    qunsetenv("TMUX");
    const QString uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    // Words, as the launcher starts its panes.
    QProcess::execute("tmux", {"new-session", "-d", "-s", "g1", "sh", "-c", "sleep 60", "-s", uuid});
    const QString journal = CibleJournalGrok::journal(depot.path(), uuid);

    // No transcript on disk yet: nothing is recorded.
    EXPECT_EQ(argumentsHooksStatut(*etat, AgentCLI::grok(), "term.1", depot.path(), false, "g1"), QStringList());
    sondesRepondues();
    EXPECT_FALSE(CibleJournal::chemin(repertoire, "term.1"));
    ecrireJalon(journal, "{}\n");
    EXPECT_EQ(argumentsHooksStatut(*etat, AgentCLI::grok(), "term.1", depot.path(), false, "g1"), QStringList());
    sondesRepondues();
    EXPECT_EQ(CibleJournal::chemin(repertoire, "term.1"), journal);
    EXPECT_EQ(CibleJournal::chemin(repertoire, "tmux.g1"), journal);

    QProcess::execute("tmux", {"kill-server"});
    qputenv("TMUX_TMPDIR", avant);
}

TEST_F(JalonsTerminauxTest, AStalledPaneProbeLeavesTheGuiThreadRunning)
{
    const QString uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const QString journal = CibleJournalGrok::journal(depot.path(), uuid);
    ecrireJalon(journal, "{}\n");
    wxtest::ProgrammeRetenu retenu;
    retenu.retenir("tmux", "echo 'grok -s " + uuid + "'");
    int battements = 0;
    QTimer battement;
    QObject::connect(&battement, &QTimer::timeout, [&] { ++battements; });
    battement.start(5);

    EXPECT_EQ(argumentsHooksStatut(*etat, AgentCLI::grok(), "term.1", depot.path(), false, "g1"), QStringList());
    ASSERT_TRUE(wxtest::attendre([&] { return retenu.arrive("tmux") && battements >= 20; }));
    EXPECT_FALSE(CibleJournal::chemin(repertoire, "term.1")) << "recorded once tmux has answered";
    retenu.lacher();
    ASSERT_TRUE(wxtest::attendre([&] { return CibleJournal::chemin(repertoire, "term.1").has_value(); }));
    EXPECT_EQ(CibleJournal::chemin(repertoire, "term.1"), journal);
    EXPECT_EQ(CibleJournal::chemin(repertoire, "tmux.g1"), journal);
}

TEST_F(JalonsTerminauxTest, BirthAndTurnCheckpointsLeaveTheUserAlone)
{
    preparerDepot();
    const QStringList avant = etatUtilisateur();
    const QString d = depot.path();

    // Switched off: nothing at all.
    naitre(AgentCLI::codex(), "term.1", d, true);
    EXPECT_TRUE(refs().isEmpty());

    activer(true);
    const QStringList claude = naitre(AgentCLI::claude(), "term.2", d, true);
    const QString id = CibleJournal::cheminTranscript(claude.at(3), d);
    EXPECT_EQ(JalonsTerminaux::idDurableTerminal(*etat, "term.2"), id);
    EXPECT_EQ(refs(), QStringList{RefJalon::pour(id, 0)});
    EXPECT_TRUE(JalonsTerminaux::registre().jalonnes.contains("term.2"));

    using F = FenetreEtat;
    const auto voir = [&](F e) {
        JalonsTerminaux::jalonnerTour(*etat, "term.2", e, d);
        JalonsTerminaux::attendreTravaux();
    };
    voir(F::travaille); // the first state seen takes nothing
    voir(F::idle);
    ecrireJalon(d + "/agent.txt", "a\nb\n");
    voir(F::travaille);
    voir(F::travaille);
    voir(F::besoinDeVous);
    voir(F::travaille);
    EXPECT_EQ(refs(), (QStringList{RefJalon::pour(id, 0), RefJalon::pour(id, 1), RefJalon::pour(id, 2)}));
    EXPECT_EQ(etatUtilisateur().mid(1), avant.mid(1)) << "index, HEAD, branches and stash untouched";
    EXPECT_EQ(QString(etatUtilisateur().at(0)).remove("?? agent.txt\n"), avant.at(0));

    // Turn 0 holds the folder as it was born: archived, it gives the staged and untracked files.
    QTemporaryDir vide;
    const QString tar = vide.filePath("t.tar");
    QProcess::execute("git", {"-C", d, "archive", "-o", tar, RefJalon::pour(id, 0)});
    QProcess::execute("tar", {"-xf", tar, "-C", vide.path()});
    QFile a(vide.filePath("a.txt")), n(vide.filePath("nouveau.txt"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && n.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), "un\ndeux\n");
    EXPECT_FALSE(QFile::exists(vide.filePath("agent.txt")));
    const auto depuis = SommeJalon::somme(Jalons::changementsDepuis(d, id, 0));
    EXPECT_EQ(depuis, (SommeFichiers{2, 0})) << "only the agent's lines";

    // A reattached terminal and one outside git get no checkpoint.
    naitre(AgentCLI::codex(), "term.3", d, false);
    EXPECT_FALSE(JalonsTerminaux::registre().jalonnes.contains("term.3"));
    QTemporaryDir horsGit;
    naitre(AgentCLI::codex(), "term.4", horsGit.path(), true);
    EXPECT_FALSE(JalonsTerminaux::registre().jalonnes.contains("term.4"));
}

TEST_F(JalonsTerminauxTest, AChangedIdentityTakesItsCheckpointsAlong)
{
    preparerDepot();
    const QString d = depot.path();
    activer(true);
    naitre(AgentCLI::codex(), "term.4", d, true);
    EXPECT_EQ(refs(), QStringList{RefJalon::pour("term.4", 0)});
    // Its record now names a transcript.
    CibleJournal::noter("/t/x.jsonl", repertoire, "term.4");
    JalonsTerminaux::jalonnerTour(*etat, "term.4", FenetreEtat::idle, d);
    JalonsTerminaux::attendreTravaux();
    EXPECT_EQ(refs(), QStringList{RefJalon::pour("/t/x.jsonl", 0)});
    JalonsTerminaux::jalonnerTour(*etat, "term.4", FenetreEtat::travaille, d);
    JalonsTerminaux::attendreTravaux();
    EXPECT_EQ(refs(), (QStringList{RefJalon::pour("/t/x.jsonl", 0), RefJalon::pour("/t/x.jsonl", 1)}));
}

} // namespace
