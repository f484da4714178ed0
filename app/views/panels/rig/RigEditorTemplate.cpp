/*
 * Builds the rig editor's dialog template as plain data and finds single entries in it. make
 * appends the controls to one list, the tab control first so that it lies at the back, each with
 * its rectangle as left, top, width and height. The fixed controls are written out one by one,
 * while the strength rows come from a loop over the axes. control then searches a finished
 * template by id.
 */
#include "app/views/panels/rig/RigEditorTemplate.h"

#include "app/views/panels/rig/RigEditor.h"
#include "app/views/panels/rig/RigEditorCaption.h"
#include "app/views/panels/rig/RigStrengthDisplay.h"

platform::ui::DialogTemplate RigEditorTemplate::make()
{
    using E = RigEditor;
    platform::ui::DialogTemplate made{E::kTemplateId, RigEditorCaption::kTitle, 320, 270, {}};
    using Kind = platform::ui::DialogControlKind;
    // A reference, so each push_back fills the template that is returned.
    auto& c = made.controls;
    // Both tabs' controls side by side: connections on the left, strengths
    // on the right; the pane lays out the tab it shows.
    // The tabs lie behind everything else.
    c.push_back({Kind::Window, E::kTabControlId, "", {0, 0, 320, 270}});
    c.push_back({Kind::DropDownList, E::kRigTypeListId, "", {4, 4, 312, 12}});
    // The left column spans 4 to 146 and the right one 154 to 316, which leaves 8 units between
    // them and 4 at either edge of the 320 wide dialog.
    c.push_back({Kind::Label, E::kConnectionLabelId, "Connections:", {4, 20, 142, 8}});
    c.push_back({Kind::Window, E::kConnectionListId, "", {4, 30, 142, 90}});
    c.push_back({Kind::Label, E::kMassObjectLabelId, E::kMassObjectLabel, {4, 124, 142, 8}});
    c.push_back({Kind::Window, E::kMassObjectListId, "", {4, 134, 142, 80}});
    c.push_back({Kind::Window, E::kConnectId, "Connect", {4, 218, 69, 14}});
    c.push_back({Kind::Window, E::kDisconnectId, "Disconnect", {77, 218, 69, 14}});
    c.push_back({Kind::Window, E::kAutoCreateId, "Auto Create Connections", {4, 236, 142, 10}});
    c.push_back({Kind::Label, E::kGroupLabelId, "Rig Groups:", {154, 20, 162, 8}});
    c.push_back({Kind::Window, E::kGroupListId, "", {154, 30, 162, 50}});
    // Four buttons fill the 162 wide column: three of 38, a last one of 39 and three gaps of 3, so
    // 114 + 39 + 9 = 162.
    c.push_back({Kind::Window, E::kAddGroupId, "Add...", {154, 84, 38, 14}});
    c.push_back({Kind::Window, E::kCopyGroupId, "Copy...", {195, 84, 38, 14}});
    c.push_back({Kind::Window, E::kRenameGroupId, "Rename...", {236, 84, 38, 14}});
    c.push_back({Kind::Window, E::kDeleteGroupsId, "Delete...", {277, 84, 39, 14}});
    c.push_back({Kind::Label, E::kNodeLabelId, "Rig Nodes:", {154, 102, 162, 8}});
    c.push_back({Kind::Window, E::kNodeListId, "", {154, 112, 162, 50}});
    c.push_back({Kind::Label, E::kStrengthsLabelId, "Rig Node Strengths:", {154, 166, 162, 8}});
    c.push_back({Kind::Label, E::kModeLabelId, "Mode:", {154, 180, 25, 8}});
    c.push_back({Kind::DropDownList, E::kHoldModeId, "", {180, 178, 136, 12}});
    c.push_back({Kind::Label, E::kPositionLabelId, "Position Strength:", {154, 194, 80, 8}});
    c.push_back({Kind::Label, E::kAngularLabelId, "Angular Strength:", {236, 194, 80, 8}});
    // Rows are 14 apart and the edits 12 high, so the last row ends at 246, above the save button
    // at 252.
    const int rowTops[] = {206, 220, 234};
    const int positionLabels[] = {E::kPositionXLabelId, E::kPositionYLabelId, E::kPositionZLabelId};
    const int angularLabels[] = {E::kAngularXLabelId, E::kAngularYLabelId, E::kAngularZLabelId};
    const char* axes[] = {"X:", "Y:", "Z:"};
    // kFirstAngularEdit is 3 and serves both as the number of axes and as the step from a position
    // edit to the angular edit of the same axis: axis 1 makes edits 1 and 4 at top 220. The arrays
    // above need an entry for each axis.
    for (int axis = 0; axis < RigStrengthDisplay::kFirstAngularEdit; ++axis) {
        const int top = rowTops[axis];
        // Two units down centres the 8 high label on the 12 high edit.
        c.push_back({Kind::Label, positionLabels[axis], axes[axis], {154, top + 2, 10, 8}});
        c.push_back({Kind::Window, E::kStrengthEditIds[axis], "", {166, top, 64, 12}});
        c.push_back({Kind::Label, angularLabels[axis], axes[axis], {236, top + 2, 10, 8}});
        c.push_back({Kind::Window, E::kStrengthEditIds[RigStrengthDisplay::kFirstAngularEdit + axis], "",
                     {248, top, 68, 12}});
    }
    c.push_back({Kind::Window, E::kSaveGroupsId, "Save Group To Character File...", {154, 252, 162, 14}});
    return made;
}

// The first entry with the id wins. The result points into made.controls, so it holds only while
// that template lives and its list is not changed.
const platform::ui::DialogControlTemplate* RigEditorTemplate::control(const platform::ui::DialogTemplate& made,
                                                                      int controlId)
{
    for (const platform::ui::DialogControlTemplate& entry : made.controls)
        if (entry.id == controlId)
            return &entry;
    return nullptr;
}
