#include "brains/CLIRunner.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

const QMap<QString, QString> avecPath{{QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")}};

std::expected<CLIProcessResult, BrainError> lancer(const QString &script, double timeout = 10,
                                                   std::optional<QByteArray> entree = std::nullopt)
{
    return QCoro::waitFor(CLIRunner::run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, avecPath, timeout,
                                         std::nullopt, std::move(entree)));
}

} // namespace

TEST(CLIRunner, AFailingExitIsAResultWithItsStatusAndStderr)
{
    const auto r = lancer(QStringLiteral("echo raté >&2; exit 3"));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->exitCode, 3);
    EXPECT_FALSE(r->timedOut);
    EXPECT_TRUE(r->stdoutData.isEmpty());
    EXPECT_EQ(QString::fromUtf8(r->stderrData), QStringLiteral("raté\n"));
}

TEST(CLIRunner, ReadsBothPipesWholeWhileTheChildWrites)
{
    const auto r = lancer(QStringLiteral("head -c 10000000 /dev/zero; head -c 10000000 /dev/zero >&2; exit 0"));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->stdoutData.size(), 10000000);
    EXPECT_EQ(r->stderrData.size(), 10000000);
}

TEST(CLIRunner, TimeOutEndsTheChildAndKeepsWhatItWrote)
{
    const auto r = lancer(QStringLiteral("echo début; sleep 20"), 0.3);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->timedOut);
    EXPECT_EQ(r->exitCode, 15); // SIGTERM
    EXPECT_EQ(QString::fromUtf8(r->stdoutData), QStringLiteral("début\n"));
}

TEST(CLIRunner, AChildIgnoringTerminateAndAGrandchildHoldingThePipeEndWithinTheGrace)
{
    QElapsedTimer montre;
    montre.start();
    // The ignored signal is inherited by the backgrounded grandchild, which keeps stdout open.
    const auto r = lancer(QStringLiteral("trap '' TERM; sleep 30 & sleep 30"), 0.3);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->timedOut);
    EXPECT_EQ(r->exitCode, 9); // SIGKILL
    EXPECT_LT(montre.elapsed(), 300 + CLIRunner::grace.count() + 1500);
}

TEST(CLIRunner, ZeroTimeOutAsksAtOnceAndQuickChildrenAreNotMarked)
{
    const auto vite = lancer(QStringLiteral("exit 0"), 10);
    ASSERT_TRUE(vite.has_value());
    EXPECT_FALSE(vite->timedOut);
    const auto zero = lancer(QStringLiteral("sleep 20"), 0);
    ASSERT_TRUE(zero.has_value());
    EXPECT_TRUE(zero->timedOut);
}

TEST(CLIRunner, TheEnvironmentIsExactlyTheOneGiven)
{
    const auto vide = QCoro::waitFor(CLIRunner::run(QStringLiteral("/usr/bin/env"), {}, {}, 10));
    ASSERT_TRUE(vide.has_value());
    EXPECT_EQ(vide->stdoutData, QByteArray());
    const auto un = QCoro::waitFor(CLIRunner::run(QStringLiteral("/usr/bin/env"), {}, {{QStringLiteral("A"), QStringLiteral("b c")}}, 10));
    ASSERT_TRUE(un.has_value());
    EXPECT_EQ(un->stdoutData, QByteArray("A=b c\n"));
}

TEST(CLIRunner, StandardInputCarriesTheTextThenCloses)
{
    QByteArray gros(300 * 1024, 'x'); // more than one argument may hold
    gros += "\nfin";
    const auto r = QCoro::waitFor(CLIRunner::run(QStringLiteral("/bin/cat"), {}, {}, 10, std::nullopt, gros));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->stdoutData, gros);
    // Without a text, standard input is closed at once: cat ends instead of waiting.
    const auto rien = QCoro::waitFor(CLIRunner::run(QStringLiteral("/bin/cat"), {}, {}, 10));
    ASSERT_TRUE(rien.has_value());
    EXPECT_FALSE(rien->timedOut);
    EXPECT_TRUE(rien->stdoutData.isEmpty());
}

TEST(CLIRunner, RunsInTheGivenFolder)
{
    const auto r = QCoro::waitFor(CLIRunner::run(QStringLiteral("/bin/pwd"), {}, {}, 10, QStringLiteral("/usr")));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->stdoutData, QByteArray("/usr\n"));
}

TEST(CLIRunner, AMissingProgramIsALaunchFailureNamedCli)
{
    const auto r = QCoro::waitFor(CLIRunner::run(QStringLiteral("/nulle/part/outil"), {}, {}, 10));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().cas, BrainError::Cas::launchFailed);
    EXPECT_EQ(r.error().nom, QStringLiteral("cli"));
    EXPECT_FALSE(r.error().detail.isEmpty());
}

// Both outputs count against one cap: past it what follows is dropped, the whole group is
// killed at once (a flood would otherwise fill memory until the time-out), and what was kept
// is what the reader saw. Under the cap nothing changes.
TEST(CLIRunner, OutputPastItsCapIsCutAndTheGroupKilled)
{
    const struct {
        const char *script;
        bool coupee;
    } cas[] = {
        {"printf 'erreur\\n' >&2; head -c 200000000 /dev/zero; sleep 30 & wait", true},
        {"sh -c 'head -c 200000000 /dev/zero >&2' & head -c 200000000 /dev/zero; wait", true},
        {"head -c 1000 /dev/zero; printf 'fin' >&2", false},
    };
    for (const auto &k : cas) {
        QByteArray vu;
        const auto r = QCoro::waitFor(CLIRunner::run(
            QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromLatin1(k.script)},
            {{QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")}}, 60, std::nullopt, std::nullopt,
            [&](const QByteArray &b) { vu += b; }, CLIRunner::Bornes{.sortieMax = 1 << 20, .groupes = {}}));
        ASSERT_TRUE(r) << k.script;
        EXPECT_EQ(r->sortieCoupee, k.coupee) << k.script;
        EXPECT_FALSE(r->timedOut) << k.script;
        EXPECT_EQ(vu, r->stdoutData) << k.script;
        if (k.coupee) {
            EXPECT_EQ(r->stdoutData.size() + r->stderrData.size(), 1 << 20) << k.script;
            EXPECT_TRUE(r->parSignal) << k.script;
        } else {
            EXPECT_EQ(r->stdoutData.size(), 1000);
            EXPECT_EQ(r->stderrData, "fin");
        }
    }
}
