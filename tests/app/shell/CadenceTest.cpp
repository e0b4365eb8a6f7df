#include "shell/Cadence.h"
#include "shell/ChronoPerf.h"

#include "support/Attente.h"

#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t msNs = 1'000'000;

TEST(Cadence, TheTimeToTheNextTickFallsOnTheGrid)
{
    const std::uint64_t p = std::uint64_t(Cadence::periodeMs) * msNs;
    struct Cas {
        std::uint64_t maintenant;
        int toutesLes;
        int attendu;
    };
    for (const Cas &c : {Cas{0, 1, Cadence::periodeMs}, Cas{1, 1, Cadence::periodeMs}, Cas{p - 1, 1, 1},
                         Cas{10 * p + 5 * msNs, 1, Cadence::periodeMs - 5},
                         Cas{10 * p + 5 * msNs, 3, 2 * Cadence::periodeMs - 5},
                         Cas{12 * p, 3, 3 * Cadence::periodeMs}, Cas{7 * p, 0, Cadence::periodeMs}}) {
        SCOPED_TRACE(testing::Message() << c.maintenant << " every " << c.toutesLes);
        EXPECT_EQ(Cadence::avantLeTic(c.maintenant, c.toutesLes), c.attendu);
    }
}

// Whoever asks within one period is served at the same tick, once, with its last action; one
// that is gone or cancelled is not.
TEST(Cadence, AskingWithinOnePeriodIsServedAtOneTick)
{
    Cadence &cadence = Cadence::partagee();
    // Right after a tick, so that the asks below all fall within the next period.
    QObject top;
    bool topServi = false;
    cadence.auProchainTic(&top, [&] { topServi = true; });
    ASSERT_TRUE(wxtest::attendre([&] { return topServi; }, 1000));
    QObject a, b, annule;
    auto parti = std::make_unique<QObject>();
    std::vector<std::pair<char, std::uint64_t>> servis;
    const auto noter = [&](char qui) {
        return [&servis, qui] { servis.emplace_back(qui, ChronoPerf::maintenant()); };
    };
    cadence.auProchainTic(&a, noter('x'));
    cadence.auProchainTic(&a, noter('a'));
    cadence.auProchainTic(parti.get(), noter('p'));
    cadence.auProchainTic(&annule, noter('c'));
    QTest::qWait(3);
    cadence.auProchainTic(&b, noter('b'));
    parti.reset();
    cadence.annuler(&annule);
    EXPECT_TRUE(cadence.attend(&a));
    EXPECT_FALSE(cadence.attend(&annule));
    ASSERT_TRUE(wxtest::attendre([&] { return servis.size() >= 2; }, 1000));
    QTest::qWait(3 * Cadence::periodeMs);
    ASSERT_EQ(servis.size(), 2u);
    std::string qui{servis[0].first, servis[1].first};
    std::sort(qui.begin(), qui.end());
    EXPECT_EQ(qui, "ab");
    const std::uint64_t ecart = servis[1].second - servis[0].second;
    EXPECT_LT(ecart, msNs) << "both at the same tick";
    EXPECT_FALSE(cadence.attend(&a));
}

// One asking every second tick is served half as often, at ticks the every-tick one is served
// at too (one frame for both), and never at two ticks in a row.
TEST(Cadence, ACoarserPaceIsServedOnItsGridAlongWithTheFinerOne)
{
    Cadence &cadence = Cadence::partagee();
    QObject fin, gros;
    std::vector<std::uint64_t> fins, gross;
    std::function<void()> suivreFin = [&] {
        fins.push_back(ChronoPerf::maintenant());
        cadence.auProchainTic(&fin, suivreFin);
    };
    std::function<void()> suivreGros = [&] {
        gross.push_back(ChronoPerf::maintenant());
        cadence.auProchainTic(&gros, suivreGros, 2);
    };
    cadence.auProchainTic(&fin, suivreFin);
    cadence.auProchainTic(&gros, suivreGros, 2);
    ASSERT_TRUE(wxtest::attendre([&] { return fins.size() >= 13; }, 5000));
    cadence.annuler(&fin);
    cadence.annuler(&gros);
    ASSERT_FALSE(gross.empty());
    EXPECT_LE(gross.size(), fins.size() / 2 + 1);
    for (std::size_t i = 0; i < gross.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(std::any_of(fins.begin(), fins.end(), [&](std::uint64_t t) {
            return (t > gross[i] ? t - gross[i] : gross[i] - t) < msNs;
        })) << "at a tick the finer pace is served at";
        // Counted in ticks, not in time: a late tick on a loaded machine brings the next one
        // closer, but the finer pace is served at least once between two of the coarser one's.
        if (i > 0) {
            const auto entre = std::count_if(fins.begin(), fins.end(), [&](std::uint64_t t) {
                return t > gross[i - 1] + msNs && t + msNs < gross[i];
            });
            EXPECT_GE(entre, 1) << "two ticks in a row";
        }
    }
}

// A tick held up past half a period by a busy thread is still the tick it was set for: the
// coarser pace is not served there and again at the next tick, a few milliseconds later.
TEST(Cadence, ALateTickCountsAsTheOneItWasSetFor)
{
    Cadence &cadence = Cadence::partagee();
    const std::uint64_t p = std::uint64_t(Cadence::periodeMs) * msNs;
    QObject fin, gros;
    std::vector<std::uint64_t> gross;
    int bloques = 0;
    std::function<void()> suivreFin = [&] { cadence.auProchainTic(&fin, suivreFin); };
    std::function<void()> suivreGros = [&] {
        gross.push_back(ChronoPerf::maintenant());
        cadence.auProchainTic(&gros, suivreGros, 2);
        // Served right at its tick: busy from just before the next (odd) one until 22 ms past it.
        const int avant = Cadence::avantLeTic(ChronoPerf::maintenant(), 1);
        if (bloques >= 4 || avant < Cadence::periodeMs - 6)
            return;
        ++bloques;
        QTimer::singleShot(std::max(0, avant - 4), Qt::PreciseTimer, [] {
            const std::uint64_t jusqua = ChronoPerf::maintenant() + 26 * msNs;
            while (ChronoPerf::maintenant() < jusqua) {
            }
        });
    };
    cadence.auProchainTic(&fin, suivreFin);
    cadence.auProchainTic(&gros, suivreGros, 2);
    ASSERT_TRUE(wxtest::attendre([&] { return gross.size() >= 6; }, 5000));
    cadence.annuler(&fin);
    cadence.annuler(&gros);
    for (std::size_t i = 1; i < gross.size(); ++i)
        EXPECT_GT(gross[i] - gross[i - 1], p * 6 / 10) << "served " << (gross[i] - gross[i - 1]) / msNs
                                              << " ms after its last tick, at " << i;
}

TEST(Cadence, ABeatTicksAtOnceThenOnTheClockUntilStopped)
{
    Battement battement;
    QSignalSpy tics(&battement, &Battement::tic);
    battement.setRunning(true);
    EXPECT_EQ(tics.size(), 1) << "the first at once";
    ASSERT_TRUE(wxtest::attendre([&] { return tics.size() >= 4; }, 2000));
    battement.setRunning(false);
    const qsizetype arrete = tics.size();
    QTest::qWait(3 * Cadence::periodeMs);
    EXPECT_EQ(tics.size(), arrete);
}

} // namespace
