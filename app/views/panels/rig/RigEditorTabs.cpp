/*
 * Sorts the rig editor's control ids into three fixed lists, for both tabs, for connections and
 * for strengths, and joins copies of them into the answers the tabs need. The auto-create box is
 * in none of the lists, because it depends on pair mode and is added by hand. An id that
 * tabbedControls returns and shownControls leaves out is hidden on that tab, so a new control must
 * reach both methods, which a place in one of the lists ensures.
 */
#include "app/views/panels/rig/RigEditorTabs.h"

#include "app/views/panels/rig/RigEditor.h"

namespace {

using RTE = RigEditor;

const std::vector<int>& rigTabsAlways()
{
    static const std::vector<int> ids{RTE::kTabControlId, RTE::kRigTypeListId};
    return ids;
}

const std::vector<int>& rigTabsConnections()
{
    static const std::vector<int> ids{RTE::kMassObjectLabelId, RTE::kConnectionLabelId, RTE::kConnectionListId,
                                      RTE::kMassObjectListId,  RTE::kConnectId,         RTE::kDisconnectId};
    return ids;
}

const std::vector<int>& rigTabsStrengths()
{
    static const std::vector<int> ids{
        RTE::kNodeLabelId,       RTE::kGroupLabelId,      RTE::kStrengthsLabelId, RTE::kModeLabelId,
        RTE::kPositionLabelId,   RTE::kPositionXLabelId,  RTE::kPositionYLabelId, RTE::kPositionZLabelId,
        RTE::kAngularLabelId,    RTE::kAngularXLabelId,   RTE::kAngularYLabelId,  RTE::kAngularZLabelId,
        RTE::kGroupListId,       RTE::kAddGroupId,        RTE::kCopyGroupId,      RTE::kDeleteGroupsId,
        RTE::kRenameGroupId,     RTE::kNodeListId,        RTE::kHoldModeId,       RTE::kPositionXId,
        RTE::kPositionYId,       RTE::kPositionZId,       RTE::kAngularXId,       RTE::kAngularYId,
        RTE::kAngularZId,        RTE::kSaveGroupsId};
    return ids;
}

} // namespace

std::vector<int> RigEditorTabs::tabbedControls()
{
    // This is a copy, so the appends below leave the shared static list unchanged. The result has
    // 2 + 6 + 1 + 26 = 35 ids.
    std::vector<int> all = rigTabsAlways();
    all.insert(all.end(), rigTabsConnections().begin(), rigTabsConnections().end());
    all.push_back(RTE::kAutoCreateId);
    all.insert(all.end(), rigTabsStrengths().begin(), rigTabsStrengths().end());
    return all;
}

std::vector<int> RigEditorTabs::shownControls(Tab tab, bool pairMode)
{
    std::vector<int> shown = rigTabsAlways();
    // Connections gives 2 + 6 = 8 ids, or 9 in pair mode; strengths gives 2 + 26 = 28, whatever
    // pairMode says.
    if (tab == Tab::Connections) {
        shown.insert(shown.end(), rigTabsConnections().begin(), rigTabsConnections().end());
        if (pairMode)
            shown.push_back(RTE::kAutoCreateId);
    } else {
        shown.insert(shown.end(), rigTabsStrengths().begin(), rigTabsStrengths().end());
    }
    return shown;
}

int RigEditorTabs::focusControl(Tab tab)
{
    return tab == Tab::Connections ? RTE::kConnectionListId : RTE::kGroupListId;
}

const char* RigEditorTabs::caption(Tab tab)
{
    return tab == Tab::Connections ? kConnectionsCaption : kStrengthsCaption;
}
