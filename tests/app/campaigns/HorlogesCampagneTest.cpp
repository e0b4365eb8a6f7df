#include "campaigns/HorlogesCampagne.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QDateTime depart = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());

TEST(HorlogeVoix, MovesForwardOnlyByTheGivenSeconds)
{
    struct Cas {
        std::vector<double> pas;
        qint64 msApres;
    };
    const Cas cas[] = {
        {{}, 0},       {{-5}, 0},         {{0.25}, 250}, {{0}, 0}, {{1.5, -5, 0.25}, 1750},
        {{20}, 20000}, {{19.999}, 19999},
    };
    for (const Cas &c : cas) {
        HorlogeVoix h(depart);
        for (double s : c.pas)
            h.avancer(s);
        EXPECT_EQ(depart.msecsTo(h.maintenant()), c.msApres) << c.pas.size() << " pas";
    }
}

TEST(HorlogeVoix, ServesTheRealtimeClientsDelayedCallsOnSimulatedTime)
{
    HorlogeVoix h(depart);
    QStringList faits;
    auto tard = h.apres(std::chrono::milliseconds(3000), [&] { faits << "tard"; });
    auto tot = h.apres(std::chrono::milliseconds(1000), [&] { faits << "tot"; });
    auto annule = h.apres(std::chrono::milliseconds(500), [&] { faits << "annule"; });
    annule.reset();

    h.avancer(0.999);
    EXPECT_TRUE(faits.isEmpty());
    h.avancer(5);
    EXPECT_EQ(faits, QStringList({"tot", "tard"}));
    h.avancer(60);
    EXPECT_EQ(faits.size(), 2) << "a delayed call runs once";
}

// A call that falls due may arm another one (the client re-arms its timers) without deadlock.
TEST(HorlogeVoix, ADueCallMayReadTheClockAndArmAnother)
{
    auto h = std::make_shared<HorlogeVoix>(depart);
    QDateTime vu;
    std::unique_ptr<Echeance> suivante;
    auto premiere = h->apres(std::chrono::milliseconds(100), [&] {
        vu = h->maintenant();
        suivante = h->apres(std::chrono::milliseconds(100), [] {});
    });
    h->avancer(1);
    EXPECT_EQ(vu, depart.addSecs(1));
    EXPECT_NE(suivante, nullptr);
}

TEST(HorlogeSysteme, ReadsTheSystemDate)
{
    const QDateTime avant = QDateTime::currentDateTimeUtc();
    const QDateTime lu = HorlogeSysteme().maintenant();
    EXPECT_LE(avant, lu);
    EXPECT_LE(lu, QDateTime::currentDateTimeUtc());
}

} // namespace
