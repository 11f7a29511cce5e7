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
