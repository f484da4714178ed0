/*
 * Turns fixed lists of command ids into button specs for the toolbar and the transport row. Each
 * public list is a function-local static, filled on first use and then returned by reference, so
 * callers share one copy. buttonSet and transportSet pass a list through specsFromRows, which
 * looks up each id's command row and builds a new vector on every call.
 */
#include "app/shell/frame/MainToolbar.h"

#include "app/shell/frame/MainCommandMap.h"
#include "app/views/CommandIds.h"

#include <initializer_list>

namespace MainToolbar {

namespace {

// The groups both sets show, each closed by a separator.
const std::vector<int>& sharedGroups(bool editing)
{
    using namespace CommandIds;
    static const std::vector<int> opening{kSelectionTool, kSeparator, kSaveScene, kSeparator};
    static const std::vector<int> tools{kUndo,      kRedo,       kSeparator,  kMoveTool,  kRotateTool, kScaleTool,
                                        kSeparator, kPoseMove,   kPoseRotate, kResetPose, kSeparator};
    // Each set calls this twice, so its own buttons can sit between the halves: false gives
    // selection and save, true gives undo through reset pose.
    return editing ? tools : opening;
}

const std::vector<int>& collisionGroup()
{
    using namespace CommandIds;
    static const std::vector<int> group{kCreateCollisionBox, kCreateCollisionSphere, kCreateCollisionCylinder,
                                        kCreateCollisionSphyl, kSeparator};
    return group;
}

std::vector<int> joined(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> ids;
    for (const std::vector<int>& part : parts)
        ids.insert(ids.end(), part.begin(), part.end());
    return ids;
}

} // namespace

const std::vector<int>& sceneButtons()
{
    using namespace CommandIds;
    // The groups are copied while joining, which happens once per set. The last one has no closing
    // separator, so a group appended after it needs one in between.
    static const std::vector<int> ids = joined({
        sharedGroups(false),
        {kImport, kExport, kSeparator},
        sharedGroups(true),
        {kAddCharacter, kSeparator, kCreateMassBox, kCreateMassSphere, kCreateMassCylinder, kCreateMassSphyl, kSeparator},
        collisionGroup(),
        {kCreateBehaviourEvent, kCreateConstraintEvent, kCreateForceEvent, kCreateSeverEvent, kSeparator},
        {kToggleMultipleViewportsButton, kToggleCameraTracking},
    });
    return ids;
}

const std::vector<int>& characterButtons()
{
    using namespace CommandIds;
    static const std::vector<int> ids = joined({
        sharedGroups(false),
        {kActivateSimulationCharacter, kActivateReferenceCharacter, kSeparator},
        sharedGroups(true),
        collisionGroup(),
        {kCreateFluidBox, kCreateFluidSphere, kCreateFluidCylinder, kCreateFluidSphyl, kSeparator},
        {kMirrorLeftToRight, kMirrorRightToLeft, kMirrorSelectedLeftToRight, kMirrorSelectedRightToLeft, kSeparator},
        {kToggleMultipleViewportsButton},
    });
    return ids;
}

const std::vector<int>& transportButtons()
{
    using namespace CommandIds;
    static const std::vector<int> ids{
        kClearFrames, kGoToStartFrame, kGoToPreviousFrame, kPlayBackwards,
        kSimulateOrStop, kPlayStop, kGoToNextFrame, kGoToEndFrame,
    };
    return ids;
}

namespace {

std::vector<ButtonPanel::ButtonSpec> specsFromRows(const std::vector<int>& ids, bool characterSet)
{
    std::vector<ButtonPanel::ButtonSpec> set;
    for (int id : ids) {
        // Zero marks a gap, not a command, so it must not reach the row lookup; a default-made
        // spec takes its place.
        if (id == kSeparator) {
            set.emplace_back();
            continue;
        }
        const std::string text = MainCommandMap::buttonText(id, characterSet);
        // Both pointers are followed without a test, so each listed id needs a row with a button.
        const MainCommandButton& look = *MainCommandMap::find(id)->button;
        set.push_back({text, id, look.style, look.bitmaps});
    }
    return set;
}

} // namespace

std::vector<ButtonPanel::ButtonSpec> buttonSet(bool characterSet)
{
    return specsFromRows(characterSet ? characterButtons() : sceneButtons(), characterSet);
}

std::vector<ButtonPanel::ButtonSpec> transportSet()
{
    // The transport row has one list for both kinds, so its texts are fetched with the character
    // flag off.
    return specsFromRows(transportButtons(), false);
}

} // namespace MainToolbar
