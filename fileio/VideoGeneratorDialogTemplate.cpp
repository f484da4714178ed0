/*
 * Describes the dialog as data: a title, a size and a list of controls, each with its kind, id,
 * starting text and a rectangle of left, top, width and height. The ids are the constants of
 * VideoGeneratorDialog, which finds its controls and attaches its handlers by them, so an entry
 * removed here leaves its handler with nothing to call it. Labels and group boxes share the static
 * id, as no code addresses them.
 */
#include "fileio/VideoGeneratorDialogTemplate.h"

#include "fileio/VideoGeneratorDialog.h"

#include <string>

namespace {

constexpr int kVideoGeneratorTemplateId = 527;

} // namespace

// The template is built on the first call, and later calls return the same object. The right
// margin equals the left one: the group boxes start at 7 and are 291 wide, ending at 298 of 305,
// and the Close button ends there too, at 248 + 50.
const platform::ui::DialogTemplate& videoGeneratorDialogTemplate()
{
    using platform::ui::DialogControlKind;
    using platform::ui::kDialogIdStatic;
    using D = VideoGeneratorDialog;
    // The rate is a whole number: typing keeps the digits only.
    platform::ui::DialogControlTemplate frameRate{DialogControlKind::Edit, D::kFrameRateEditId, "", {89, 15, 80, 12}};
    // This must be set before the static below is initialised, since the list takes its own copy
    // of frameRate.
    frameRate.digitsOnly = true;
    // The labels and the split edits are a little wider than the original's,
    // for the wider typeface; group boxes come first so that
    // the controls inside are drawn above them.
    static const platform::ui::DialogTemplate dialog{
        kVideoGeneratorTemplateId,
        "AVI Tools",
        305,
        261,
        {
            {DialogControlKind::GroupBox, kDialogIdStatic, "Creation", {7, 7, 291, 156}},
            {DialogControlKind::GroupBox, kDialogIdStatic, "Decombination", {7, 168, 291, 48}},
            {DialogControlKind::Label, kDialogIdStatic, std::string(D::kFrameRateBox) + ":", {23, 15, 62, 8}},
            frameRate,
            {DialogControlKind::Label, kDialogIdStatic, "Filename:", {23, 30, 62, 8}},
            {DialogControlKind::Edit, D::kCreationFileEditId, "", {89, 30, 161, 12}},
            {DialogControlKind::Label, kDialogIdStatic, "Path:", {23, 45, 62, 8}},
            {DialogControlKind::Edit, D::kCreationPathEditId, "", {89, 45, 161, 12}},
            {DialogControlKind::Button, D::kBrowseCreationPathId, "...", {262, 45, 12, 10}},
            {DialogControlKind::ListView, D::kImageListId, "", {23, 65, 227, 72}},
            {DialogControlKind::Button, D::kImportFolderId, "...", {262, 65, 12, 10}},
            {DialogControlKind::Button, D::kDeleteImagesId, "Delete", {262, 83, 27, 13}},
            {DialogControlKind::Button, D::kClearImagesId, "Clear", {262, 103, 27, 13}},
            {DialogControlKind::Button, D::kCreateId, "Create", {200, 143, 50, 14}},
            {DialogControlKind::Label, kDialogIdStatic, "Filename:", {23, 181, 42, 8}},
            {DialogControlKind::Edit, D::kSplitFileEditId, "", {66, 181, 155, 12}},
            {DialogControlKind::Button, D::kBrowseSplitFileId, "...", {224, 181, 12, 10}},
            {DialogControlKind::Label, kDialogIdStatic, "Path:", {23, 195, 42, 8}},
            {DialogControlKind::Edit, D::kSplitPathEditId, "", {66, 195, 155, 12}},
            {DialogControlKind::Button, D::kBrowseSplitPathId, "...", {224, 195, 12, 10}},
            {DialogControlKind::Button, D::kSplitId, "Export", {239, 186, 50, 14}},
            {DialogControlKind::ProgressBar, D::kProgressBarId, "", {7, 221, 291, 11}},
            {DialogControlKind::Button, D::kCloseId, "Close", {248, 243, 50, 14}},
        }};
    return dialog;
}
