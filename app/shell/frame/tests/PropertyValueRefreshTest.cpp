#include "app/shell/frame/PropertyValueRefresh.h"

#include <gtest/gtest.h>

#include <thread>

// Frame changes told on another thread mark the values stale; only the
// update tick shows them again, once however many changes came before it.
TEST(PropertyValueRefreshTest, FrameChangesFromAnyThreadAreShownOnceAtTheNextTick)
{
    int refreshes = 0;
    PropertyValueRefresh refresh([&refreshes] { ++refreshes; });

    refresh.updateTimerEvent();
    EXPECT_EQ(0, refreshes) << "nothing changed";

    std::thread simulation([&refresh] {
        refresh.onEvent(0);
        refresh.onEvent(0);
    });
    simulation.join();
    EXPECT_EQ(0, refreshes) << "the frame's thread touches no window";
    EXPECT_TRUE(refresh.isStale());

    refresh.updateTimerEvent();
    EXPECT_EQ(1, refreshes);
    EXPECT_FALSE(refresh.isStale());
    refresh.updateTimerEvent();
    EXPECT_EQ(1, refreshes) << "shown already";

    refresh.onEvent(0);
    refresh.updateTimerEvent();
    EXPECT_EQ(2, refreshes);
}
