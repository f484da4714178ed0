/*
 * Leaves the mode without a runtime: once the engine has loaded one, control passes to EditMode.
 */
#include "runtime/modes/RuntimeEngineNotLoadedMode.h"

#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSModeManager.h"
#include "scene/model/document/World.h"

namespace OrvSModes {

void RuntimeEngineNotLoadedMode::loadRuntimeEngine()
{
    m_engine.loadRuntimeEngine();
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    // This goes to EditMode, current since the switch; this mode's own rebuildGraphics does
    // nothing.
    m_manager.getCurrentMode()->rebuildGraphics();
    m_engine.getRuntimeEngine()->getWorld()->applyViewportLayout();
    m_engine.fireEvent(OrvSEngine::FrameBuffer, 0);
}

} // namespace OrvSModes
