/*
 * Checks the installed property schema from two sides: the rows a property grid shows for a loaded
 * behaviour event, in their order, and the presence of a definition for each legacy parameter
 * name. The first test walks a real event, so it covers the schema together with the values the
 * event hands out; the second reads the schema file directly.
 */
#include "base/core/persist/FileProject.h"
#include "base/core/xml/XMLSchema.h"
#include "base/expr/values/ValuePtrData.h"
#include "behaviours/BehaviourConstants.h"
#include "behaviours/BehaviourData.h"
#include "behaviours/tests/BehaviourTestSupport.h"
#include "behaviours/tests/EventsDir.h"
#include "tests/support/ShownProperties.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Rows = testsupport::PropertyRows;
using testsupport::shownRows;

using behaviourtest::kEventsDir;

// The event of the windmill behaviour, loaded under a project of its own.
std::unique_ptr<QXData::BehaviourData> windmillEvent()
{
    // The project is needed only while the constructor finds and loads the windmill. It ends with
    // this function, and the event goes on without it.
    FileProject project;
    project.loadFromString("<Project><Imports><File type=\"BehaviourImport\" name=\"windmill\" path=\"" + kEventsDir +
                           "windmill.xml\"/></Imports></Project>");
    return std::make_unique<QXData::BehaviourData>("Behaviour01", 0, 10, 1, "windmill");
}

TEST(BehaviourDataSchemaTest, TheInstalledSchemaShowsTheEventAndItsParameters)
{
    behaviourtest::registerOnce();
    std::unique_ptr<QXData::BehaviourData> event = windmillEvent();
    // Visible is set to false while Enabled stays true, so two swapped flags would show in the
    // rows.
    event->setVisibility(false);
    // Amplitude has a property type of its own and shows its value in a row of that name. The
    // variable turns has an empty one, so its value appears under the general label Initial Value.
    EXPECT_EQ(shownRows(*event), (Rows{{"Behaviour Event", ""},
                                       // No character yet: nothing to choose from.
                                       {"Behaviour Name", "-1"},
                                       {"Visible", "false"},
                                       {"Enabled", "true"},
                                       {"Name", "Behaviour01"},
                                       {"Variables", ""},
                                       {"Variable", ""},
                                       {"Name", "Amplitude"},
                                       {"Type", "Real"},
                                       // Described by the parameter's own entry.
                                       {"Amplitude", "2.0"},
                                       {"Property Type", "Amplitude"},
                                       {"Comment", ""},
                                       {"Variable", ""},
                                       {"Name", "turns"},
                                       {"Type", "Real"},
                                       {"Initial Value", "0.0"},
                                       {"Property Type", ""},
                                       {"Comment", ""}}));
}

TEST(BehaviourDataSchemaTest, EveryParameterNameHasItsEntry)
{
    behaviourtest::registerOnce();
    XMLSchema schema;
    // No project is set up in this test, so the path comes from whatever project getInstance
    // gives, under its XML import named xmlSchema.
    schema.load(FileProject::getInstance().getImportPath("XML", "xmlSchema"));
    for (std::string_view name : BehaviourConstants::kLegacyParameterNames)
        EXPECT_NE(schema.findDefinition(std::string(name)), nullptr) << name;
    EXPECT_NE(schema.findDefinition("Behaviour"), nullptr);
}

} // namespace
