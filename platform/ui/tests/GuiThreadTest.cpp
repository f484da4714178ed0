/*
 * Checks that GuiThread::post drops a call when there is no application, and otherwise queues it
 * until the GUI thread processes events, keeping the posting order.
 */
#include "platform/ui/GuiThread.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(GuiThreadWithoutApplicationTest, DropsTheCall)
{
    bool ran = false;
    platform::ui::GuiThread::post([&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_FALSE(platform::ui::GuiThread::isCurrent());
}

class GuiThreadTest : public UiTest {};

TEST_F(GuiThreadTest, CallsFromOtherThreadsRunOnTheGuiThreadInOrder)
{
    std::vector<int> order;
    std::vector<bool> onGui;
    std::thread worker([&] {
        EXPECT_FALSE(platform::ui::GuiThread::isCurrent());
        for (int i = 0; i < 3; ++i)
            platform::ui::GuiThread::post([&, i] {
                // i is captured by value because the loop is over when this runs; order and onGui
                // outlive the queue run, so references suffice.
                order.push_back(i);
                onGui.push_back(platform::ui::GuiThread::isCurrent());
            });
    });
    worker.join();
    EXPECT_TRUE(order.empty()); // queued, not run by the poster
    app().processEvents();
    EXPECT_EQ((std::vector<int>{0, 1, 2}), order);
    EXPECT_EQ((std::vector<bool>{true, true, true}), onGui);
}

} // namespace
