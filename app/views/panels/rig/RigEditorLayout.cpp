/*
 * Computes control rectangles for one tab from the client size and the template's pixel sizes,
 * without touching a window or keeping state. Each tab is stacked from top to bottom: the fixed
 * heights and gaps are subtracted from the client height, the lists get the rest, and each box
 * then starts from the bottom of one placed before it. strengths() divides the list height through
 * shareListHeight(), and strengthsHeight() runs strengths() twice to find the height that tab
 * needs.
 */
#include "app/views/panels/rig/RigEditorLayout.h"

#include "app/views/panels/rig/RigEditor.h"

#include <algorithm>

namespace {

using RigLayoutBounds = platform::ui::PixelBounds;

// An id the template lacks counts as height 0, so its control collapses instead of the lookup
// failing.
int rigLayoutHeight(const RigEditorLayout::Placements& bounds, int id)
{
    const auto found = bounds.find(id);
    return found == bounds.end() ? 0 : found->second.height;
}

int rigLayoutWidth(const RigEditorLayout::Placements& bounds, int id)
{
    const auto found = bounds.find(id);
    return found == bounds.end() ? 0 : found->second.width;
}

// A window cannot be less than nothing high or wide.
RigLayoutBounds rigLayoutBox(int left, int top, int width, int height)
{
    return {left, top, std::max(0, width), std::max(0, height)};
}

int rigLayoutBottom(const RigLayoutBounds& box)
{
    return box.top + box.height;
}

// The list's rows, one pixel apart, raised to the minimum.
int rigLayoutWanted(RigEditorLayout::ListRows rows, int minimum)
{
    // Ten rows of height 15 want 10 * 16 = 160; two rows want 32 and are raised to a minimum of
    // 66.
    return std::max(rows.count * (rows.itemHeight + 1), minimum);
}

} // namespace

RigEditorLayout::Placements RigEditorLayout::templatePixels(const platform::ui::DialogTemplate& dialogTemplate)
{
    Placements made;
    // If two controls share an id, the later one's bounds replace the earlier one's.
    for (const platform::ui::DialogControlTemplate& control : dialogTemplate.controls)
        made[control.id] = platform::ui::toPixels(control.bounds);
    return made;
}

RigEditorLayout::Placements RigEditorLayout::connections(const Input& input)
{
    using E = RigEditor;
    const Placements& t = input.templateBounds;
    const int h = rigLayoutHeight(t, E::kRigTypeListId);
    const int top = static_cast<int>(1.5 * h);
    // The 12 is three margins: left, middle and right. A width of 212 gives halves of 100 and a
    // full width of 204; at 213 the odd pixel stays at the right.
    const int half = (input.width - 12) / 2;
    const int full = 2 * half + kMargin;
    const int buttonHeight = rigLayoutHeight(t, E::kConnectId);
    const int checkHeight = rigLayoutHeight(t, E::kAutoCreateId);
    const int connectionLabelHeight = rigLayoutHeight(t, E::kConnectionLabelId);
    const int massLabelHeight = rigLayoutHeight(t, E::kMassObjectLabelId);

    // Of the 32 fixed pixels, 28 lie between the controls from the rig type list to the buttons
    // and 4 remain below the buttons. A gap changed further down must be changed in this sum too.
    int listRoom = input.height - kConnectionsFixedGaps - buttonHeight - massLabelHeight - connectionLabelHeight - h - top;
    if (input.pairMode)
        listRoom -= checkHeight + kMargin;
    // An odd pixel is left at the bottom. In a pane that is too low this turns negative, and
    // rigLayoutBox makes the lists 0 high.
    const int listHeight = listRoom / 2;

    Placements out;
    // The order of the assignments matters: reading the bottom of an id not yet placed would
    // insert a new entry instead of failing.
    out[E::kRigTypeListId] = rigLayoutBox(kMargin, top, full, h);
    out[E::kConnectionLabelId] = rigLayoutBox(kMargin, rigLayoutBottom(out[E::kRigTypeListId]) + kLabelGap,
                                              rigLayoutWidth(t, E::kConnectionLabelId), connectionLabelHeight);
    out[E::kConnectionListId] =
        rigLayoutBox(kMargin, rigLayoutBottom(out[E::kConnectionLabelId]) + kMargin, full, listHeight);
    out[E::kMassObjectLabelId] = rigLayoutBox(kMargin, rigLayoutBottom(out[E::kConnectionListId]) + kLabelGap,
                                              rigLayoutWidth(t, E::kMassObjectLabelId), massLabelHeight);
    out[E::kMassObjectListId] =
        rigLayoutBox(kMargin, rigLayoutBottom(out[E::kMassObjectLabelId]) + kMargin, full, listHeight);
    const int buttonTop = rigLayoutBottom(out[E::kMassObjectListId]) + kMargin;
    out[E::kConnectId] = rigLayoutBox(kMargin, buttonTop, half, buttonHeight);
    out[E::kDisconnectId] = rigLayoutBox(half + 8, buttonTop, half, buttonHeight);
    // This box is placed outside pair mode as well, although its height was not taken from the
    // lists then.
    out[E::kAutoCreateId] = rigLayoutBox(kMargin, buttonTop + buttonHeight + kMargin, full, checkHeight);
    return out;
}

int RigEditorLayout::strengthsHeight(const Input& input)
{
    // Lists that want more than any room fill the room they get: what is
    // left below the last button then is the tab's own bottom room.
    Input full = input;
    // Each list wants 100000 * (1 + 1) = 200000 pixels, far more than the height offers, so
    // shareListHeight() hands out all the available height.
    full.height = kRoomToSpare;
    full.groups = {kRoomToSpare, 1};
    full.nodes = {kRoomToSpare, 1};
    // Measured from a real layout, so it follows the gaps used in strengths() without a second
    // copy of them here.
    const int bottomRoom = kRoomToSpare - rigLayoutBottom(strengths(full).at(RigEditor::kSaveGroupsId));
    // Empty lists take their least height, and nothing below them moves
    // with the height.
    Input least = full;
    least.groups.count = 0;
    least.nodes.count = 0;
    // With the button ending at 500 for the smallest lists and 12 pixels of bottom room, the
    // result is 512.
    return rigLayoutBottom(strengths(least).at(RigEditor::kSaveGroupsId)) + bottomRoom;
}

RigEditorLayout::ListHeights RigEditorLayout::shareListHeight(int available, int minimum, ListRows groups,
                                                              ListRows nodes)
{
    const int wantedGroups = rigLayoutWanted(groups, minimum);
    const int wantedNodes = rigLayoutWanted(nodes, minimum);
    // Height the lists do not want is not spread over them; the controls below simply sit higher.
    if (wantedGroups + wantedNodes <= available)
        return {wantedGroups, wantedNodes};
    // Too little room: each list gets its share of it, never below the
    // minimum; the first leaves the second its minimum where the room holds
    // both, so the two never reach past the room.
    // The share is taken in 64 bits: a tall list in a tall window passes
    // the range of int in the product.
    const long long groupShare =
        static_cast<long long>(wantedGroups) * available / (static_cast<long long>(wantedGroups) + wantedNodes);
    // With 300 available, a minimum of 66 and wishes of 160 and 320, the groups get 160 * 300 /
    // 480 = 100 and the nodes 200. With wishes of 600 and 66 the share of 270 is cut to 300 - 66 =
    // 234, leaving the nodes their 66. With only 100 available both take 66 and run past the room.
    const int groupHeight =
        std::max(std::min(static_cast<int>(groupShare), available - minimum), minimum);
    const int nodeHeight = std::max(std::min(available - groupHeight, wantedNodes), minimum);
    return {groupHeight, nodeHeight};
}

RigEditorLayout::Placements RigEditorLayout::strengths(const Input& input)
{
    using E = RigEditor;
    const Placements& t = input.templateBounds;
    const int h = rigLayoutHeight(t, E::kRigTypeListId);
    const int top = static_cast<int>(1.5 * h);
    const int W = input.width;
    // The 20 is five margins around four buttons. A width of 220 gives buttons 50 wide at 4, 58,
    // 112 and 166, the last ending at 216; up to 3 pixels lost in the division stay at the right.
    const int quarter = (W - 20) / 4;
    const int full = 4 * quarter + 12;
    const int axisLabelWidth = rigLayoutWidth(t, E::kPositionXLabelId);
    // The 24 covers the gaps of one row: 4, 4, 8, 4 and 4. With a width of 224 and labels 10 wide,
    // each edit is 90 wide; they span 18 to 108 and 130 to 220.
    const int editWidth = (W - 2 * axisLabelWidth - 24) / 2;
    const int modeLabelWidth = rigLayoutWidth(t, E::kModeLabelId);
    const int buttonHeight = rigLayoutHeight(t, E::kAddGroupId);
    const int saveHeight = rigLayoutHeight(t, E::kSaveGroupsId);
    const int editTemplateHeight = rigLayoutHeight(t, E::kPositionXId);
    const int editHeight = editTemplateHeight + kStrengthEditGrowth;
    const int minimum = kMinimumListEditRows * (editTemplateHeight + kStrengthEditGrowth);

    const int otherRows = rigLayoutHeight(t, E::kGroupLabelId) + rigLayoutHeight(t, E::kNodeLabelId) +
                          rigLayoutHeight(t, E::kStrengthsLabelId) + rigLayoutHeight(t, E::kModeLabelId) +
                          rigLayoutHeight(t, E::kPositionLabelId) + buttonHeight + 3 * editHeight + saveHeight;
    // 80 of the 92 fixed pixels lie between the controls, which leaves 12 below the last button
    // when the mode label and the hold mode box are equally high.
    const int available = input.height - kStrengthsFixedGaps - top - h - otherRows;
    const ListHeights lists = shareListHeight(available, minimum, input.groups, input.nodes);

    auto label = [&](int id, int left, int labelTop) {
        return rigLayoutBox(left, labelTop, rigLayoutWidth(t, id), rigLayoutHeight(t, id));
    };

    Placements out;
    out[E::kRigTypeListId] = rigLayoutBox(kMargin, top, full, h);
    out[E::kGroupLabelId] = label(E::kGroupLabelId, kMargin, rigLayoutBottom(out[E::kRigTypeListId]) + kLabelGap);
    out[E::kGroupListId] =
        rigLayoutBox(kMargin, rigLayoutBottom(out[E::kGroupLabelId]) + kMargin, full, lists.groups);
    const int buttonTop = rigLayoutBottom(out[E::kGroupListId]) + kMargin;
    out[E::kAddGroupId] = rigLayoutBox(kMargin, buttonTop, quarter, buttonHeight);
    out[E::kCopyGroupId] = rigLayoutBox(quarter + 8, buttonTop, quarter, buttonHeight);
    out[E::kRenameGroupId] = rigLayoutBox(2 * quarter + 12, buttonTop, quarter, buttonHeight);
    out[E::kDeleteGroupsId] = rigLayoutBox(3 * quarter + 16, buttonTop, quarter, buttonHeight);
    out[E::kNodeLabelId] = label(E::kNodeLabelId, kMargin, buttonTop + buttonHeight + kLabelGap);
    out[E::kNodeListId] = rigLayoutBox(kMargin, rigLayoutBottom(out[E::kNodeLabelId]) + kMargin, full, lists.nodes);
    out[E::kStrengthsLabelId] = label(E::kStrengthsLabelId, kMargin, rigLayoutBottom(out[E::kNodeListId]) + kLabelGap);
    const int strengthsLabelBottom = rigLayoutBottom(out[E::kStrengthsLabelId]);
    out[E::kHoldModeId] = rigLayoutBox(modeLabelWidth + 8, strengthsLabelBottom + kLabelGap, W - 16 - modeLabelWidth,
                                       rigLayoutHeight(t, E::kHoldModeId));
    // The larger gap puts this label 4 pixels lower than the top of the hold mode box beside it.
    out[E::kModeLabelId] = label(E::kModeLabelId, kMargin, strengthsLabelBottom + kRowGap);
    const int strengthLabelTop = rigLayoutBottom(out[E::kHoldModeId]) + kLabelGap;
    const int angularLeft = axisLabelWidth + editWidth + 16;
    out[E::kPositionLabelId] = label(E::kPositionLabelId, kMargin, strengthLabelTop);
    out[E::kAngularLabelId] = label(E::kAngularLabelId, angularLeft, strengthLabelTop);

    const int positionLabels[] = {E::kPositionXLabelId, E::kPositionYLabelId, E::kPositionZLabelId};
    const int angularLabels[] = {E::kAngularXLabelId, E::kAngularYLabelId, E::kAngularZLabelId};
    const int strengthLabelBottom = strengthLabelTop + rigLayoutHeight(t, E::kPositionLabelId);
    int labelTop = strengthLabelBottom + kRowGap;
    int editTop = strengthLabelBottom + kLabelGap;
    for (int axis = 0; axis < 3; ++axis) {
        out[positionLabels[axis]] = label(positionLabels[axis], kMargin, labelTop);
        out[angularLabels[axis]] = label(angularLabels[axis], angularLeft, labelTop);
        out[E::kStrengthEditIds[axis]] = rigLayoutBox(axisLabelWidth + 8, editTop, editWidth, editHeight);
        // The first three edit ids are the position column and the next three the angular column,
        // both in X, Y, Z order.
        out[E::kStrengthEditIds[3 + axis]] =
            rigLayoutBox(editWidth + 2 * axisLabelWidth + 20, editTop, editWidth, editHeight);
        // This must come before editTop moves on, as both are derived from the current row; each
        // label again starts 4 pixels below its edit's top.
        labelTop = editTop + editHeight + kLabelGap;
        editTop = editTop + editHeight + kMargin;
    }
    const int lastEditBottom = rigLayoutBottom(out[E::kStrengthEditIds[2]]);
    out[E::kSaveGroupsId] = rigLayoutBox(kMargin, lastEditBottom + kRowGap, full, saveHeight);
    return out;
}
