/*
 * Keeps the key commands in one fixed table of rows and gives it out in two halves: the names as a
 * shared table of strings, and a row's definition by its index. A caller takes an entry from the
 * name table, turns it into an index by its position there and fetches the definition with that
 * index. This works because the names are copied from the rows in the same order, so one index
 * fits both.
 */
#include "app/shell/KeyCommandNames.h"

#include "app/views/CommandIds.h"

namespace {

// The three flags and the key string together tell bindings apart, so a key may recur while the
// flags differ: S has no flag set for Pose Rotate, the first for Save Scene and the first two for
// Toggle Strobing. No two rows share a whole binding, and a new row should keep to that. There
// must be exactly kKeyCommandCount rows: one more does not compile, and one fewer leaves a null
// name, from which no std::string can be made.
struct KeyCommandRow {
    const char* name;
    KeyCommandDefinition definition;
};

// Names, ids and standard bindings, one row per command in profile order.
constexpr KeyCommandRow kKeyCommandRows[kKeyCommandCount] = {
    {"New Scene", {CommandIds::kNewScene, true, false, false, "N"}},
    {"Open Scene", {CommandIds::kOpenScene, true, false, false, "O"}},
    {"Save Scene", {CommandIds::kSaveScene, true, false, false, "S"}},
    {"Import", {CommandIds::kImport, false, false, false, "I"}},
    {"Export", {CommandIds::kExport, true, false, false, "E"}},
    {"Lock Layout", {CommandIds::kLockLayout, true, true, false, "L"}},
    {"Toggle Node View", {CommandIds::kToggleNodeView, false, false, false, "N"}},
    {"Toggle Motion Transfer Editor", {CommandIds::kToggleMotionTransferEditor, false, false, false, "M"}},
    {"Toggle Display Mode", {CommandIds::kToggleDisplayMode, false, false, false, "Z"}},
    {"Toggle Multiple Viewports", {CommandIds::kToggleMultipleViewports, false, false, false, "V"}},
    {"Toggle Grid", {CommandIds::kToggleGrid, false, false, false, "G"}},
    {"Toggle Strobing", {CommandIds::kToggleStrobing, true, true, false, "S"}},
    {"Toggle Camera Tracking", {CommandIds::kToggleCameraTracking, false, false, false, "C"}},
    {"Toggle Active Character", {CommandIds::kToggleActiveCharacter, true, false, false, "TAB"}},
    {"Perspective View", {CommandIds::kPerspectiveView, false, false, false, "P"}},
    {"Front/Back View", {CommandIds::kFrontBackView, false, false, false, "F"}},
    {"Left/Right View", {CommandIds::kLeftRightView, false, false, false, "L"}},
    {"Top/Bottom View", {CommandIds::kTopBottomView, false, false, false, "T"}},
    {"Custom View 1", {CommandIds::kCustomView1, false, false, false, "1"}},
    {"Custom View 2", {CommandIds::kCustomView2, false, false, false, "2"}},
    {"Custom View 3", {CommandIds::kCustomView3, false, false, false, "3"}},
    {"Custom View 4", {CommandIds::kCustomView4, false, false, false, "4"}},
    {"Zoom In", {CommandIds::kZoomIn, false, false, false, "NUMPLUS"}},
    {"Zoom Out", {CommandIds::kZoomOut, false, false, false, "NUMSUB"}},
    {"Focus Viewport", {CommandIds::kFocusViewport, true, false, false, "F"}},
    {"Reset Viewport", {CommandIds::kResetViewport, true, false, false, "R"}},
    {"Full Screen", {CommandIds::kFullScreen, true, true, false, "F"}},
    {"Cut", {CommandIds::kCut, true, false, false, "X"}},
    {"Copy", {CommandIds::kCopy, true, false, false, "C"}},
    {"Paste", {CommandIds::kPaste, true, false, false, "V"}},
    {"Delete", {CommandIds::kDelete, false, false, false, "DELETE"}},
    {"Undo", {CommandIds::kUndo, true, false, false, "Z"}},
    {"Redo", {CommandIds::kRedo, true, false, false, "Y"}},
    {"Toggle Coordinate System", {CommandIds::kToggleCoordinateSystem, false, false, false, "X"}},
    {"Selection Tool", {CommandIds::kSelectionTool, false, false, false, "R"}},
    {"Move Tool", {CommandIds::kMoveTool, false, false, false, "Q"}},
    {"Rotate Tool", {CommandIds::kRotateTool, false, false, false, "W"}},
    {"Scale Tool", {CommandIds::kScaleTool, false, false, false, "E"}},
    {"Pose Move", {CommandIds::kPoseMove, false, false, false, "A"}},
    {"Pose Rotate", {CommandIds::kPoseRotate, false, false, false, "S"}},
    {"Mirror Left To Right", {CommandIds::kMirrorLeftToRight, false, false, true, "LEFT"}},
    {"Mirror Right To Left", {CommandIds::kMirrorRightToLeft, false, false, true, "RIGHT"}},
    {"Mirror Selected Left To Right", {CommandIds::kMirrorSelectedLeftToRight, true, false, true, "LEFT"}},
    {"Mirror Selected Right To Left", {CommandIds::kMirrorSelectedRightToLeft, true, false, true, "RIGHT"}},
    {"Simulate", {CommandIds::kSimulate, true, false, false, "SPACE"}},
    {"Play/Stop", {CommandIds::kPlayStop, false, false, false, "SPACE"}},
    {"Play Backwards", {CommandIds::kPlayBackwards, false, false, true, "SPACE"}},
    {"Go To Start Frame", {CommandIds::kGoToStartFrame, true, false, false, "LEFT"}},
    {"Go To End Frame", {CommandIds::kGoToEndFrame, true, false, false, "RIGHT"}},
    {"Go To Next Frame", {CommandIds::kGoToNextFrame, false, false, false, "RIGHT"}},
    {"Go To Previous Frame", {CommandIds::kGoToPreviousFrame, false, false, false, "LEFT"}},
    {"Reload Character", {CommandIds::kReloadCharacter, true, false, false, "L"}},
    {"Create Key", {CommandIds::kCreateKey, false, false, false, "B"}},
    {"Help", {CommandIds::kHelp, false, false, false, "F1"}},
};

} // namespace

// The table is built on the first call and the same one is returned afterwards, so references to
// its entries stay good for the run and their addresses can serve keyCommandIndex.
const KeyCommandNameTable& keyCommandNames()
{
    static const KeyCommandNameTable kNames = [] {
        KeyCommandNameTable names;
        for (std::size_t i = 0; i < kKeyCommandCount; ++i)
            names[i] = kKeyCommandRows[i].name;
        return names;
    }();
    return kNames;
}

// The index comes from the entry's address, not its text: the third name, Save Scene, lies two
// elements after the start and gives 2. The argument must therefore be a reference into
// keyCommandNames() itself; an equal string held elsewhere gives a meaningless number.
std::size_t keyCommandIndex(const std::string& entry)
{
    return static_cast<std::size_t>(&entry - keyCommandNames().data());
}

// The index is not checked, so it must be below kKeyCommandCount, as one that keyCommandIndex made
// from a table entry is.
const KeyCommandDefinition& keyCommandDefinition(std::size_t index)
{
    return kKeyCommandRows[index].definition;
}
