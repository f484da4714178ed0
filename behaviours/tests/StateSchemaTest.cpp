/*
 * Checks which rows the installed schema yields for states and transitions when they are shown as
 * label and text pairs. Each test builds an object in memory, turns it into rows with shownRows
 * and compares the result, so the order and the number of rows matter as much as the texts.
 * Registration through registerOnce comes first in each test, ahead of the objects.
 */
#include "base/core/xml/XMLNames.h"
#include "behaviours/State.h"
#include "behaviours/Transition.h"
#include "behaviours/tests/BehaviourTestSupport.h"
#include "tests/support/ShownProperties.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Rows = testsupport::PropertyRows;
using testsupport::shownRows;

TEST(StateSchemaTest, TheInstalledSchemaShowsAStatesProperties)
{
    behaviourtest::registerOnce();
    QXData::State state;
    state.setName("Walk");
    state.setEntryCode("speed = 1");
    EXPECT_EQ(shownRows(state), (Rows{{"State", ""},
                                      {"Name", "Walk"},
                                      {"File", "false"},
                                      {"Decomposition", "1"},
                                      {"History", "false"},
                                      {"Entry", "speed = 1"},
                                      {"During", ""},
                                      {"Exit", ""},
                                      {"Symbol Source", "Walk"},
                                      {"Disabled", "false"},
                                      {"Variables", ""}}));
    // A file reference shows its name and file, and whether it is disabled.
    state.setIsFileReference(true);
    // The reference flag is set before the name, so the name is looked up as a file. A name that
    // is not found is not taken over, which is why the File Name row below stays empty.
    state.setFileName("walk.xml");
    EXPECT_EQ(shownRows(state), (Rows{{"State", ""}, {"Name", "Walk"}, {"File", "true"}, {"File Name", ""}, {"Disabled", "false"}}));
}

TEST(StateSchemaTest, TheVariablesOfAStateAndTheParametersOfABehaviourAreListed)
{
    behaviourtest::registerOnce();
    QXData::State root;
    root.setName("Walk");
    root.getVariables().add(std::make_unique<QXData::ValuePtrData>("speed", "Real", "1.5"));
    QXData::State& leg = root.getSubStates().emplace_back();
    leg.setName("Leg");
    leg.getVariables().add(std::make_unique<QXData::ValuePtrData>("lift", "Int", "2"));
    // A null parent marks the root as the top of the tree, while leg gets the root as its parent.
    // The mapping checks at the end rely on that difference.
    root.setParentRecursively(nullptr);
    const Rows variable = {{"Variable", ""}, {"Name", "lift"}, {"Type", "Int"}, {"Initial Value", "2"},
                           {"Property Type", ""}, {"Comment", ""}};
    Rows expected = {{"State", ""}, {"Name", "Leg"},    {"File", "false"}, {"Decomposition", "1"},
                     {"History", "false"}, {"Entry", ""}, {"During", ""},   {"Exit", ""},
                     {"Symbol Source", "Leg"}, {"Disabled", "false"}, {"Variables", ""}};
    // A variable's six rows follow straight after the Variables heading, so leg shows 11 + 6 = 17
    // rows.
    expected.insert(expected.end(), variable.begin(), variable.end());
    EXPECT_EQ(expected, shownRows(leg));
    // The top state's variables are the behaviour's parameters; the grid
    // walks them as any state's (it asks no mapping of a list's owner).
    const Rows rows = shownRows(root);
    // The root has the same 17 rows: its own take 0 to 10 and the Variable heading takes 11, so
    // Name is 12, Type 13 and Initial Value 14. Stopping here on a wrong size keeps the indexing
    // below in range.
    ASSERT_EQ(17u, rows.size());
    EXPECT_EQ((std::pair<std::string, std::string>("Name", "speed")), rows[12]);
    EXPECT_EQ((std::pair<std::string, std::string>("Initial Value", "1.5")), rows[14]);
    MetaXMLElement* none = nullptr;
    const int variables = XMLNames::getToken("Variables");
    EXPECT_EQ(XMLNames::getToken("BehaviourVariables"), root.mapTypeToken(variables, nullptr, none));
    EXPECT_EQ(variables, leg.mapTypeToken(variables, nullptr, none));
}

TEST(StateSchemaTest, TheInstalledSchemaShowsATransitionsAction)
{
    behaviourtest::registerOnce();
    QXData::Transition transition;
    transition.setAction("go()");
    EXPECT_EQ(shownRows(transition), (Rows{{"Transition", ""}, {"Action", "go()"}, {"Condition", ""}, {"To State", ""}}));
}

} // namespace
