/*
 * Checks that a progress bar keeps its position inside its range and that an immediate repaint
 * does not wait for the event loop. The range test is a table whose actions run on a fresh bar;
 * the paint test counts paints around direct calls.
 */
#include "platform/ui/Form.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/PaintCount.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace {

using platform::ui::ProgressBar;

using ProgressBarTest = UiTest;

TEST_F(ProgressBarTest, StepsAndAdvancesStayWithinTheRange)
{
    const struct {
        const char* name;
        std::function<void(ProgressBar&)> act;
        std::pair<int, int> range;
        int position;
    } cases[] = {
        {"step", [](ProgressBar& bar) { bar.step(); }, {0, 100}, 11},
        {"advance", [](ProgressBar& bar) { bar.advance(5); }, {0, 100}, 15},
        {"advance back", [](ProgressBar& bar) { bar.advance(-4); }, {0, 100}, 6},
        {"past the end", [](ProgressBar& bar) { bar.advance(500); }, {0, 100}, 100},
        {"below the start", [](ProgressBar& bar) { bar.setPosition(-3); }, {0, 100}, 0},
        {"a narrower range", [](ProgressBar& bar) { bar.setRange(0, 4); }, {0, 4}, 4},
        {"a 16-bit range filled",
         [](ProgressBar& bar) {
             bar.setSixteenBitRange(0, 1000);
             bar.setPosition(1000);
         },
         {0, 1000},
         1000},
        {"the widest 16-bit range",
         [](ProgressBar& bar) {
             bar.setSixteenBitRange(0, 65535);
             // 40000 is above 32767, so a position held as a signed 16-bit number would fail here.
             bar.setPosition(40000);
         },
         {0, 65535},
         40000},
    };
    platform::ui::Form form("Progress");
    for (const auto& c : cases) {
        ProgressBar bar(form, 0, 100);
        // Starting from 10, a step gives 11, an advance of 5 gives 15 and one of -4 gives 6. An
        // advance of 500 stops at 100, and narrowing the range to 0 to 4 pulls the position down
        // to 4.
        bar.setPosition(10);
        c.act(bar);
        EXPECT_EQ(c.range, bar.range()) << c.name;
        EXPECT_EQ(c.position, bar.position()) << c.name;
    }
}

TEST_F(ProgressBarTest, ARepaintNowDrawsBeforeTheEventLoopRuns)
{
    platform::ui::Form form("Progress");
    form.setClientSize(200, 40);
    ProgressBar bar(form, 0, 10);
    bar.setBounds(5, 5, 190, 20);
    form.show();
    // Lets the paints caused by showing the form happen before counting starts.
    app().processEvents();
    platform::ui::PaintCount paints(bar);
    bar.setPosition(3);
    // Taken after setPosition, so a paint that call might cause is not credited to repaintNow.
    const int before = paints.count();
    bar.repaintNow();
    EXPECT_EQ(before + 1, paints.count());
    // The whole window, its controls with it.
    form.repaintNow();
    EXPECT_EQ(before + 2, paints.count());
}

} // namespace
