/*
 * Lays out the settings dialog as constant data, which the dialog class takes in its constructor.
 * The table is built on the first call and shared by later ones, so the returned reference stays
 * valid until the program ends.
 */
#include "app/shell/versioncontrol/VersionControlSettingsDialogTemplate.h"

using platform::ui::DialogControlKind;

const platform::ui::DialogTemplate& versionControlSettingsDialogTemplate()
{
    // Pairs sit 24 units apart with the list 10 below its label: the third label is at 7 + 2 * 24
    // = 55, its list at 65. A fifth pair would need the buttons and the height of 125 moved down.
    static const platform::ui::DialogTemplate kDialog{
        kVersionControlSettingsDialogId,
        "Perforce Settings...",
        164,
        125,
        {
            {DialogControlKind::Label, platform::ui::kDialogIdStatic, "When opening a file...", {7, 7, 150, 8}},
            {DialogControlKind::DropDownList, kOnOpenListId, "", {7, 17, 150, 60}},
            {DialogControlKind::Label, platform::ui::kDialogIdStatic, "When saving a file...", {7, 31, 150, 8}},
            {DialogControlKind::DropDownList, kOnSaveListId, "", {7, 41, 150, 60}},
            {DialogControlKind::Label, platform::ui::kDialogIdStatic, "When saving a new file...", {7, 55, 150, 8}},
            {DialogControlKind::DropDownList, kOnSaveNewListId, "", {7, 65, 150, 60}},
            {DialogControlKind::Label, platform::ui::kDialogIdStatic, "When closing a file...", {7, 79, 150, 8}},
            {DialogControlKind::DropDownList, kOnCloseListId, "", {7, 89, 150, 60}},
            {DialogControlKind::Button, platform::ui::kDialogIdOk, "OK", {28, 104, 50, 14}, true},
            {DialogControlKind::Button, platform::ui::kDialogIdCancel, "Cancel", {86, 104, 50, 14}},
        }};
    return kDialog;
}
