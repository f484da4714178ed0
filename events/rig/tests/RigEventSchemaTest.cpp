#include "events/rig/tests/RigEventTestSupport.h"

#include "base/core/BaseEventDispatcher.h"
#include "base/core/CommandHistory.h"
#include "base/core/UnsortedSet.h"
#include "base/core/xml/XMLSchema.h"
#include "base/expr/properties/PropertyManager.h"
#include "base/expr/properties/TestControl.h"

#include <utility>

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

Rows shownRows(PropertySource& object)
{
    XMLSchema schema;
    schema.load(FileProject::getInstance().getImportPath("XML", "xmlSchema"));
    CommandHistory history;
    Properties::TestControl control;
    // The manager stops listening to the notifier when it goes, so the
    // notifier must outlive it.
    BaseEventDispatcher notifier;
    Properties::PropertyManager manager(&schema, &history);
    manager.setControl(&control);
    manager.setSelection(&notifier, UnsortedSet<PropertySource*>{&object}, false);
    Rows rows;
    for (const auto& record : control.getRecords())
        rows.emplace_back(record->name, record->valueText);
    return rows;
}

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
                                      {"saveCharacterization", "0"}}));
}

} // namespace
