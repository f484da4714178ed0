#include "runtime/modes/DefaultImplementation.h"

#include "base/core/QXException.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/ViewportTools.h"
#include "runtime/modes/OrvSModeManager.h"
#include "scene/nodes/Renderer.h"
#include "scene/nodes/ViewportInput.h"

#include <string>

namespace OrvSModes {

void DefaultImplementation::loadRuntimeEngine()
{
    m_manager.setMode(OrvSModeManager::NOT_LOADED_MODE);
    m_manager.getCurrentMode()->loadRuntimeEngine();
}

int DefaultImplementation::getViewportInputMode()
{
    return viewportInputMode;
}

void DefaultImplementation::selectSelectionTool()
{
    if (ViewportTools* tools = getViewportTools())
        tools->selectTool(selectionToolNumber);
}

bool DefaultImplementation::isEditMode()
{
    return false;
}

bool DefaultImplementation::isSimulationMode()
{
    return false;
}

ViewportTools* DefaultImplementation::getViewportTools() const
{
    RuntimeEngine* runtime = m_engine.getRuntimeEngine();
    Renderer* renderer = runtime ? runtime->getRenderer() : nullptr;
    return renderer ? dynamic_cast<ViewportTools*>(renderer->getInput()) : nullptr;
}

void DefaultImplementation::notBuilt(const char* operation)
{
    throw QXException(std::string("The command ") + operation + " is not available in this build.");
}

} // namespace OrvSModes
