#pragma once

#include <functional>
#include <utility>

class BaseEventListener;

namespace MultiTrackView {

// What the time ruler reads and asks of the engine and of its current mode:
// the listeners of the engine's events, the frame counters, the strobe, the
// save and loop ranges and moving the current frame. OrvSRulerEngine answers
// through the engine facade; a ruler is given another one only in tests.
// Called on the GUI thread, except that nothing here is called by the
// ruler's listeners on the thread that fires an event.
class RulerEngine {
public:
    virtual ~RulerEngine() = default;

    // The engine's event table (OrvSEngine::FrameBuffer, ::RuntimeStop).
    virtual void addEngineListener(int event, BaseEventListener* listener) = 0;
    virtual void removeEngineListener(int event, BaseEventListener* listener) = 0;

    // The current mode's counters and commands.
    virtual int getCurrentFrame() = 0;
    // Buffered frames; 0 for an empty buffer or no runtime.
    virtual int getNumFrames() = 0;
    virtual bool isRunning() = 0;
    virtual bool isPlayingBack() = 0;
    virtual int getStrobeRange() = 0;
    virtual void setStrobeRange(int range) = 0;
    virtual void goToStart() = 0;
    virtual void goToEnd() = 0;
    virtual void fireEngineEvent(int event) = 0;

    // The engine's frame and range operations.
    virtual void goToFrame(int frame) = 0;
    // {start, end} frame indices.
    virtual std::pair<int, int> getSaveRange() = 0;
    virtual std::pair<int, int> getPlaybackRangeIndices() = 0;
    virtual bool usesSaveRange() = 0;
    virtual bool usesPlaybackRange() = 0;
    virtual void setUseSaveRange(bool use) = 0;
    virtual void setUsePlaybackRange(bool use) = 0;
    virtual void setSaveStartFrame(int frame) = 0;
    virtual void setSaveEndFrame(int frame) = 0;
    virtual void setPlaybackStartFrame(int frame) = 0;
    virtual void setPlaybackEndFrame(int frame) = 0;

    // Runs the body as the one "Move markers" step of the command history:
    // the commands it submits are collected and run when the body returns.
    virtual void runMoveMarkersStep(const std::function<void()>& body) = 0;
};

} // namespace MultiTrackView
