/*
 * Checks the rectangles that the layout functions return for the connections and strengths tabs,
 * with no window made. A fixture supplies control sizes and row counts, a test changes the pane
 * size, pair mode or counts, and the returned map from control id to bounds is compared with
 * numbers worked out by hand. Exact places are pinned at one roomy size for each tab; the other
 * tests cover how the lists shrink, what height is asked for and what a very narrow pane does.
 */
#include "app/views/panels/rig/RigEditor.h"
#include "app/views/panels/rig/RigEditorLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Layout = RigEditorLayout;
using Bounds = platform::ui::PixelBounds;

// Control sizes picked here, so that every expected place can be worked out
// by hand: drop-down lists 20 high, labels 13 high and 60 wide (the axis
// labels 16, the mode label 36), buttons 23, the check box 16, the strength
// edits 20 (drawn 22).
Layout::Input layoutFixture(int width, int height)
{
    Layout::Input input;
    input.width = width;
    input.height = height;
    auto& t = input.templateBounds;
    // Only the height of these sizes survives for the lists: the width of 100 becomes 292 in a
    // pane 300 wide, while the labels below keep their own width.
    for (int id : {RigEditor::kRigTypeListId, RigEditor::kHoldModeId})
        t[id] = {0, 0, 100, 20};
    for (int id : {RigEditor::kConnectionLabelId, RigEditor::kMassObjectLabelId, RigEditor::kGroupLabelId,
                   RigEditor::kNodeLabelId, RigEditor::kStrengthsLabelId, RigEditor::kPositionLabelId,
                   RigEditor::kAngularLabelId})
        t[id] = {0, 0, 60, 13};
    for (int id : {RigEditor::kPositionXLabelId, RigEditor::kPositionYLabelId, RigEditor::kPositionZLabelId,
                   RigEditor::kAngularXLabelId, RigEditor::kAngularYLabelId, RigEditor::kAngularZLabelId})
        t[id] = {0, 0, 16, 13};
    t[RigEditor::kModeLabelId] = {0, 0, 36, 13};
    for (int id : {RigEditor::kConnectId, RigEditor::kDisconnectId, RigEditor::kAddGroupId, RigEditor::kCopyGroupId,
                   RigEditor::kRenameGroupId, RigEditor::kDeleteGroupsId, RigEditor::kSaveGroupsId})
        t[id] = {0, 0, 50, 23};
    t[RigEditor::kAutoCreateId] = {0, 0, 100, 16};
    for (int id : RigEditor::kStrengthEditIds)
        t[id] = {0, 0, 50, 20};
    // The count comes first. Five rows come out 80 high and eight come out 128, so a row takes 16,
    // one more than the 15 given here.
    input.groups = {5, 15};
    input.nodes = {8, 15};
    return input;
}

// A missing id ends only this helper, before at() could throw; the calling test goes on to its
// next control.
void expectBounds(const Layout::Placements& placed, int id, Bounds expected, const std::string& where)
{
    ASSERT_TRUE(placed.count(id)) << where << " control " << id;
    const Bounds& got = placed.at(id);
    EXPECT_EQ(expected.left, got.left) << where << " control " << id;
    EXPECT_EQ(expected.top, got.top) << where << " control " << id;
    EXPECT_EQ(expected.width, got.width) << where << " control " << id;
    EXPECT_EQ(expected.height, got.height) << where << " control " << id;
}

TEST(RigEditorLayoutTest, ConnectionsSplitTheHeightBetweenTheTwoListsAndMakeRoomForTheBoxInPairMode)
{
    struct Case {
        std::string name;
        bool pairMode;
        int listHeight;
    };
    // 400 high: (400 - 32 - 23 - 13 - 13 - 20 - 30) / 2; in pair mode the box and its gap first.
    const std::vector<Case> cases{{"single", false, 134}, {"pair", true, 124}};
    for (const Case& c : cases) {
        Layout::Input input = layoutFixture(300, 400);
        input.pairMode = c.pairMode;
        const Layout::Placements placed = Layout::connections(input);
        // Single mode has 269 to share, so each list gets 134, the odd pixel being dropped. Pair
        // mode first gives up 20 for the box and its gap: 249 / 2 = 124.
        const int L = c.listHeight;
        expectBounds(placed, RigEditor::kRigTypeListId, {4, 30, 292, 20}, c.name);
        expectBounds(placed, RigEditor::kConnectionLabelId, {4, 58, 60, 13}, c.name);
        expectBounds(placed, RigEditor::kConnectionListId, {4, 75, 292, L}, c.name);
        expectBounds(placed, RigEditor::kMassObjectLabelId, {4, 75 + L + 8, 60, 13}, c.name);
        expectBounds(placed, RigEditor::kMassObjectListId, {4, 75 + L + 25, 292, L}, c.name);
        expectBounds(placed, RigEditor::kConnectId, {4, 75 + 2 * L + 29, 144, 23}, c.name);
        expectBounds(placed, RigEditor::kDisconnectId, {152, 75 + 2 * L + 29, 144, 23}, c.name);
        // The box is placed in single mode too, at 75 + 268 + 56 = 399, which runs past the 400 of
        // the pane. That is why the check below takes the Connect button as the last control
        // there. In pair mode the box ends at 379 + 16 = 395.
        expectBounds(placed, RigEditor::kAutoCreateId, {4, 75 + 2 * L + 56, 292, 16}, c.name);
        // What is shown ends inside the pane.
        const Bounds last = placed.at(c.pairMode ? RigEditor::kAutoCreateId : RigEditor::kConnectId);
        EXPECT_LE(last.top + last.height, 400) << c.name;
    }
}

TEST(RigEditorLayoutTest, StrengthsPlaceEveryRowBelowTheOneAbove)
{
    const Layout::Placements placed = Layout::strengths(layoutFixture(300, 600));
    const std::string where = "strengths 300x600";
    expectBounds(placed, RigEditor::kRigTypeListId, {4, 30, 292, 20}, where);
    expectBounds(placed, RigEditor::kGroupLabelId, {4, 58, 60, 13}, where);
    expectBounds(placed, RigEditor::kGroupListId, {4, 75, 292, 80}, where);
    // Four buttons share 292 less three gaps of 4, so each is 280 / 4 = 70 wide and starts 74
    // after the one before.
    expectBounds(placed, RigEditor::kAddGroupId, {4, 159, 70, 23}, where);
    expectBounds(placed, RigEditor::kCopyGroupId, {78, 159, 70, 23}, where);
    expectBounds(placed, RigEditor::kRenameGroupId, {152, 159, 70, 23}, where);
    expectBounds(placed, RigEditor::kDeleteGroupsId, {226, 159, 70, 23}, where);
    expectBounds(placed, RigEditor::kNodeLabelId, {4, 190, 60, 13}, where);
    expectBounds(placed, RigEditor::kNodeListId, {4, 207, 292, 128}, where);
    expectBounds(placed, RigEditor::kStrengthsLabelId, {4, 343, 60, 13}, where);
    expectBounds(placed, RigEditor::kHoldModeId, {44, 364, 248, 20}, where);
    expectBounds(placed, RigEditor::kModeLabelId, {4, 368, 36, 13}, where);
    expectBounds(placed, RigEditor::kPositionLabelId, {4, 392, 60, 13}, where);
    expectBounds(placed, RigEditor::kAngularLabelId, {154, 392, 60, 13}, where);
    // Edit width (300 - 2 * 16 - 24) / 2 = 122; rows 22 high, 4 apart.
    const int editTops[] = {413, 439, 465};
    const int labelTops[] = {417, 443, 469};
    const int positionLabels[] = {RigEditor::kPositionXLabelId, RigEditor::kPositionYLabelId,
                                  RigEditor::kPositionZLabelId};
    const int angularLabels[] = {RigEditor::kAngularXLabelId, RigEditor::kAngularYLabelId,
                                 RigEditor::kAngularZLabelId};
    // The first three edit ids are the position column and the next three the angular one. The
    // columns start at 4 and 154, and each edit begins 20 further right, after a label of 16 and a
    // gap of 4.
    for (int axis = 0; axis < 3; ++axis) {
        expectBounds(placed, RigEditor::kStrengthEditIds[axis], {24, editTops[axis], 122, 22}, where);
        expectBounds(placed, RigEditor::kStrengthEditIds[3 + axis], {174, editTops[axis], 122, 22}, where);
        expectBounds(placed, positionLabels[axis], {4, labelTops[axis], 16, 13}, where);
        expectBounds(placed, angularLabels[axis], {154, labelTops[axis], 16, 13}, where);
    }
    expectBounds(placed, RigEditor::kSaveGroupsId, {4, 499, 292, 23}, where);
}

// The height the strengths tab asks for holds its lists at their least and
// leaves below the last button the room a taller tab whose lists fill it
// leaves: the button whole, whatever the lists hold.
TEST(RigEditorLayoutTest, TheStrengthsTabsHeightHoldsItsLastButton)
{
    // The input is taken by value, so the counts and height set here do not leak into the next
    // call.
    const auto roomBelowLast = [](Layout::Input input, int rows, int height) {
        input.groups.count = rows;
        input.nodes.count = rows;
        input.height = height;
        const Bounds last = Layout::strengths(input).at(RigEditor::kSaveGroupsId);
        return height - (last.top + last.height);
    };
    const Layout::Input input = layoutFixture(300, 0);
    const int needed = Layout::strengthsHeight(input);
    // The lists at their least take 2 * 66, and the rest of the tab 319, which makes 451. With 200
    // rows and 200 pixels more, the lists want far more than there is and fill the tab, so the
    // room measured next is the tab's normal bottom gap.
    const int tabsOwnRoom = roomBelowLast(input, 200, needed + 200);
    EXPECT_GE(tabsOwnRoom, Layout::kMargin);
    for (const int rows : {0, 5, 40}) {
        SCOPED_TRACE(rows);
        EXPECT_EQ(tabsOwnRoom, roomBelowLast(input, rows, needed));
    }
    // At 450 only 131 is left for the lists, but they still hold 132, so the button stays where it
    // was and the gap shrinks by one.
    EXPECT_LT(roomBelowLast(input, 40, needed - 1), tabsOwnRoom) << "a pixel less leaves less";
}

TEST(RigEditorLayoutTest, ANarrowPaneCollapsesTheGroupButtonsInTheirOrder)
{
    // A width of 20 leaves 12 between the margins, which the three gaps of 4 use up. The buttons
    // get width 0 and start at 4, 8, 12 and 16, so their order still shows in their left edges.
    const Layout::Placements placed = Layout::strengths(layoutFixture(20, 600));
    const int order[] = {RigEditor::kAddGroupId, RigEditor::kCopyGroupId, RigEditor::kRenameGroupId,
                         RigEditor::kDeleteGroupsId};
    int previousLeft = 0;
    for (int id : order) {
        EXPECT_EQ(0, placed.at(id).width) << id;
        EXPECT_GT(placed.at(id).left, previousLeft) << id;
        previousLeft = placed.at(id).left;
    }
    EXPECT_EQ(16, placed.at(RigEditor::kDeleteGroupsId).left);
    // Nothing gets a negative size.
    for (const auto& [id, bounds] : placed) {
        EXPECT_GE(bounds.width, 0) << id;
        EXPECT_GE(bounds.height, 0) << id;
    }
}

TEST(RigEditorLayoutTest, TheListsShareTheHeightLeftInProportionNeverBelowTheMinimum)
{
    // Five groups want 80 pixels, eight nodes 128; the minimum is 3 * 22.
    // The height left is the pane's minus 319.
    struct Case {
        int paneHeight;
        int groups;
        int nodes;
    };
    // At 520 there is 201 for a wish of 208: the groups get 80 * 201 / 208 = 77 and the nodes the
    // remaining 124. At 480 there is 161, and the groups' share of 61 is raised to 66, which
    // leaves 95 for the nodes. At 420 the 101 left cannot hold two minimums, so both lists stay at
    // 66 and the content outgrows the pane.
    const std::vector<Case> cases{
        {600, 80, 128}, // plenty: every row shown
        {527, 80, 128}, // exactly enough
        {520, 77, 124}, // shrunk in proportion
        {480, 66, 95},  // the group list held at the minimum
        {420, 66, 66},  // both at the minimum
        {300, 66, 66},  // less than nothing left
    };
    for (const Case& c : cases) {
        const Layout::Placements placed = Layout::strengths(layoutFixture(300, c.paneHeight));
        EXPECT_EQ(c.groups, placed.at(RigEditor::kGroupListId).height) << c.paneHeight;
        EXPECT_EQ(c.nodes, placed.at(RigEditor::kNodeListId).height) << c.paneHeight;
    }
    // Short lists are raised to the minimum.
    Layout::Input few = layoutFixture(300, 600);
    // Two rows want 32 and none want 0, yet both lists get 66 although the pane has room to spare.
    few.groups = {2, 15};
    few.nodes = {0, 15};
    const Layout::Placements placed = Layout::strengths(few);
    EXPECT_EQ(66, placed.at(RigEditor::kGroupListId).height);
    EXPECT_EQ(66, placed.at(RigEditor::kNodeListId).height);
}

} // namespace
