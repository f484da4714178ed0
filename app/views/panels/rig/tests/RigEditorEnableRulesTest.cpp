/*
 * Checks which controls of the rig editor are enabled for a given state. Each test starts from a
 * state in which editing is possible, changes the fields it is about and compares the evaluated
 * flags. The rules need no window, as a plain state goes in and plain flags come out.
 */
#include "app/views/panels/rig/RigEditorEnableRules.h"

#include <gtest/gtest.h>

namespace {

using RigEnableState = RigEditorEnableRules::State;

// The common start: a character, two rig types and a valid default type, with nothing selected. A
// test that relies on a further field has to set it itself.
RigEnableState rigEditableState()
{
    RigEnableState state;
    state.hasCharacter = true;
    state.rigTypeCount = 2;
    state.rigTypeValid = true;
    return state;
}

TEST(RigEditorEnableRulesTest, NoDefaultRigTypeDisablesAllButTheRigTypeList)
{
    RigEnableState state = rigEditableState();
    state.rigTypeValid = false;
    // The selections are set as well, so that the buttons are off because of the invalid rig type
    // and not for want of a selection.
    state.selectedGroupCount = 1;
    state.connectionSelected = true;
    state.massObjectSelected = true;
    const auto on = RigEditorEnableRules::evaluate(state);
    EXPECT_TRUE(on.rigTypeList);
    EXPECT_FALSE(on.massObjectList || on.connectionList || on.rigGroupList || on.rigNodeList || on.addGroup ||
                 on.connect || on.disconnect || on.copyGroup || on.deleteGroups || on.renameGroup || on.holdMode ||
                 on.strengths || on.saveGroups);
}

TEST(RigEditorEnableRulesTest, NoCharacterDisablesEverything)
{
    RigEnableState state = rigEditableState();
    // The rig type stays valid, so the missing character alone must switch off even the rig type
    // list.
    state.hasCharacter = false;
    const auto on = RigEditorEnableRules::evaluate(state);
    EXPECT_FALSE(on.rigTypeList || on.massObjectList || on.addGroup);
}

// The first three fields go into the state and the rest are expected results. The rows are filled
// by position, so a new field needs a new value at the same place in each row.
struct RigGroupEnableCase {
    int selected;
    bool defaultSelected;
    bool characterDocument;
    bool copy, del, rename, strengths, save;
};

TEST(RigEditorEnableRulesTest, GroupButtonsFollowTheGroupSelection)
{
    // Copy and rename need exactly one group, and rename also refuses the default group. Delete,
    // strengths and save accept several groups, but none of them works with the default group in
    // the selection. A character document switches off save alone.
    const RigGroupEnableCase cases[] = {
        {1, true, false, true, false, false, false, false},   // the default group alone
        {1, false, false, true, true, true, true, true},      // one named group
        {2, false, false, false, true, false, true, true},    // two named groups
        {2, true, false, false, false, false, false, false},  // default among them
        {1, false, true, true, true, true, true, false},      // character document
        {0, false, false, false, false, false, false, false}, // none
    };
    for (const auto& c : cases) {
        RigEnableState state = rigEditableState();
        state.selectedGroupCount = c.selected;
        state.defaultGroupSelected = c.defaultSelected;
        state.characterDocument = c.characterDocument;
        const auto on = RigEditorEnableRules::evaluate(state);
        EXPECT_EQ(on.copyGroup, c.copy) << c.selected << c.defaultSelected << c.characterDocument;
        EXPECT_EQ(on.deleteGroups, c.del);
        EXPECT_EQ(on.renameGroup, c.rename);
        EXPECT_EQ(on.holdMode, c.strengths);
        EXPECT_EQ(on.strengths, c.strengths);
        EXPECT_EQ(on.saveGroups, c.save);
        EXPECT_TRUE(on.addGroup);
    }
}

// Six inputs in the order of the state set below, then the two expected buttons.
struct RigConnectEnableCase {
    bool connection, massObject, alreadyDriven, connected, pair, autoCreate;
    bool connect, disconnect;
};

TEST(RigEditorEnableRulesTest, ConnectAndDisconnectFollowTheTwoLists)
{
    // Connect needs a row in both lists and is off when that node already drives that body part.
    // Disconnect needs a selected, connected node and no mass object. In pair mode automatic
    // creation switches both off, while manual pairs follow the same rules as a single character.
    const RigConnectEnableCase cases[] = {
        {true, true, false, false, false, false, true, false},
        {true, true, true, true, false, false, false, true},
        {true, false, false, true, false, false, false, true},
        {false, true, false, false, false, false, false, false},
        {true, true, false, true, true, true, false, false}, // pair with auto-create
        {true, true, false, true, true, false, true, true},  // pair, manual
    };
    for (const auto& c : cases) {
        RigEnableState state = rigEditableState();
        state.connectionSelected = c.connection;
        state.massObjectSelected = c.massObject;
        state.selectedNodeDrivesSelectedBodyPart = c.alreadyDriven;
        state.selectedNodeConnected = c.connected;
        state.pairMode = c.pair;
        state.autoCreateConnections = c.autoCreate;
        const auto on = RigEditorEnableRules::evaluate(state);
        EXPECT_EQ(on.connect, c.connect);
        EXPECT_EQ(on.disconnect, c.disconnect);
    }
}

} // namespace
