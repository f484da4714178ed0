/*
 * Sets up one rig event between two characters and compares the property rows shown for it with a
 * literal list, so a row that is added, dropped or relabelled fails the test.
 */
#include "events/rig/tests/RigEventTestSupport.h"
#include "tests/support/ShownProperties.h"


#include <utility>

namespace {

using Rows = testsupport::PropertyRows;
using testsupport::shownRows;

class RigEventSchemaTest : public rigtest::RigWorld {};

TEST_F(RigEventSchemaTest, TheInstalledSchemaShowsARigEventsProperties)
{
    // The frame range and the number 4 given here show up in no row; of the constructor's
    // arguments only the name does.
    QXData::RigEventData event("Rig01", 0, 10, 4);
    event.setCharacter(hero);
    event.setCharacterByName("Hero");
    event.setSourceName("Villain");
    // Villain carries only "Arm", so the types common to both characters shrink to that one and it
    // gets index 0.
    event.setRigTypeName("Arm");
    event.setTweakName("Loose", hero);
    // Settings left alone show what a new event holds, such as 20 initial pose ticks.
    event.setPhysicsTicks(3);
    event.setGravityEnabled(false);
    EXPECT_EQ(shownRows(event), (Rows{{"Motion Transfer Event", ""},
                                      {"Source", "Villain"},
                                      {"Init Target Pose", "true"},
                                      {"Use Additional Physics Ticks", "false"},
                                      {"Initial Pose Ticks", "20"},
                                      {"Retargetting Ticks", "3"},
                                      {"Visibility", "true"},
                                      {"Gravity", "false"},
                                      {"Friction", "true"},
                                      {"Retarget Ref Frame", "Character"},
                                      // The two choices by their index: "Arm" alone
                                      // is offered, and "Loose" follows the
                                      // standard tweak.
                                      {"Rig Type Name", "0"},
                                      {"Rig Tweak Name", "1"},
                                      {"Save Characterization", "0"},
                                      {"Enabled", "true"},
                                      {"Name", "Rig01"},
                                      {"Visible", "true"}}));
}

} // namespace
