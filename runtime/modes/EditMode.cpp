#include "runtime/modes/EditMode.h"

#include "base/core/CommandHistory.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSModeManager.h"
#include "scene/model/World.h"

namespace OrvSModes {

bool EditMode::isEditMode()
{
    return true;
}

void EditMode::enter()
{
    m_engine.getRuntimeEngine()->stop();
    m_engine.getCommandHistory().clear();
}

void EditMode::leave()
{
    m_engine.getCommandHistory().clear();
    m_engine.getRuntimeEngine()->getWorld()->storeCharacterPoses();
    // This mode is still current while it leaves.
    m_manager.getCurrentMode()->selectSelectionTool();
}

} // namespace OrvSModes
