// A new agent terminal in a git folder, checkpoints on: the birth checkpoint is taken while
// the GUI thread goes on, and the tool starts once it has answered, or after its wait.
#include "PosteReel.h"
#include "SurfaceScriptee.h"

#include "headless/Jalons.h"
#include "headless/JalonsTerminaux.h"
#include "transcripts/CibleJournal.h"

#include "support/ProgrammeRetenu.h"

#include <QTimer>

namespace {

class NaissanceTerminal : public wxtest::PosteReel {
protected:
    void SetUp() override
    {
        PosteReel::SetUp();
        ASSERT_TRUE(depot.isValid());
        const QString d = depot.path();
        git(d, {"init", "-q"});
        git(d, {"-c", "user.email=u@x", "-c", "user.name=u", "commit", "-q", "--allow-empty", "-m", "base"});
        demarrer();
        JalonsPanneau().setActifs(true);
        JalonsTerminaux::registre() = {};
        store().fabrique = [this] {
            surface = std::make_shared<wxtest::SurfaceScriptee>();
            surface->quandDemarre = [this] {
                ++departs;
                refsAuDepart = refs();
            };
            return surface;
        };
        // A git that waits for the test; the real one runs once let go.
        retenu.retenir(QStringLiteral("git"), QStringLiteral("exec '%1' \"$@\"").arg(retenu.reel("git")));
        QObject::connect(&battement, &QTimer::timeout, [this] { ++battements; });
        battement.start(5);
    }
    void TearDown() override
    {
        retenu.lacher();
        JalonsTerminaux::attendreTravaux();
        JalonsPanneau().setActifs(false);
        PosteReel::TearDown();
    }
    // The real git, whatever PATH says.
    QString git(const QString &depot, const QStringList &arguments)
    {
        QProcess p;
        p.setWorkingDirectory(depot);
        p.start(retenu.reel("git"), arguments);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QStringList refs()
    {
        return git(depot.path(), {"for-each-ref", "--format=%(refname)", "refs/harlune/jalons"})
            .split('\n', Qt::SkipEmptyParts);
    }
    // Opens claude in the repository; the call returns while its checkpoint's git is held,
    // and the GUI thread keeps running meanwhile.
    QString ouvrirPendantQueGitAttend()
    {
        const auto id = poste().ouvrirTerminal(AgentCLI::claude(), {.dossier = depot.path(), .reason = "terminal-ouvrir"});
        EXPECT_TRUE(id.has_value());
        EXPECT_TRUE(wxtest::attendre([this] { return retenu.arrive("git"); }));
        const int avant = battements;
        EXPECT_TRUE(wxtest::attendre([&] { return battements >= avant + 20; })) << "the GUI thread is held";
        passer(400);
        EXPECT_EQ(departs, 0) << "the tool waits for its birth checkpoint";
        return id.value_or(QString());
    }

    QTemporaryDir depot;
    wxtest::ProgrammeRetenu retenu;
    std::shared_ptr<wxtest::SurfaceScriptee> surface;
    int departs = 0;
    QStringList refsAuDepart;
    QTimer battement;
    int battements = 0;
};

TEST_F(NaissanceTerminal, TheToolStartsOnceTheBirthCheckpointHasAnswered)
{
    const QString id = ouvrirPendantQueGitAttend();
    ASSERT_FALSE(HasFailure());
    retenu.lacher();
    ASSERT_TRUE(wxtest::attendre([this] { return departs > 0; }, 15000));
    const QString identite = JalonsTerminaux::idDurableTerminal(*etat, id);
    EXPECT_EQ(identite, CibleJournal::chemin(repertoire, id)) << "claude's transcript path";
    EXPECT_EQ(refsAuDepart, QStringList{RefJalon::pour(identite, 0)}) << "turn 0 exists before the tool starts";
    EXPECT_TRUE(JalonsTerminaux::registre().jalonnes.contains(id));
    passer(400);
    EXPECT_EQ(departs, 1);
}

TEST_F(NaissanceTerminal, ACheckpointThatDoesNotAnswerInTimeStartsTheToolAnyway)
{
    QStringList journal;
    static QStringList *messages = nullptr;
    messages = &journal;
    const QtMessageHandler avant = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
        messages->push_back(m);
    });
    const QString id = ouvrirPendantQueGitAttend();
    horloge->avancer(PosteTerminaux::delaiNaissance);
    qInstallMessageHandler(avant);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(departs, 1);
    EXPECT_TRUE(refsAuDepart.isEmpty());
    EXPECT_TRUE(journal.join('\n').contains("Terminal " + id + " : la photo de naissance n'a pas répondu à temps"))
        << journal.join('\n').toStdString();

    // Its late answer still counts for the turns, and starts nothing twice.
    retenu.lacher();
    JalonsTerminaux::attendreTravaux();
    ASSERT_TRUE(wxtest::attendre([&] { return JalonsTerminaux::registre().jalonnes.contains(id); }));
    passer(400);
    EXPECT_EQ(departs, 1);
}

} // namespace

namespace {

class ReprisePosteReel : public wxtest::PosteReel {};

TEST_F(ReprisePosteReel, AResumedClaudeThreadIsFollowedFromItsTranscript)
{
    demarrer();
    auto surface = std::make_shared<wxtest::SurfaceScriptee>();
    store().fabrique = [surface] { return surface; };
    const QString fil = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const auto id = poste().ouvrirTerminal(
        AgentCLI::claude(), {.dossier = maison.path(), .reprendreFil = fil, .reason = "terminal-ouvrir"});
    ASSERT_TRUE(id);
    passer(400);
    ASSERT_TRUE(surface->lance);
    const QStringList arguments = surface->lance->arguments;
    EXPECT_FALSE(arguments.contains("--session-id")) << arguments.join(' ').toStdString();
    EXPECT_EQ(arguments.mid(arguments.indexOf("--resume"), 2), (QStringList{"--resume", fil}));
    EXPECT_EQ(CibleJournal::chemin(repertoire, *id), CibleJournal::cheminTranscript(fil, maison.path()));
}

} // namespace
