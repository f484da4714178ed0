/*
 * Checks how the rig editor divides its controls between two tabs and how it places them. The
 * tests set up the scene, build an editor on it, then switch tabs or change the size and ask the
 * editor what is shown and where. Pair mode is a state of the scene and not of the editor, so it
 * has to be set before the editor is built or be followed by a refresh.
 */
#include "app/views/panels/rig/tests/RigEditorTestSupport.h"

#include "app/views/panels/rig/RigEditorTabs.h"
#include "platform/ui/Form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tab = RigEditorTabs::Tab;

class RigEditorTabsTest : public rigeditortest::RigEditorTest {
protected:
    // Pair mode: a simulation/reference pair edited with both characters.
    void setPairMode(bool on, QXData::CharacterData& character)
    {
        // The three scene fields change together: the kind says a pair is edited, and the pointers
        // name its two halves. Switching off clears both pointers, so no character of an earlier
        // case stays behind.
        scene.editingKind = on ? RigEditorScene::Editing::Pair : RigEditorScene::Editing::None;
        scene.simulation = on ? &character : nullptr;
        scene.reference = on ? &makeCharacter("Reference") : nullptr;
    }
};

TEST_F(RigEditorTabsTest, EachTabShowsItsOwnControlsAndTheBoxOnlyOnConnectionsInPairMode)
{
    struct Step {
        Tab tab;
        bool boxShown;
    };
    struct Case {
        std::string name;
        bool pairMode;
        std::vector<Step> steps;
    };
    // Both cases end on the tab they began with, so a box that is hidden on Strengths must also
    // come back in pair mode and stay away in single mode.
    const std::vector<Case> cases{
        {"single", false, {{Tab::Connections, false}, {Tab::Strengths, false}, {Tab::Connections, false}}},
        {"pair", true, {{Tab::Connections, true}, {Tab::Strengths, false}, {Tab::Connections, true}}},
    };
    for (const Case& c : cases) {
        QXData::CharacterData& character = hero(c.name);
        setPairMode(c.pairMode, character);
        RigEditor& shown = editorFor(character);
        EXPECT_EQ(Tab::Connections, shown.currentTab()) << c.name;
        for (const Step& step : c.steps) {
            shown.selectTab(step.tab);
            const bool connections = step.tab == Tab::Connections;
            const std::string where = c.name + (connections ? " connections" : " strengths");
            EXPECT_EQ(step.boxShown, shown.isControlShown(RigEditor::kAutoCreateId)) << where;
            EXPECT_TRUE(shown.isControlShown(RigEditor::kRigTypeListId)) << where;
            for (int id : {RigEditor::kConnectionListId, RigEditor::kMassObjectListId, RigEditor::kConnectId,
                           RigEditor::kDisconnectId, RigEditor::kConnectionLabelId, RigEditor::kMassObjectLabelId})
                EXPECT_EQ(connections, shown.isControlShown(id)) << where << " control " << id;
            for (int id : {RigEditor::kGroupListId, RigEditor::kNodeListId, RigEditor::kAddGroupId,
                           RigEditor::kCopyGroupId, RigEditor::kRenameGroupId, RigEditor::kDeleteGroupsId,
                           RigEditor::kHoldModeId, RigEditor::kSaveGroupsId, RigEditor::kPositionXId,
                           RigEditor::kAngularZId, RigEditor::kGroupLabelId, RigEditor::kAngularZLabelId})
                EXPECT_EQ(!connections, shown.isControlShown(id)) << where << " control " << id;
        }
        // The editor goes before the next case builds its own from another scene state; shown
        // refers to it and must not be used after this.
        editor.reset();
    }
}

TEST_F(RigEditorTabsTest, TheShownWindowHidesTheOtherTabAndFocusesTheTabsList)
{
    platform::ui::Form form("pane");
    form.setClientSize(400, 600);
    RigEditor& shown = editorFor(hero(), &form);
    form.show();
    // Both widgets exist whichever tab is current: a tab switch changes their visibility, so these
    // pointers serve for the whole test.
    platform::ui::Widget* groups = shown.dialog().shownControl(RigEditor::kGroupListId);
    platform::ui::Widget* connections = shown.dialog().shownControl(RigEditor::kConnectionListId);
    ASSERT_NE(nullptr, groups);
    ASSERT_NE(nullptr, connections);
    EXPECT_FALSE(groups->visible());
    EXPECT_TRUE(connections->visible());

    shown.selectTab(Tab::Strengths);
    EXPECT_TRUE(groups->visible());
    EXPECT_FALSE(connections->visible());
    EXPECT_TRUE(waitFor([&] { return shown.focusedControlId() == RigEditor::kGroupListId; }));

    shown.selectTab(Tab::Connections);
    EXPECT_TRUE(connections->visible());
    EXPECT_TRUE(waitFor([&] { return shown.focusedControlId() == RigEditor::kConnectionListId; }));
}

TEST_F(RigEditorTabsTest, TheLayoutWaitsForTheEditorAndFollowsEverySizeAndRefresh)
{
    RigEditor early(&frame, &scene);
    early.layoutControls(300, 500);
    // Not initialised: the template's places stand.
    const platform::ui::PixelBounds before = early.placement(RigEditor::kGroupListId);
    early.OnInitDialog();
    // The list moves during initialisation itself, with no second layoutControls call.
    EXPECT_NE(before.top, early.placement(RigEditor::kGroupListId).top);

    QXData::CharacterData& character = hero();
    RigEditor& shown = editorFor(character);
    shown.layoutControls(300, 900);
    const int groupsAtFullHeight = shown.placement(RigEditor::kGroupListId).height;
    const int rowsHeight = shown.list(RigEditor::kGroupListId).count() *
                           (shown.list(RigEditor::kGroupListId).itemHeight() + 1);
    // The group list is as tall as its rows, but no less than three lines of 12 template units
    // plus 2 pixels each. If 12 units were 20 pixels, the floor would be 66, and two rows of 15 +
    // 1 pixels would need just 32.
    EXPECT_EQ(std::max(rowsHeight, 3 * (platform::ui::toPixels({0, 0, 0, 12}).height + 2)), groupsAtFullHeight);
    const int connectionsTall = shown.placement(RigEditor::kConnectionListId).height;
    shown.layoutControls(300, 700);
    // The window lost 200 pixels, from 900 to 700, and the connection list gives up half of them.
    EXPECT_EQ(connectionsTall - 100, shown.placement(RigEditor::kConnectionListId).height);

    // A refresh lays out again: pair mode takes room for the box.
    setPairMode(true, character);
    // setPairMode touches the scene alone; the refresh makes the editor read it and lay out again
    // at the last size, 300 by 700.
    shown.refreshAll();
    EXPECT_LT(shown.placement(RigEditor::kConnectionListId).height, connectionsTall - 100);
    EXPECT_TRUE(shown.isControlShown(RigEditor::kAutoCreateId));
}

TEST_F(RigEditorTabsTest, TheCheckMarkFollowsTheAutoCreateFlag)
{
    RigEditor& shown = editorFor(hero());
    // A new editor starts with the box checked, so beginning with false makes the first pass a
    // real change.
    for (bool on : {false, true, false}) {
        shown.setAutoCreateConnections(on);
        EXPECT_EQ(on, shown.dialog().isChecked(RigEditor::kAutoCreateId));
    }
}

} // namespace
