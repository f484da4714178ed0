#include "app/shell/frame/MainToolbar.h"

#include "app/shell/frame/MainCommandMap.h"
#include "app/views/CommandIds.h"

namespace MainToolbar {

const std::vector<int>& sceneButtons()
{
    using namespace CommandIds;
    static const std::vector<int> ids{
        kSelectionTool,
        kSeparator,
        kSaveScene,
        kSeparator,
        kImport,
        kExport,
        kSeparator,
        kUndo,
        kRedo,
        kSeparator,
        kMoveTool,
        kRotateTool,
        kScaleTool,
        kSeparator,
        kPoseMove,
        kPoseRotate,
        kResetPose,
        kSeparator,
        kAddCharacter,
        kSeparator,
        kCreateMassBox,
        kCreateMassSphere,
        kCreateMassCylinder,
        kCreateMassSphyl,
        kSeparator,
        kCreateCollisionBox,
        kCreateCollisionSphere,
        kCreateCollisionCylinder,
        kCreateCollisionSphyl,
        kSeparator,
        kCreateBehaviourEvent,
        kCreateConstraintEvent,
        kCreateForceEvent,
        kCreateSeverEvent,
        kSeparator,
        kToggleMultipleViewportsButton,
        kToggleCameraTracking,
    };
    return ids;
}

const std::vector<int>& characterButtons()
{
    using namespace CommandIds;
    static const std::vector<int> ids{
        kSelectionTool,
        kSeparator,
        kSaveScene,
        kSeparator,
        kActivateSimulationCharacter,
        kActivateReferenceCharacter,
        kSeparator,
        kUndo,
        kRedo,
        kSeparator,
        kMoveTool,
        kRotateTool,
        kScaleTool,
        kSeparator,
        kPoseMove,
        kPoseRotate,
        kResetPose,
        kSeparator,
        kCreateCollisionBox,
        kCreateCollisionSphere,
        kCreateCollisionCylinder,
        kCreateCollisionSphyl,
        kSeparator,
        kCreateFluidBox,
        kCreateFluidSphere,
        kCreateFluidCylinder,
        kCreateFluidSphyl,
        kSeparator,
        kMirrorLeftToRight,
        kMirrorRightToLeft,
        kMirrorSelectedLeftToRight,
        kMirrorSelectedRightToLeft,
        kSeparator,
        kToggleMultipleViewportsButton,
    };
    return ids;
}

std::vector<ButtonPanel::ButtonSpec> buttonSet(bool characterSet)
{
    std::vector<ButtonPanel::ButtonSpec> set;
    for (int id : characterSet ? characterButtons() : sceneButtons()) {
        if (id == kSeparator) {
            set.emplace_back();
            continue;
        }
        const std::string text = MainCommandMap::buttonText(id, characterSet);
        const MainCommandButton& look = *MainCommandMap::find(id)->button;
        set.push_back({text, id, look.style, look.normal, look.hot, look.pressed, look.checked, look.disabled});
    }
    return set;
}

} // namespace MainToolbar
