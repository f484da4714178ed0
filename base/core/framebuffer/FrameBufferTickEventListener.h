#pragma once

class FrameBufferIterator;

// Hears about frames being recorded into, or applied from, a frame buffer.
class FrameBufferTickEventListener {
public:
    virtual ~FrameBufferTickEventListener() = default;
    virtual void onFrameBufferTick(FrameBufferIterator* iterator) = 0;
};
