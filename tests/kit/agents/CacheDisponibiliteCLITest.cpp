#include "kit/agents/CacheDisponibiliteCLI.h"
#include "kit/agents/AgentCLI.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using namespace std::chrono_literals;

namespace {

struct HorlogeFactice {
    std::chrono::steady_clock::time_point maintenant{};
    CacheDisponibiliteCLI::Horloge fonction()
    {
        return [this] { return maintenant; };
    }
};

} // namespace

TEST(CacheDisponibiliteCLI, ServesAFindingForFiveSecondsUnlessForgotten)
{
    HorlogeFactice horloge;
    CacheDisponibiliteCLI cache(horloge.fonction());
    const QString chemin = wxtest::home() + QStringLiteral("/.wx-cache/bin/goose");
    AgentCLI cli = AgentCLI::goose();
    cli.cheminsBinaires = {QStringLiteral("~/.wx-cache/bin/goose")};

    EXPECT_FALSE(cache.valeur(cli));
    // Installed a second later: the missing finding still stands until it is five seconds old.
    QDir().mkpath(QFileInfo(chemin).path());
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    horloge.maintenant += 1s;
    EXPECT_FALSE(cache.valeur(cli));
    horloge.maintenant += 3999ms;
    EXPECT_FALSE(cache.valeur(cli));
    horloge.maintenant += 1ms;
    EXPECT_TRUE(cache.valeur(cli));

    // Removed: still served as installed, until forgotten.
    ASSERT_TRUE(QFile::remove(chemin));
    EXPECT_TRUE(cache.valeur(cli));
    cache.oublier(cli);
    EXPECT_FALSE(cache.valeur(cli));
}

TEST(CacheDisponibiliteCLI, KeepsOneFindingPerToolAndForgetsOneOrAll)
{
    HorlogeFactice horloge;
    QHash<QString, int> sondages;
    QHash<QString, bool> installes{{QStringLiteral("claude"), true}, {QStringLiteral("codex"), false}};
    CacheDisponibiliteCLI cache(horloge.fonction(), [&](const AgentCLI &cli) {
        ++sondages[cli.id];
        return installes.value(cli.id);
    });

    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(cache.valeur(AgentCLI::claude()));
        EXPECT_FALSE(cache.valeur(AgentCLI::codex()));
    }
    EXPECT_EQ(sondages.value(QStringLiteral("claude")), 1);
    EXPECT_EQ(sondages.value(QStringLiteral("codex")), 1);

    installes[QStringLiteral("codex")] = true;
    cache.oublier(AgentCLI::codex());
    EXPECT_TRUE(cache.valeur(AgentCLI::codex()));
    EXPECT_TRUE(cache.valeur(AgentCLI::claude()));
    EXPECT_EQ(sondages.value(QStringLiteral("claude")), 1);
    EXPECT_EQ(sondages.value(QStringLiteral("codex")), 2);

    cache.oublier();
    cache.valeur(AgentCLI::claude());
    cache.valeur(AgentCLI::codex());
    EXPECT_EQ(sondages.value(QStringLiteral("claude")), 2);
    EXPECT_EQ(sondages.value(QStringLiteral("codex")), 3);
}

// A slow probe of one tool must not hold up a reader of another tool's cached finding.
TEST(CacheDisponibiliteCLI, NoLockHeldWhileProbing)
{
    std::promise<void> sondeEntree;
    std::promise<void> liberer;
    std::shared_future<void> liberation = liberer.get_future().share();
    std::atomic<bool> premier{true};
    CacheDisponibiliteCLI cache({}, [&](const AgentCLI &cli) {
        if (cli.id == QStringLiteral("grok") && premier.exchange(false)) {
            sondeEntree.set_value();
            liberation.wait();
        }
        return true;
    });
    EXPECT_TRUE(cache.valeur(AgentCLI::claude()));

    std::thread lent([&] { cache.valeur(AgentCLI::grok()); });
    sondeEntree.get_future().wait();
    auto lecture = std::async(std::launch::async, [&] { return cache.valeur(AgentCLI::claude()); });
    const bool aTemps = lecture.wait_for(5s) == std::future_status::ready;
    liberer.set_value();
    lent.join();
    EXPECT_TRUE(aTemps);
    EXPECT_TRUE(lecture.get());
}
