#pragma once

// Told by the runtime engine that the visible frame or the number of frames changed.
class FrameBufferEventListener {
public:
    virtual ~FrameBufferEventListener() = default;

    virtual void onFrameBufferChanged() = 0;
};
