/*
 * Forwards the time ruler's questions and commands to the running engine. Calls take one of two
 * routes: frame counters, run state, strobe, jumps to either end and fired events go through the
 * engine's current mode, while listeners, jumps to a given frame and the save and playback ranges
 * go to the engine itself. The buffered frame count is the exception, since it is read from the
 * runtime's frame buffer under the renderer lock. No engine or mode pointer is kept between calls,
 * so a change of either takes effect on the next call.
 */
#include "app/views/timeline/ruler/OrvSRulerEngine.h"

#include "app/views/timeline/View.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/nodes/renderer/RendererLock.h"

namespace MultiTrackView {

namespace {

// Folds two absences into one null: no engine, and an engine without a current mode. Callers
// therefore need a single check before they use the mode.
OrvSMode* rulerEngineMode()
{
    OrvSEngine* engine = OrvSEngine::getInstance();
    return engine != nullptr ? engine->getCurrentMode() : nullptr;
}

} // namespace

// The function-local static is built on the first call, and the language makes that construction
// happen once even if threads race to it.
OrvSRulerEngine& OrvSRulerEngine::instance()
{
    static OrvSRulerEngine engine;
    return engine;
}

// Without an engine the listener is dropped, not remembered, so the caller has to add it again
// once an engine exists.
void OrvSRulerEngine::addEngineListener(int event, BaseEventListener* listener)
{
    if (OrvSEngine* engine = OrvSEngine::getInstance())
        engine->addEventListener(event, listener);
}

// Acts on the engine present at the time of this call, which is the one that must hold the
// listener for the removal to pair with its addition.
void OrvSRulerEngine::removeEngineListener(int event, BaseEventListener* listener)
{
    if (OrvSEngine* engine = OrvSEngine::getInstance())
        engine->removeEventListener(event, listener);
}

// Frame 0 is also the answer without a mode, so the result alone does not show whether a mode is
// active.
int OrvSRulerEngine::getCurrentFrame()
{
    OrvSMode* mode = rulerEngineMode();
    return mode != nullptr ? mode->getCurrentFrame() : 0;
}

int OrvSRulerEngine::getNumFrames()
{
    OrvSEngine* engine = OrvSEngine::getInstance();
    // An engine that exists but is not initialised counts as having no frames, and its runtime is
    // not asked for.
    if (engine == nullptr || !engine->isInitialised())
        return 0;
    RuntimeEngine* runtime = engine->getRuntimeEngine();
    if (runtime == nullptr)
        return 0;
    // The frame buffer's writers hold the renderer lock, so it is read under
    // that lock; the engine lock would rank below the renderer lock that a
    // scene change (an import adding characters) holds while it notifies
    // the timeline.
    RendererLock lock(runtime->getRenderer());
    // The lock is a local, so it is held until the count has been read and is released on return.
    const FrameBuffer* buffer = runtime->getFrameBuffer();
    return buffer != nullptr ? buffer->getNumFrames() : 0;
}

bool OrvSRulerEngine::isRunning()
{
    OrvSMode* mode = rulerEngineMode();
    return mode != nullptr && mode->isRunning();
}

bool OrvSRulerEngine::isPlayingBack()
{
    OrvSMode* mode = rulerEngineMode();
    return mode != nullptr && mode->isPlayingBack();
}

int OrvSRulerEngine::getStrobeRange()
{
    int range = 0;
    if (OrvSMode* mode = rulerEngineMode()) {
        // The mode reports success separately from the value. On failure the range is set back to
        // 0, so nothing the mode may have left in it reaches the caller.
        if (!mode->getStrobeRange(range))
            range = 0;
    }
    return range;
}

void OrvSRulerEngine::setStrobeRange(int range)
{
    if (OrvSMode* mode = rulerEngineMode())
        mode->setStrobeRange(range);
}

// Leaves it to the mode to decide which frame is first, unlike goToFrame, which passes a given
// frame to the engine.
void OrvSRulerEngine::goToStart()
{
    if (OrvSMode* mode = rulerEngineMode())
        mode->goToFirstFrame();
}

void OrvSRulerEngine::goToEnd()
{
    if (OrvSMode* mode = rulerEngineMode())
        mode->goToLastFrame();
}

void OrvSRulerEngine::fireEngineEvent(int event)
{
    if (OrvSMode* mode = rulerEngineMode())
        mode->fireEngineEvent(event);
}

void OrvSRulerEngine::goToFrame(int frame)
{
    if (OrvSEngine* engine = OrvSEngine::getInstance())
        engine->goToFrame(frame);
}

// The pair {0, 0} can mean a range at frame 0 as well as no engine.
std::pair<int, int> OrvSRulerEngine::getSaveRange()
{
    OrvSEngine* engine = OrvSEngine::getInstance();
    return engine != nullptr ? engine->getSaveRange() : std::pair<int, int>{0, 0};
}

std::pair<int, int> OrvSRulerEngine::getPlaybackRangeIndices()
{
    OrvSEngine* engine = OrvSEngine::getInstance();
    return engine != nullptr ? engine->getPlaybackRangeIndices() : std::pair<int, int>{0, 0};
}

bool OrvSRulerEngine::usesSaveRange()
{
    OrvSEngine* engine = OrvSEngine::getInstance();
    return engine != nullptr && engine->usesSaveRange();
}

bool OrvSRulerEngine::usesPlaybackRange()
{
    OrvSEngine* engine = OrvSEngine::getInstance();
    return engine != nullptr && engine->usesPlaybackRange();
}

void OrvSRulerEngine::setUseSaveRange(bool use)
{
    if (OrvSEngine* engine = OrvSEngine::getInstance())
        engine->setUseSaveRange(use);
}

void OrvSRulerEngine::setUsePlaybackRange(bool use)
{
    if (OrvSEngine* engine = OrvSEngine::getInstance())
        engine->setUsePlaybackRange(use);
}

// Start and end are set by separate calls, and neither is checked here against the other or
// against the buffered frames.
void OrvSRulerEngine::setSaveStartFrame(int frame)
{
    if (OrvSEngine* engine = OrvSEngine::getInstance())
        engine->setSaveStartFrame(frame);
}

void OrvSRulerEngine::setSaveEndFrame(int frame)
{
    if (OrvSEngine* engine = OrvSEngine::getInstance())
        engine->setSaveEndFrame(frame);
}

void OrvSRulerEngine::setPlaybackStartFrame(int frame)
{
    if (OrvSEngine* engine = OrvSEngine::getInstance())
        engine->setPlaybackStartFrame(frame);
}

void OrvSRulerEngine::setPlaybackEndFrame(int frame)
{
    if (OrvSEngine* engine = OrvSEngine::getInstance())
        engine->setPlaybackEndFrame(frame);
}

void OrvSRulerEngine::runMoveMarkersStep(const std::function<void()>& body)
{
    OrvSEngine* engine = OrvSEngine::getInstance();
    // The body still has to run without an engine, because the caller's work may go beyond engine
    // commands; there is just no history to group it in.
    if (engine == nullptr) {
        body();
        return;
    }
    // The scope must be a named local that outlives the body: as a temporary it would close before
    // the body ran. It also closes if the body throws.
    CommandHistory::MacroScope macro(engine->getCommandHistory(), View::kMoveMarkersDescription);
    body();
}

} // namespace MultiTrackView
