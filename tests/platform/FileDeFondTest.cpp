#include "platform/FileDeFond.h"
#include "platform/FilsLaisses.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// The application goes as at the end of main; the process then ends at once, its code saying
// what was seen, and takes its private home along (main would have).
[[noreturn]] void finirLApplicationPuisSortir(const std::function<bool()> &vu)
{
    QCoreApplication::instance()->~QCoreApplication();
    const bool ok = vu();
    if (QDir(wxtest::home()).dirName().startsWith(QStringLiteral("wx-test-home-")))
        QDir(wxtest::home()).removeRecursively();
    std::_Exit(ok ? 0 : 1);
}

// Each case runs in a child of its own (the application is torn down there), started afresh
// rather than forked from a process with threads.
class FileDeFondFin : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FileDeFondFin, AQueueStillWorkingIsDrainedBeforeTheApplicationGoes)
{
    EXPECT_EXIT(
        {
            static std::atomic<bool> fini{false};
            FileDeFond::creer(1, 5000)->start([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                fini = true;
            });
            finirLApplicationPuisSortir([] { return fini.load() && !FilsLaisses::restent(); });
        },
        ::testing::ExitedWithCode(0), "");
}

// A task that will not end is waited for no longer than the queue said, and is left to the
// end without exit-time destructors.
TEST_F(FileDeFondFin, ATaskThatWillNotEndIsLeftAfterItsWait)
{
    EXPECT_EXIT(
        {
            auto *jamais = new QSemaphore;
            FileDeFond::creer(1, 100)->start([jamais] { jamais->acquire(); });
            finirLApplicationPuisSortir([] { return FilsLaisses::restent(); });
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
