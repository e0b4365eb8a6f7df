#include "mainwindow/SondePalette.h"

#include <gtest/gtest.h>

namespace {

TEST(SondePalette, TracingSwitchAndStallLines)
{
    QProcessEnvironment env;
    EXPECT_FALSE(SondePalette::actifPour(env, false));
    EXPECT_TRUE(SondePalette::actifPour(env, true));
    env.insert("WX_TRACE_PALETTE", "true");
    EXPECT_FALSE(SondePalette::actifPour(env, false)) << "only 1 switches it on";
    env.insert("WX_TRACE_PALETTE", "1");
    EXPECT_TRUE(SondePalette::actifPour(env, false));

    EXPECT_TRUE(SondePalette::ligneTenue(40).isEmpty());
    EXPECT_EQ(SondePalette::ligneTenue(100.4), QByteArray("[PALETTE] ⚠︎ fil principal tenu 100 ms\n"));
}

} // namespace
