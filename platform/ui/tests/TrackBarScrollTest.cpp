/*
 * Drives a track bar of range 0 to 255 with simulated mouse and key input and checks what its
 * scroll callback reports. The fixture's callback turns each report into "at N" or "end N" in
 * `seen`, so a test compares order and positions as plain strings.
 */
#include "platform/ui/Form.h"
#include "platform/ui/TrackBar.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::ui::TrackBar;
using platform::ui::TrackBarScroll;

class TrackBarScrollTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<platform::ui::Form>("Track");
        form->setClientSize(300, 60);
        track = std::make_unique<TrackBar>(*form, false, 0, 255, 0);
        track->setBounds(0, 0, 260, 40);
        form->show();
        track->onScroll([this](int position, TrackBarScroll scroll) {
            seen.push_back((scroll == TrackBarScroll::Ended ? "end " : "at ") + std::to_string(position));
        });
    }
    void TearDown() override
    {
        // The track goes before the form it was built on, and both before the base class processes
        // the last events.
        track.reset();
        form.reset();
        UiTest::TearDown();
    }

    std::unique_ptr<platform::ui::Form> form;
    std::unique_ptr<TrackBar> track;
    std::vector<std::string> seen;
};

TEST_F(TrackBarScrollTest, ADragReportsItsWayAndThenItsEnd)
{
    // The thumb sits at the left end at position 0.
    platform::ui::pressMouse(*track, 4, 20);
    platform::ui::moveMouse(*track, 60, 20);
    platform::ui::moveMouse(*track, 130, 20);
    ASSERT_GE(seen.size(), 2u);
    for (const std::string& step : seen)
        EXPECT_EQ(step.rfind("at ", 0), 0u) << step;
    // How many moves a drag reports is left open, so the release is measured against this count:
    // exactly one more entry, the end.
    const std::size_t during = seen.size();
    platform::ui::releaseMouse(*track, 130, 20);
    ASSERT_EQ(seen.size(), during + 1);
    EXPECT_EQ(seen.back(), "end " + std::to_string(track->position()));
    EXPECT_GT(track->position(), 0);
}

TEST_F(TrackBarScrollTest, AStepIsReportedAndEndedAtOnceAndTheProgramsSettingNotAtAll)
{
    track->setPosition(10);
    EXPECT_TRUE(seen.empty());
    track->setFocus();
    platform::ui::pressKeys(*track, "Right");
    EXPECT_EQ(seen, (std::vector<std::string>{"at 11", "end 11"}));
    seen.clear();
    // 300 lies past the maximum, so both reports carry the clamped 255.
    track->moveTo(300);
    EXPECT_EQ(seen, (std::vector<std::string>{"at 255", "end 255"}));
}

} // namespace
