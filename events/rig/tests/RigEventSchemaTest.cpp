#include "events/rig/tests/RigEventTestSupport.h"
#include "tests/support/ShownProperties.h"


#include <utility>

namespace {

using Rows = testsupport::PropertyRows;
using testsupport::shownRows;

class RigEventSchemaTest : public rigtest::RigWorld {};

TEST_F(RigEventSchemaTest, TheInstalledSchemaShowsARigEventsProperties)
{
    QXData::RigEventData event("Rig01", 0, 10, 4);
    event.setCharacter(hero);
    event.setCharacterByName("Hero");
    event.setSourceName("Villain");
    event.setRigTypeName("Arm");
    event.setTweakName("Loose", hero);
    event.setPhysicsTicks(3);
    event.setGravityEnabled(false);
    EXPECT_EQ(shownRows(event), (Rows{{"Motion Transfer Event", ""},
                                      {"source", "Villain"},
                                      {"initTargetPose", "true"},
                                      {"useAdditionalPhysicsTicks", "false"},
                                      {"initialPoseTicks", "20"},
                                      {"retargettingTicks", "3"},
                                      {"visibility", "true"},
                                      {"gravity", "false"},
                                      {"friction", "true"},
                                      {"retargetRefFrame", "Character"},
                                      // The two choices by their index: "Arm" alone
                                      // is offered, and "Loose" follows the
                                      // standard tweak.
                                      {"rigTypeName", "0"},
                                      {"rigTweakName", "1"},
                                      {"saveCharacterization", "0"},
                                      {"enabled", "true"},
                                      {"name", "Rig01"},
                                      {"visible", "true"}}));
}

} // namespace
