/*
 * Connects the tool layer to the data model and the runtime engine by handing them function
 * pointers that construct its concrete classes. The makers return the new object as a unique_ptr
 * to its interface, so the caller owns it. registerToolClasses() installs them, then publishes the
 * properties and registers the camera node class.
 */
#include "tools/ToolRegistration.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/QXException.h"
#include "runtime/RuntimeCreators.h"
#include "scene/model/editing/EditingSelection.h"
#include "tools/selection/PropertySelectionEngine.h"
#include "tools/selection/SelectionBuffer.h"
#include "tools/ToolEngine.h"
#include "tools/cameras/CameraData.h"
#include "tools/cameras/VideoPlaneData.h"
#include "tools/viewports/ViewManagerAdapter.h"

#include <atomic>
#include <memory>

namespace {

// A buffer of no stack: its changes touch only itself, submit no command
// and tell no one.
std::unique_ptr<EditingSelection> makeScratchSelection()
{
    return std::make_unique<SelectionBuffer>();
}

std::unique_ptr<ToolEngineInterface> makeToolEngine(RuntimeEngine& engine)
{
    return std::make_unique<ToolEngine>(&engine);
}

std::unique_ptr<ViewManagerInterface> makeViewManager(const std::vector<QXData::CharacterData*>& characters)
{
    return std::make_unique<ViewManagerAdapter>(characters);
}

} // namespace

void registerToolClasses()
{
    static std::atomic<bool> registered{false};
    // exchange() sets the flag and returns its old value in one atomic step, so of two threads
    // calling at once one goes on and the other throws. The flag is set before the work, so a call
    // after a failed one throws too.
    if (registered.exchange(true))
        throw QXException("registerToolClasses() runs once per process.");
    EditingSelection::setScratchMaker(&makeScratchSelection);
    RuntimeCreators::setToolEngineCreator(&makeToolEngine);
    RuntimeCreators::setPropertySelectionEngineCreator(&Properties::PropertySelectionEngine::create);
    RuntimeCreators::setViewManagerCreator(&makeViewManager);
    QXData::VideoPlaneData::registerProperties();
    QXData::CameraData::registerProperties();
    ClassFactory<ObjectNode>::getInstance().registerClass<QXData::CameraData>(QXData::CameraData::kElementName);
}
