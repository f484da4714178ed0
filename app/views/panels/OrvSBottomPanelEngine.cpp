/*
 * Forwards the bottom bar's calls to whichever engine the stored callback returns. The engine is
 * asked for again on each call and never cached, so a change of engine or mode takes effect at the
 * next call. Frame and strobe values come from the engine's current mode, the zoom from its
 * runtime engine, and each step of that path may be null.
 */
#include "app/views/panels/OrvSBottomPanelEngine.h"

#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"

namespace {
constexpr float kBottomPanelNeutralZoom = 1.0f;
}

OrvSBottomPanelEngine::OrvSBottomPanelEngine(std::function<OrvSEngine*()> engine) : m_engine(std::move(engine)) {}

OrvSMode* OrvSBottomPanelEngine::mode() const
{
    // The callback itself may be empty, and calling an empty std::function throws, so it is tested
    // before the engine is.
    OrvSEngine* engine = m_engine ? m_engine() : nullptr;
    return engine ? engine->getCurrentMode() : nullptr;
}

int OrvSBottomPanelEngine::getCurrentFrame()
{
    OrvSMode* current = mode();
    return current ? current->getCurrentFrame() : 0;
}

int OrvSBottomPanelEngine::getStrobeRange()
{
    int range = 0;
    // The mode fills the value and reports success separately; when it returns false the answer is
    // 0, whatever it left in the variable.
    if (OrvSMode* current = mode(); !current || !current->getStrobeRange(range))
        return 0;
    return range;
}

int OrvSBottomPanelEngine::getStrobeInterval()
{
    int interval = 0;
    if (OrvSMode* current = mode(); !current || !current->getStrobeInterval(interval))
        return 0;
    return interval;
}

float OrvSBottomPanelEngine::getTimeZoomFactor()
{
    OrvSEngine* engine = m_engine ? m_engine() : nullptr;
    RuntimeEngine* runtime = engine ? engine->getRuntimeEngine() : nullptr;
    // Without a runtime engine the bar gets 1.0 rather than the 0 the other numeric getters fall
    // back to.
    return runtime ? runtime->getTimeZoomFactor() : kBottomPanelNeutralZoom;
}

void OrvSBottomPanelEngine::goToFrame(int frame)
{
    if (OrvSEngine* engine = m_engine ? m_engine() : nullptr)
        engine->goToFrame(frame);
}

void OrvSBottomPanelEngine::setStrobeRange(int range)
{
    if (OrvSMode* current = mode())
        current->setStrobeRange(range);
}

void OrvSBottomPanelEngine::setStrobeInterval(int interval)
{
    if (OrvSMode* current = mode())
        current->setStrobeInterval(interval);
}

void OrvSBottomPanelEngine::setTimeZoomFactor(float factor)
{
    OrvSEngine* engine = m_engine ? m_engine() : nullptr;
    if (RuntimeEngine* runtime = engine ? engine->getRuntimeEngine() : nullptr)
        runtime->setTimeZoomFactor(factor);
}

void OrvSBottomPanelEngine::fireFrameBufferEvent()
{
    if (OrvSEngine* engine = m_engine ? m_engine() : nullptr)
        engine->fireEvent(OrvSEngine::FrameBuffer, 0);
}

bool OrvSBottomPanelEngine::canEditFrames()
{
    // No current mode counts as not editable.
    OrvSMode* current = mode();
    return current && current->canEditPlaybackSettings();
}

CommandHistory* OrvSBottomPanelEngine::getCommandHistory()
{
    OrvSEngine* engine = m_engine ? m_engine() : nullptr;
    // The pointer refers to the engine's own history, so callers must handle null and must not
    // delete it.
    return engine ? &engine->getCommandHistory() : nullptr;
}

void OrvSBottomPanelEngine::addFrameBufferListener(BaseEventListener* listener)
{
    // The listener goes to the engine that is current at this moment; with none, nothing is
    // registered and the caller is not told.
    if (OrvSEngine* engine = m_engine ? m_engine() : nullptr)
        engine->addEventListener(OrvSEngine::FrameBuffer, listener);
}

void OrvSBottomPanelEngine::removeFrameBufferListener(BaseEventListener* listener)
{
    if (OrvSEngine* engine = m_engine ? m_engine() : nullptr)
        engine->removeEventListener(OrvSEngine::FrameBuffer, listener);
}
