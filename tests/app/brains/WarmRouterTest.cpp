#include "LedgerDeTest.h"
#include "brains/BrainMeter.h"
#include "brains/CLIRunner.h"
#include "brains/ClaudeBridge.h"
#include "brains/WarmRouter.h"
#include "brains/WarmProcess.h"
#include "brains/WarmRouterEngine.h"
#include "integrations/EnvFile.h"

#include "support/Attente.h"
#include "support/CleEnv.h"
#include "support/EnFrancais.h"
#include "support/HorlogeSimulee.h"
#include "support/OutilsFactices.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <csignal>
#include <unistd.h>

using namespace std::chrono_literals;
using wxtest::OutilsFactices;

namespace {

using Reponse = std::expected<QString, WarmError>;

// A warm router of the test's own on the fake claude, its clock moved by the test.
class WarmRouterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        outils.installer(QStringLiteral("claude"));
        wxtest::poserEnv({});
    }
    void TearDown() override
    {
        // Its processes go with it.
        routeur.reset();
    }

    WarmRouter &r()
    {
        if (!routeur) {
            routeur = std::make_unique<WarmRouter>(horloge);
            routeur->setOnEvent([this](const QString &t) { evenements << t; });
        }
        return *routeur;
    }

    // Starts a turn; its answer lands in the returned slot.
    std::shared_ptr<std::optional<Reponse>> lancer(const QString &message, double timeout = 20)
    {
        auto slot = std::make_shared<std::optional<Reponse>>();
        QCoro::connect(r().route(message, timeout), &contexte, [slot](Reponse rep) { *slot = std::move(rep); });
        return slot;
    }
    Reponse tour(const QString &message)
    {
        auto slot = lancer(message);
        EXPECT_TRUE(wxtest::attendre([&] { return slot->has_value(); }, 15000)) << message.toStdString();
        return slot->value_or(std::unexpected(WarmError::unavailable));
    }

    static QList<QJsonObject> demarrages()
    {
        QList<QJsonObject> d;
        for (const QJsonObject &a : OutilsFactices::appels(QStringLiteral("claude")))
            if (a.value("chaud").toBool())
                d << a;
        return d;
    }
    static bool fini(qint64 pid) { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }

    wxtest::EnFrancais francais;
    LedgerDeTest ledger;
    OutilsFactices outils;
    wxtest::HorlogeSimulee horloge;
    QObject contexte;
    QStringList evenements;
    std::unique_ptr<WarmRouter> routeur;
};

} // namespace

TEST(WarmRouterSettings, ReadFromTheKeyFile)
{
    struct Cas {
        QMap<QString, QString> env;
        WarmRouter::Settings attendu;
    };
    const QList<Cas> cas{
        {{}, {true, 15}},
        {{{"BRAIN_WARM", " OFF "}}, {false, 15}},
        {{{"BRAIN_WARM", "false"}}, {false, 15}},
        {{{"BRAIN_WARM", "0"}}, {false, 15}},
        {{{"BRAIN_WARM", "no"}}, {true, 15}},
        {{{"BRAIN_WARM_RECYCLE", "1"}}, {true, 2}},
        {{{"BRAIN_WARM_RECYCLE", "-4"}}, {true, 2}},
        {{{"BRAIN_WARM_RECYCLE", "+3"}}, {true, 3}},
        {{{"BRAIN_WARM_RECYCLE", "2.5"}}, {true, 15}},
        {{{"BRAIN_WARM_RECYCLE", "souvent"}}, {true, 15}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(WarmRouter::Settings::depuis(EnvFile{c.env}), c.attendu) << c.env.keys().value(0).toStdString();
}

TEST(WarmRouterSettings, TheProcessStartsWithTheRoutingInstructionsAndNoTools)
{
    const QString prompt = WarmRouter::systemPrompt();
    EXPECT_EQ(prompt.toUtf8().size(), 4742);
    EXPECT_TRUE(prompt.startsWith(ClaudeBridge::systemPrompt(BrainTask::routing, std::nullopt) + QStringLiteral("\n\nYou are the orchestrator")));
    EXPECT_TRUE(prompt.endsWith(QStringLiteral("\"url\" = the explicit URL if dictated.")));
    EXPECT_EQ(WarmProcess::arguments(prompt, QStringLiteral("haiku"), ClaudeBridge::outilsInterdits()),
              (QStringList{"-p", "--input-format", "stream-json", "--output-format", "stream-json", "--verbose",
                           "--include-partial-messages", "--max-turns", "1", "--strict-mcp-config", "--tools", "", "--model",
                           "haiku", "--disallowedTools", ClaudeBridge::outilsInterdits(), "--system-prompt", prompt}));
    EXPECT_EQ(QJsonDocument::fromJson(WarmProcess::encodeUserMessage(QStringLiteral("Ouvre « x »"))).object(),
              (QJsonObject{{"type", "user"},
                           {"message", QJsonObject{{"role", "user"},
                                                   {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", QStringLiteral("Ouvre « x »")}}}}}}}));
}

TEST_F(WarmRouterTest, OneProcessServesManyTurnsEachRecordedAsWarm)
{
    OutilsFactices::scenario(QStringLiteral("claude"), {{"reponseChaude", "{\"agent\":\"scribe\"}"}});
    r().prewarm();
    ASSERT_TRUE(wxtest::attendre([] { return demarrages().size() == 1; }));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tour(QStringLiteral("Retiens ça %1").arg(i)), Reponse(QStringLiteral("{\"agent\":\"scribe\"}")));
    const auto d = demarrages();
    ASSERT_EQ(d.size(), 1);
    EXPECT_TRUE(d[0].value("vide").toBool());
    EXPECT_TRUE(d[0].value("cwd").toString().startsWith(QDir::tempPath()));
    EXPECT_EQ(OutilsFactices::arguments(d[0]).last(), WarmRouter::systemPrompt());

    const auto lignes = ledger.lignes();
    ASSERT_EQ(lignes.size(), 3);
    for (const BrainUsage &u : lignes) {
        EXPECT_EQ(u.warm, std::optional(true));
        EXPECT_EQ(std::tuple(u.brain, u.task, u.inputTokens, u.cacheRead, u.outputTokens, u.estimated),
                  std::tuple(QStringLiteral("claude"), QStringLiteral("routing"), 1200, 900, 12, false));
        EXPECT_EQ(u.costUSD, std::optional(0.0021));
    }

    // Only line breaks: no answer, but what it cost is counted.
    OutilsFactices::scenario(QStringLiteral("claude"), {{"reponseChaude", "\n\n"}});
    EXPECT_EQ(tour(QStringLiteral("Et alors ?")), Reponse(std::unexpected(WarmError::emptyOutput)));
    EXPECT_EQ(description(WarmError::emptyOutput), QStringLiteral("Routeur chaud : sortie vide."));
    EXPECT_EQ(ledger.lignes().size(), 4);
}

// Quitting asks the warm child to end as soon as the quit begins, so that its end overlaps the
// quit's other waits instead of starting after them.
TEST_F(WarmRouterTest, TheWarmChildIsAskedToEndAsTheQuitBegins)
{
    r().prewarm();
    ASSERT_TRUE(wxtest::attendre([] { return demarrages().size() == 1; }));
    const qint64 pid = demarrages().first().value("pid").toInteger();
    ASSERT_FALSE(fini(pid));

    r().annoncerFin();
    EXPECT_TRUE(wxtest::attendre([&] { return fini(pid); })) << "the child still runs after the quit began";
    QElapsedTimer fermeture;
    fermeture.start();
    r().fermer();
    EXPECT_LT(fermeture.elapsed(), 500) << "closing waited for a child that had already ended";
}

// Forgotten, the router ends its child and starts again as new: closed or not, it serves the
// next turn with the threshold and the claude of that moment, and no longer tells its listener.
TEST_F(WarmRouterTest, ForgottenItEndsItsChildAndStartsAgainAsNew)
{
    wxtest::poserEnv({{QStringLiteral("BRAIN_WARM_RECYCLE"), QStringLiteral("2")}});
    ASSERT_TRUE(tour(QStringLiteral("Premier")).has_value());
    const qint64 pid = demarrages().last().value("pid").toInteger();
    for (const bool fermeAvant : {false, true}) {
        if (fermeAvant)
            r().fermer();
        r().oublier();
        EXPECT_TRUE(wxtest::attendre([&] { return fini(pid); })) << fermeAvant;
    }
    wxtest::poserEnv({});
    ASSERT_TRUE(tour(QStringLiteral("Deuxième")).has_value());
    ASSERT_TRUE(tour(QStringLiteral("Troisième")).has_value());
    EXPECT_EQ(demarrages().size(), 2) << "a threshold of 15 now: no replacement after two turns";
    EXPECT_TRUE(evenements.isEmpty());
}

TEST_F(WarmRouterTest, ItIsRecycledAfterItsThresholdAndSaysSoOnTheFirstAndFifthTime)
{
    wxtest::poserEnv({{QStringLiteral("BRAIN_WARM_RECYCLE"), QStringLiteral("2")}});
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(tour(QStringLiteral("Tour %1").arg(i)).has_value());
    // Each process served two turns; the sixth waits for the next one.
    QMap<qint64, int> toursParProcessus;
    for (const QJsonObject &a : OutilsFactices::appels(QStringLiteral("claude")))
        if (a.contains("tour"))
            ++toursParProcessus[a.value("pid").toInteger()];
    EXPECT_TRUE(wxtest::attendre([] { return demarrages().size() == 6; }));
    EXPECT_EQ(toursParProcessus.values(), (QList<int>{2, 2, 2, 2, 2}));
    const QString notice = QStringLiteral("Routeur chaud recyclé (2 tours) — session repartie à neuf.");
    EXPECT_EQ(evenements, (QStringList{notice, notice}));
    // The replaced processes are gone.
    for (const QJsonObject &d : demarrages().mid(0, 5))
        EXPECT_TRUE(wxtest::attendre([&] { return fini(d.value("pid").toInteger()); })) << d.value("pid").toInteger();
}

TEST_F(WarmRouterTest, AProcessGoneBetweenTurnsIsReplacedWithoutAnError)
{
    ASSERT_TRUE(tour(QStringLiteral("Premier")).has_value());
    const qint64 pid = demarrages().last().value("pid").toInteger();
    ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(wxtest::attendre([&] { return fini(pid); }));
    EXPECT_TRUE(tour(QStringLiteral("Deuxième")).has_value());
    EXPECT_EQ(demarrages().size(), 2);

    // One that dies during a turn fails it; the next turn starts afresh.
    EXPECT_EQ(tour(QStringLiteral("MEURS")), Reponse(std::unexpected(WarmError::dead)));
    EXPECT_TRUE(tour(QStringLiteral("Troisième")).has_value());
    EXPECT_EQ(demarrages().size(), 3);
}

// The child is asked to end, and its group killed after the grace only while the child is not
// reaped: from then on that group's number may be another program's. A program that joined
// the child's group, deaf to the request as the child may be, stands for that other program.
TEST_F(WarmRouterTest, AfterTheGraceOnlyAGroupStillLedByTheChildIsKilled)
{
    struct Cas {
        const char *quoi;
        bool sourd;     // the child outlives the request
        bool detruite;  // the session is let go of rather than terminated
    };
    for (const Cas &cas : {Cas{"ends on the request, terminated", false, false},
                           Cas{"ends on the request, let go of", false, true},
                           Cas{"deaf to the request, terminated", true, false}}) {
        SCOPED_TRACE(cas.quoi);
        QFile::remove(QDir::homePath() + QStringLiteral("/claude-appels.jsonl"));
        OutilsFactices::scenario(QStringLiteral("claude"),
                                 {{QStringLiteral("sourdAuTerme"), cas.sourd}, {QStringLiteral("resteSansEntree"), cas.sourd}});
        std::unique_ptr<WarmSession> session = QCoro::waitFor(WarmProcess::demarrer(
            QDir::homePath() + QStringLiteral("/.local/bin/claude"), QStringLiteral("Route."), QStringLiteral("haiku"),
            ClaudeBridge::outilsInterdits(), {{QStringLiteral("HOME"), QDir::homePath()}}, horloge));
        ASSERT_TRUE(session);
        ASSERT_TRUE(wxtest::attendre([] { return demarrages().size() == 1; }));
        const qint64 pid = demarrages().first().value("pid").toInteger();

        QProcess autre;
        autre.setChildProcessModifier([pid] {
            ::setpgid(0, pid_t(pid));
            ::signal(SIGTERM, SIG_IGN);
        });
        autre.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
        ASSERT_TRUE(autre.waitForStarted());
        ASSERT_EQ(::getpgid(pid_t(autre.processId())), pid_t(pid)) << "the other program is in the child's group";

        if (cas.detruite)
            session.reset();
        else
            session->terminate();
        const int apresLaGrace = int(CLIRunner::grace.count()) + 1000;
        if (cas.sourd) {
            EXPECT_TRUE(wxtest::attendre([&] { return fini(pid) && autre.state() == QProcess::NotRunning; }, apresLaGrace))
                << "a child still running is killed with its group after the grace";
        } else {
            EXPECT_TRUE(wxtest::attendre([&] { return fini(pid); })) << "the child ends and is reaped";
            EXPECT_FALSE(wxtest::attendre([&] { return autre.state() == QProcess::NotRunning; }, apresLaGrace))
                << "the group of a reaped child was killed after the grace";
        }
        session.reset();
        autre.kill();
        autre.waitForFinished(2000);
    }
}

TEST_F(WarmRouterTest, ATurnWithoutResultTimesOutAndASecondTurnWaitsAtMostThreeSeconds)
{
    ASSERT_TRUE(tour(QStringLiteral("Réveil")).has_value());
    const qint64 pid = demarrages().last().value("pid").toInteger();
    auto premier = lancer(QStringLiteral("SILENCE"), 10);
    ASSERT_TRUE(wxtest::attendre([] {
        const auto appels = OutilsFactices::appels(QStringLiteral("claude"));
        return !appels.isEmpty() && appels.last().value("tour").toString() == QStringLiteral("SILENCE");
    }));
    auto second = lancer(QStringLiteral("Moi aussi"));
    horloge.avancer(3s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(second->has_value()); // exactly 3 s: still waiting
    horloge.avancer(WarmRouterEngine::sondage);
    ASSERT_TRUE(wxtest::attendre([&] { return second->has_value(); }));
    EXPECT_EQ(**second, Reponse(std::unexpected(WarmError::busy)));
    EXPECT_EQ(description(WarmError::busy), QStringLiteral("Routeur chaud occupé."));

    EXPECT_FALSE(premier->has_value());
    horloge.avancer(7s);
    ASSERT_TRUE(wxtest::attendre([&] { return premier->has_value(); }));
    EXPECT_EQ(**premier, Reponse(std::unexpected(WarmError::timedOut)));
    EXPECT_TRUE(wxtest::attendre([&] { return fini(pid); }));
    // The next turn gets a new process.
    EXPECT_TRUE(tour(QStringLiteral("Après")).has_value());
    EXPECT_EQ(demarrages().size(), 2);
}

TEST_F(WarmRouterTest, SwitchedOffOrWithoutClaudeItRefusesAtOnce)
{
    wxtest::poserEnv({{QStringLiteral("BRAIN_WARM"), QStringLiteral(" OFF ")}});
    r().prewarm();
    EXPECT_EQ(tour(QStringLiteral("x")), Reponse(std::unexpected(WarmError::disabled)));
    EXPECT_TRUE(demarrages().isEmpty());

    wxtest::poserEnv({});
    QFile::remove(QDir::homePath() + QStringLiteral("/.local/bin/claude"));
    EXPECT_EQ(tour(QStringLiteral("x")), Reponse(std::unexpected(WarmError::unavailable)));
}

// The real cockpit keeps a warm claude from start-up; when it quits, that child ends with its
// group, even one that outlives its closed input, and its private folder goes with it.
TEST_F(WarmRouterTest, TheCockpitEndsItsWarmChildAndItsFolderWhenItQuits)
{
    OutilsFactices::scenario(QStringLiteral("claude"), {{QStringLiteral("resteSansEntree"), true}});
    QTemporaryDir support;
    QProcess cockpit;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WX_SUPPORT_DIR"), support.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    cockpit.setProcessEnvironment(env);
    cockpit.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cockpit.start(wxtest::builtProgram(QStringLiteral("wexmoor")), {});
    ASSERT_TRUE(cockpit.waitForStarted());
    ASSERT_TRUE(wxtest::attendre([] { return !demarrages().isEmpty(); }, 20000));
    const QJsonObject chaud = demarrages().first();
    const qint64 pid = chaud.value("pid").toInteger();
    const QString dossier = chaud.value("cwd").toString();
    EXPECT_TRUE(QDir(dossier).exists());

    cockpit.terminate();
    ASSERT_TRUE(cockpit.waitForFinished(20000));
    EXPECT_EQ(cockpit.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cockpit.exitCode(), 0);
    EXPECT_TRUE(fini(pid));
    EXPECT_FALSE(QDir(dossier).exists());
    EXPECT_EQ(demarrages().size(), 1);
}
