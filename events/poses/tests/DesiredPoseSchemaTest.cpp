#include "events/poses/DesiredPoseEventData.h"
#include "events/poses/tests/PoseTestSupport.h"
#include "tests/support/ShownProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Rows = testsupport::PropertyRows;
using testsupport::shownRows;

TEST(DesiredPoseSchemaTest, TheInstalledSchemaShowsTheEventAndItsToolOptions)
{
    posetest::PoseRig rig;
    QXData::DesiredPoseEventData event("Reach", 0, 10, 2);
    event.setCharacter(rig.hero);
    event.setStrength("0.5");
    event.setEntryBlendPeriod(0.25f);
    event.getPoseToolOptions().gravity = true;
    EXPECT_EQ(shownRows(event), (Rows{{"Active Pose Event", ""},
                                      {"strength", "0.5"},
                                      {"character", "Hero"},
                                      {"blendPeriod", "0.25"},
                                      {"enabled", "true"},
                                      {"name", "Reach"},
                                      {"visible", "true"},
                                      {"Pose Tool Options", ""},
                                      {"groundEnabled", "true"},
                                      {"collisionEnabled", "true"},
                                      {"gravityEnabled", "true"},
                                      {"projectRootEnabled", "false"}}));
}

} // namespace
