#pragma once

class BaseEventListener;
class CommandHistory;

// What the bottom bar reads and changes of the engine: the current frame,
// the strobe settings of the current mode, the runtime's time-zoom factor,
// the frame-buffer event and the command history.
class BottomPanelEngine {
public:
    virtual ~BottomPanelEngine() = default;

    // 0 without a mode.
    virtual int getCurrentFrame() = 0;
    // 0 while the runtime engine is not loaded.
    virtual int getStrobeRange() = 0;
    virtual int getStrobeInterval() = 0;
    // 1 without a runtime engine.
    virtual float getTimeZoomFactor() = 0;

    virtual void goToFrame(int frame) = 0;
    virtual void setStrobeRange(int range) = 0;
    // The mode turns 0 into 1.
    virtual void setStrobeInterval(int interval) = 0;
    // The engine turns 0 into 1 and refuses a negative factor or no number
    // (QXException).
    virtual void setTimeZoomFactor(float factor) = 0;

    // Fires the frame-buffer event, which marks the bar dirty.
    virtual void fireFrameBufferEvent() = 0;
    // The frame and strobe boxes may be edited: true in the edit and
    // simulation modes, false before the runtime exists and during evolution.
    virtual bool canEditFrames() = 0;
    // Null without an engine.
    virtual CommandHistory* getCommandHistory() = 0;

    // The frame-buffer event's listeners; not owned.
    virtual void addFrameBufferListener(BaseEventListener* listener) = 0;
    virtual void removeFrameBufferListener(BaseEventListener* listener) = 0;
};
