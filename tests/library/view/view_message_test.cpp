#include "library/view/view_message.h"

#include <gtest/gtest.h>

#include "tests/library/view/view_fakes.h"

TEST(ViewMessage, Smoke) {
    TestSurface surface;
    EventLog log;
    AddTestView(surface, 1, Box(0, 0, 10, 10), "a", &log);
    EXPECT_EQ(surface.EventSendPosition(kViewEvLButtonDown, 5, 5), 1);
}
