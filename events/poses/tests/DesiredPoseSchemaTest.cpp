/*
 * Compares the property rows shown for a desired-pose event, names and values as text, with the
 * expected table.
 */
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
    // Its constructor does the registrations and makes the character named "Hero" that the
    // Character row shows.
    posetest::PoseRig rig;
    QXData::DesiredPoseEventData event("Reach", 0, 10, 2);
    event.setCharacter(rig.hero);
    event.setStrength("0.5");
    event.setEntryBlendPeriod(0.25f);
    // Gravity is off by default, so "true" in its row must come from this record. Ground and
    // collision show their defaults, and friction and behaviours have no row.
    event.getPoseToolOptions().gravity = true;
    EXPECT_EQ(shownRows(event), (Rows{{"Active Pose Event", ""},
                                      {"Strength", "0.5"},
                                      {"Character", "Hero"},
                                      {"Blend Period", "0.25"},
                                      {"Enabled", "true"},
                                      {"Name", "Reach"},
                                      {"Visible", "true"},
                                      {"Pose Tool Options", ""},
                                      {"Ground Enabled", "true"},
                                      {"Collision Enabled", "true"},
                                      {"Gravity Enabled", "true"},
                                      {"Project Root Enabled", "false"}}));
}

} // namespace
