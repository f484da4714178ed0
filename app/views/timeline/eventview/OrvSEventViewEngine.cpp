/*
 * Passes the event view's requests on to the engine singleton, its runtime and its current mode.
 * The engine is looked up on each call and not stored, so calls work from whatever exists at that
 * moment. Without an engine, the lookups made here give null and the commands do nothing. Frame
 * counts and the current frame are read through the ruler's engine object, while goToFrame goes to
 * the engine itself.
 */
#include "app/views/timeline/eventview/OrvSEventViewEngine.h"

#include "app/views/timeline/ruler/OrvSRulerEngine.h"
#include "runtime/OrvSEngine.h"
#include "runtime/PropertySelectionEngineInterface.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "tools/ToolEngine.h"

namespace MultiTrackView {

namespace {

OrvSMode* eventViewEngineMode()
{
    OrvSEngine* engine = OrvSEngine::getInstance();
    return engine != nullptr ? engine->getCurrentMode() : nullptr;
}

RuntimeEngine* eventViewRuntime()
{
    OrvSEngine* engine = OrvSEngine::getInstance();
    return engine != nullptr ? engine->getRuntimeEngine() : nullptr;
}

} // namespace

OrvSEventViewEngine& OrvSEventViewEngine::instance()
{
    static OrvSEventViewEngine engine;
    return engine;
}

World* OrvSEventViewEngine::getWorld()
{
    RuntimeEngine* runtime = eventViewRuntime();
    return runtime != nullptr ? runtime->getWorld() : nullptr;
}

void OrvSEventViewEngine::addPropertySelectionListener(PropertySelectionListener* listener)
{
    // Without an engine the listener is dropped, not queued, so it must be added again once there
    // is one.
    if (OrvSEngine* engine = OrvSEngine::getInstance())
        engine->addPropertySelectionListener(listener);
}

void OrvSEventViewEngine::removePropertySelectionListener(PropertySelectionListener* listener)
{
    if (OrvSEngine* engine = OrvSEngine::getInstance())
        engine->removePropertySelectionListener(listener);
}

const UnsortedSet<PropertySource*>* OrvSEventViewEngine::getPropertySelection()
{
    OrvSEngine* engine = OrvSEngine::getInstance();
    PropertySelectionEngineInterface* selection = engine ? engine->getPropertySelectionEngine() : nullptr;
    // Gives the address of the set that getShownObjects refers to, not a copy, so the caller must
    // not delete it.
    return selection ? &selection->getShownObjects() : nullptr;
}

void OrvSEventViewEngine::selectObjects(const std::vector<PropertySource*>& objects, EditingSelection::Change change)
{
    if (OrvSEngine* engine = OrvSEngine::getInstance())
        engine->selectObjects(objects, change);
}

void OrvSEventViewEngine::clearToolSelection()
{
    RuntimeEngine* runtime = eventViewRuntime();
    // The cast yields null for a tool engine of another class as well as for a missing one, and
    // then nothing is cleared.
    if (auto* tools = runtime != nullptr ? dynamic_cast<ToolEngine*>(runtime->getToolEngine()) : nullptr)
        tools->clearSelection();
}

void OrvSEventViewEngine::editDesiredPose()
{
    // Checked first, so that without a mode the simulation is not suspended at all.
    OrvSMode* mode = eventViewEngineMode();
    if (mode == nullptr)
        return;
    // No look-ahead runs while the pose tool takes over.
    RuntimeEngine::SimulationSuspender suspension(eventViewRuntime(), true);
    // The suspension is a local object, so it lasts until this call has returned and ends with the
    // function.
    mode->selectPoseTool();
}

void OrvSEventViewEngine::useSelectTool()
{
    if (OrvSMode* mode = eventViewEngineMode())
        mode->selectSelectionTool();
}

int OrvSEventViewEngine::getCurrentFrame()
{
    return OrvSRulerEngine::instance().getCurrentFrame();
}

void OrvSEventViewEngine::goToFrame(int frame)
{
    // The frame is handed on as given; no limit is applied here.
    if (OrvSEngine* engine = OrvSEngine::getInstance())
        engine->goToFrame(frame);
}

int OrvSEventViewEngine::getNumFrames()
{
    return OrvSRulerEngine::instance().getNumFrames();
}

} // namespace MultiTrackView
