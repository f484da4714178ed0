#include "base/core/BaseEventDispatcher.h"
#include "base/core/CommandHistory.h"
#include "base/core/FileProject.h"
#include "base/core/UnsortedSet.h"
#include "base/core/xml/XMLSchema.h"
#include "base/expr/properties/PropertyManager.h"
#include "base/expr/properties/TestControl.h"
#include "behaviours/State.h"
#include "behaviours/Transition.h"
#include "behaviours/tests/BehaviourTestSupport.h"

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

TEST(StateSchemaTest, TheInstalledSchemaShowsAStatesProperties)
{
    behaviourtest::registerOnce();
    QXData::State state;
    state.setName("Walk");
    state.setEntryCode("speed = 1");
    EXPECT_EQ(shownRows(state), (Rows{{"State", ""},
                                      {"name", "Walk"},
                                      {"file", "false"},
                                      {"decomposition", "1"},
                                      {"history", "false"},
                                      {"Entry", "speed = 1"},
                                      {"During", ""},
                                      {"Exit", ""}}));
    // A file reference shows its name and file only.
    state.setIsFileReference(true);
    state.setFileName("walk.xml");
    EXPECT_EQ(shownRows(state), (Rows{{"State", ""}, {"name", "Walk"}, {"file", "true"}, {"fileName", ""}}));
}

TEST(StateSchemaTest, TheInstalledSchemaShowsATransitionsAction)
{
    behaviourtest::registerOnce();
    QXData::Transition transition;
    transition.setAction("go()");
    EXPECT_EQ(shownRows(transition), (Rows{{"Transition", ""}, {"Action", "go()"}}));
}

} // namespace
