/*
 * Checks the selection variable that holds characters: its defaults, direct writes, edits through
 * a selection, and the settings given to the tools. Each test builds its own variable and compares
 * the array elements with the names derived from them. A counting listener separates the two ways
 * of changing the value, since a direct write must stay silent and an edited selection must be
 * announced once.
 */
#include "events/selection/CharacterSelection.h"

#include "events/tests/EventTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/editing/SelectionFilter.h"
#include "scene/nodes/tree/SelectionEventSource.h"
#include "scene/nodes/tree/TransformNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Names = std::vector<std::string>;

namespace {

// Counts the calls, so a test can tell a missing announcement from a repeated one.
class CountingListener : public SelectionVariable::Listener {
public:
    void onSelectionVariableChanged() override { ++changes; }
    int changes = 0;
};

std::string elementText(CharacterSelection& variable, int index)
{
    // Reads the array element directly, so an assertion on it does not pass through the cached
    // names.
    std::string text;
    variable.getElement(index).getString(text);
    return text;
}

TEST(CharacterSelectionTest, HoldsOneCharacterByDefault)
{
    eventtest::registerOnce();
    CharacterSelection variable;
    // The required count starts at 1 here, where the base class starts at 0.
    EXPECT_EQ(1, variable.getNumRequiredObjects());
    EXPECT_EQ(0, variable.getSize());
    EXPECT_TRUE(variable.getDependentNames().empty());
    EXPECT_EQ(nullptr, variable.getListener());
    variable.setName("Target Character");
    EXPECT_EQ("Target Character", variable.getName());
}

TEST(CharacterSelectionTest, ASingleNameReplacesTheValue)
{
    eventtest::registerOnce();
    CharacterSelection variable;
    CountingListener listener;
    variable.setListener(&listener);
    // Two old elements make sure that setting one name shrinks the array from 2 to 1 instead of
    // overwriting only the first.
    variable.push(ExprParser::ValuePtr("Old"));
    variable.push(ExprParser::ValuePtr("Older"));
    variable.setTargetName("Hero");
    ASSERT_EQ(1, variable.getSize());
    EXPECT_EQ("Hero", elementText(variable, 0));
    EXPECT_EQ(Names{"Hero"}, variable.getDependentNames());
    EXPECT_EQ(0, listener.changes); // only an edited selection is announced

    // The elements are the truth: the names follow a script's edit.
    variable.setElement(0, ExprParser::ValuePtr("Villain"));
    variable.push(ExprParser::ValuePtr("Extra"));
    EXPECT_EQ(Names({"Villain", "Extra"}), variable.getDependentNames());
}

TEST(CharacterSelectionTest, AnEditedSelectionKeepsItsCharactersAndTellsTheListener)
{
    eventtest::registerOnce();
    QXData::CharacterData hero;
    hero.setName("Hero");
    QXData::CharacterData villain;
    villain.setName("Villain");
    TransformNode lamp;
    lamp.setName("Lamp");
    eventtest::TestSelection selection;
    // The lamp sits between the characters to show that other nodes are dropped. Villain stands
    // before Hero so that the expected names prove selection order is kept, not alphabetical
    // order.
    selection.nodes = {&villain, &lamp, &hero};

    CharacterSelection variable;
    variable.setTargetName("Old");
    CountingListener listener;
    variable.setListener(&listener);
    variable.setDependentSelection(&selection);
    EXPECT_EQ(Names({"Villain", "Hero"}), variable.getDependentNames());
    EXPECT_EQ(2, variable.getSize());
    // Two characters are taken over in one edit, yet the listener hears of it once.
    EXPECT_EQ(1, listener.changes);

    // A null selection counts as an edit too: it empties the variable and raises the count from 1
    // to 2.
    variable.setDependentSelection(nullptr);
    EXPECT_EQ(0, variable.getSize());
    EXPECT_EQ(2, listener.changes);

    // A copy tells the same listener until its owner gives it its own.
    CharacterSelection copy(variable);
    EXPECT_EQ(&listener, copy.getListener());
}

TEST(CharacterSelectionTest, TheToolsPickCharactersUpToTheRequiredCount)
{
    eventtest::registerOnce();
    CharacterSelection variable;
    SelectionFilter in;
    SelectionFilter out;
    // Both modes start at 0, so the 6 expected below can only come from the call.
    int drawMode = 0;
    int secondary = 0;
    variable.getSelectionSettings(in, out, drawMode, secondary);
    constexpr std::uint32_t kCharacters = SelectionFilter::kEditedCharacterCategory | SelectionFilter::kClimbToOwner;
    EXPECT_EQ(SelectionFilter(kCharacters, 1, nullptr), in);
    // Both filters are the same for characters, climbing included.
    EXPECT_EQ(in, out);
    EXPECT_EQ(6, drawMode);
    EXPECT_EQ(6, secondary);
    // The settings are computed anew on each call, so the changed count shows up in the filter
    // without any other step.
    variable.setNumRequiredObjects(0);
    variable.getSelectionSettings(in, out, drawMode, secondary);
    EXPECT_EQ(0u, in.getMaxCount());
}

} // namespace
