#include "platform/vb_timer.h"

#include <gtest/gtest.h>

TEST(VbTimer, ManualTicksOnlyWhileEnabled)
{
    VbTimer t(100);
    t.setManual(true);
    int ticks = 0;
    QObject::connect(&t, &VbTimer::tick, [&] { ++ticks; });
    t.fire();
    EXPECT_EQ(ticks, 0);
    t.setEnabled(true);
    t.fire();
    t.fire();
    EXPECT_EQ(ticks, 2);
    t.setInterval(0);
    t.fire();
    EXPECT_EQ(ticks, 2);
}

// A period begins at each switch-on and at each new interval while on; a
// switch-on of a running timer keeps its period.
TEST(VbTimer, CountsThePeriodsThatBegin)
{
    VbTimer t(100);
    t.setManual(true);
    t.setInterval(200);
    EXPECT_EQ(t.periodsBegun(), 0u);
    t.setEnabled(true);
    t.setEnabled(true);
    t.setInterval(200);
    EXPECT_EQ(t.periodsBegun(), 1u);
    t.setInterval(300);
    EXPECT_EQ(t.periodsBegun(), 2u);
    t.setEnabled(false);
    t.setEnabled(true);
    EXPECT_EQ(t.periodsBegun(), 3u);
}
