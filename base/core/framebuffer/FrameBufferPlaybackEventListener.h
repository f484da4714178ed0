#pragma once

class FrameBufferIterator;

// Hears about a frame-buffer position moving.
class FrameBufferPlaybackEventListener {
public:
    virtual ~FrameBufferPlaybackEventListener() = default;
    virtual void onFrameBufferMoved(FrameBufferIterator* iterator) = 0;
};
