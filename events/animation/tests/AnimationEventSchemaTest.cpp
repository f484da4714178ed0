/*
 * Checks the rows an animation event shows in the property grid, names and values both as text.
 * The event is built by makeEvent, and shownRows turns its properties into rows that are compared
 * as a whole, so a missing or additional row fails the test.
 */
#include "events/animation/tests/AnimationTestSupport.h"
#include "tests/support/ShownProperties.h"

#include <gtest/gtest.h>

namespace {

using Rows = testsupport::PropertyRows;

class AnimationEventSchemaTest : public animationtest::AnimationFixture {};

TEST_F(AnimationEventSchemaTest, TheGridShowsTheStoredRangeAndStrength)
{
    QXData::AnimationEventData& event = makeEvent(10, 40);
    // A strength other than the default 0.1, so that the row must come from this event's value.
    event.setStrength(0.5f);
    // The frame rows show the stored 10 and 40, while both motion rows show 11: the stored start +
    // 1, with no offset and no channels.
    EXPECT_EQ(testsupport::shownRows(event), (Rows{{"Animation Event", ""},
                                                   {"Start Frame Number", "10"},
                                                   {"End Frame Number", "40"},
                                                   {"Strength", "0.5"},
                                                   {"Active Enabled", "false"},
                                                   {"Blend Period", "0.0"},
                                                   {"Character", "Bob"},
                                                   {"Enabled", "true"},
                                                   {"Motion End Frame Number", "11"},
                                                   {"Motion Start Frame Number", "11"},
                                                   {"Name", "Walk"},
                                                   {"Passive Enabled", "true"},
                                                   {"Visibility", "true"},
                                                   {"Visible", "true"}}));
}

} // namespace
