/*
 * Describes the layout of the version-control dialog as constant data.
 */
#include "app/shell/versioncontrol/VersionControlDialogTemplate.h"

using platform::ui::DialogControlKind;

const platform::ui::DialogTemplate& versionControlDialogTemplate()
{
    // Built on the first call and shared until exit. The buttons end 7 units from the edges: 113 +
    // 60 + 7 = 180 and 26 + 14 + 7 = 47.
    static const platform::ui::DialogTemplate kDialog{
        kVersionControlDialogId,
        "Version Control",
        180,
        47,
        {
            {DialogControlKind::DropDownList, kVersionControlSystemListId, "", {7, 7, 100, 60}},
            {DialogControlKind::Button, kVersionControlSettingsButtonId, "Settings...", {113, 7, 60, 14}},
            {DialogControlKind::Button, platform::ui::kDialogIdOk, "OK", {113, 26, 60, 14}, true},
        }};
    return kDialog;
}
