#include "events/animation/tests/AnimationTestSupport.h"
#include "tests/support/ShownProperties.h"

#include <gtest/gtest.h>

namespace {

using Rows = testsupport::PropertyRows;

class AnimationEventSchemaTest : public animationtest::AnimationFixture {};

TEST_F(AnimationEventSchemaTest, TheGridShowsTheStoredRangeAndStrength)
{
    QXData::AnimationEventData& event = makeEvent(10, 40);
    event.setStrength(0.5f);
    EXPECT_EQ(testsupport::shownRows(event), (Rows{{"Animation Event", ""},
                                                   {"startFrameNumber", "10"},
                                                   {"endFrameNumber", "40"},
                                                   {"strength", "0.5"},
                                                   {"activeEnabled", "false"},
                                                   {"blendPeriod", "0.0"},
                                                   {"character", "Bob"},
                                                   {"enabled", "true"},
                                                   {"motionEndFrameNumber", "11"},
                                                   {"motionStartFrameNumber", "11"},
                                                   {"name", "Walk"},
                                                   {"passiveEnabled", "true"},
                                                   {"visibility", "true"},
                                                   {"visible", "true"}}));
}

} // namespace
