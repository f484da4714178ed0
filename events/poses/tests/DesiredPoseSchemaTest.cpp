#include "base/core/BaseEventDispatcher.h"
#include "base/core/CommandHistory.h"
#include "base/core/FileProject.h"
#include "base/core/UnsortedSet.h"
#include "base/core/xml/XMLSchema.h"
#include "base/expr/properties/PropertyManager.h"
#include "base/expr/properties/TestControl.h"
#include "events/poses/DesiredPoseEventData.h"
#include "events/poses/tests/PoseTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

Rows shownRows(PropertySource& object)
{
    XMLSchema schema;
    schema.load(FileProject::getInstance().getImportPath("XML", "xmlSchema"));
    CommandHistory history;
    Properties::TestControl control;
    // The manager stops listening to the notifier when it goes.
    BaseEventDispatcher notifier;
    Properties::PropertyManager manager(&schema, &history);
    manager.setControl(&control);
    manager.setSelection(&notifier, UnsortedSet<PropertySource*>{&object}, false);
    Rows rows;
    for (const auto& record : control.getRecords())
        rows.emplace_back(record->name, record->valueText);
    return rows;
}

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
                                      {"Pose Tool Options", ""},
                                      {"groundEnabled", "true"},
                                      {"collisionEnabled", "true"},
                                      {"gravityEnabled", "true"},
                                      {"projectRootEnabled", "false"}}));
}

} // namespace
