#include "app/door/BudgetPorte.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

// What the door leaves to the rest of the cockpit grows with the soft limit, within bounds:
// a desktop's 1,024 keeps a quarter back, a huge table a fixed few thousand, a tiny one never
// fewer than 64, and nothing goes below zero.
TEST(BudgetPorte, LeavesAReserveThatFollowsTheSoftLimit)
{
    struct Cas {
        qint64 limite;
        BudgetPorte attendu;
    };
    const Cas cas[] = {
        {1024, {.reserve = 256, .plafond = 768, .serre = 512}},
        {20'000, {.reserve = 4096, .plafond = 15'904, .serre = 11'808}},
        {256, {.reserve = 64, .plafond = 192, .serre = 128}},
        {100, {.reserve = 64, .plafond = 36, .serre = 0}},
        {10, {.reserve = 64, .plafond = 0, .serre = 0}},
        {qint64(1) << 40, {.reserve = 4096, .plafond = (1 << 20) - 4096, .serre = (1 << 20) - 8192}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.limite);
        EXPECT_EQ(BudgetPorte::pourLimite(c.limite), c.attendu);
    }
}

// A descriptor is judged by how full the table is at least: every number below it was taken
// when accept chose it, and every socket the door holds is taken, whichever tells more.
TEST(BudgetPorte, JudgesTheTableByTheNewDescriptorAndTheDoorsOwnSockets)
{
    using Place = BudgetPorte::Place;
    const BudgetPorte budget = BudgetPorte::pourLimite(1024);
    struct Cas {
        int fd;
        int tenus;
        Place attendue;
    };
    const Cas cas[] = {
        {40, 1, Place::libre},
        {511, 300, Place::libre},
        {512, 300, Place::serree},   // the 513th descriptor in use
        {40, 513, Place::serree},    // low number, but the door alone holds past the mark
        {767, 600, Place::serree},   // the last the door may keep
        {768, 600, Place::manquante},
        {40, 769, Place::manquante}, // holes below, yet the door would pass its ceiling
        {1023, 1, Place::manquante},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(testing::Message() << "fd " << c.fd << ", held " << c.tenus);
        EXPECT_EQ(budget.place(c.fd, c.tenus), c.attendue);
    }
}

// Lowered here, the soft limit comes back up to the hard one, and the door's budget with it.
TEST(BudgetPorte, RaisesTheSoftLimitToTheHardOne)
{
    rlimit avant{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &avant), 0);
    rlimit bas = avant;
    bas.rlim_cur = std::min<rlim_t>(avant.rlim_max, 512);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &bas), 0);
    EXPECT_TRUE(leverLimiteDescripteurs());
    rlimit apres{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &apres), 0);
    EXPECT_EQ(apres.rlim_cur, avant.rlim_max);
    if (avant.rlim_max != RLIM_INFINITY) {
        EXPECT_EQ(BudgetPorte::duProcessus(), BudgetPorte::pourLimite(qint64(avant.rlim_max)));
    }
    ::setrlimit(RLIMIT_NOFILE, &avant);
}
