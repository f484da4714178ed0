#pragma once

#include "base/core/EventDispatcherWithArgs.h"
#include "base/core/FrameBufferFrame.h"
#include "base/core/FrameBufferPlaybackEventListener.h"
#include "base/core/FrameBufferTickEventListener.h"

#include <cstdint>
#include <list>

class FrameBuffer;

// A position in a frame buffer's list of frames. The first frame stands for
// the live scene: values read there come from the objects themselves. Every
// move sets the changed flag (its consumers clear it) and tells the playback
// listeners; recording and applying a frame tell the tick listeners.
class FrameBufferIterator {
public:
    using Frames = std::list<FrameBufferFrame>;
    using TickDispatcher =
        EventDispatcherWithArgs<FrameBufferIterator, FrameBufferTickEventListener,
                                &FrameBufferTickEventListener::onFrameBufferTick>;
    using PlaybackDispatcher =
        EventDispatcherWithArgs<FrameBufferIterator, FrameBufferPlaybackEventListener,
                                &FrameBufferPlaybackEventListener::onFrameBufferMoved>;

    // Without a start iterator: on the buffer's current position. With one:
    // on the frame of the same number (the first frame when there is none).
    explicit FrameBufferIterator(FrameBuffer* buffer, const FrameBufferIterator* start = nullptr);
    // On a given frame of the buffer's list.
    FrameBufferIterator(FrameBuffer* buffer, Frames::iterator position);
    // The position only; the copy starts without listeners.
    FrameBufferIterator(const FrameBufferIterator& other);
    // Takes the buffer and position and sets the changed flag; the listeners
    // stay and are not told.
    FrameBufferIterator& operator=(const FrameBufferIterator& other);

    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }
    FrameBuffer* getFrameBuffer() const { return m_buffer; }
    Frames::iterator getPosition() const { return m_position; }
    int getFrameNumber() const;
    bool isAtFirstFrame() const;
    bool isAtLastFrame() const;

    // Value i of a kind: on the first frame what live object i reports now,
    // elsewhere entry i of the frame's table. An index that names no object
    // or entry gives the kind's default.
    const QX::Matrix4& getBufferedTM(int index) const;
    QX::Vector3 getBufferedVector3(int index) const;
    bool getBufferedByte(int index) const;
    std::uint32_t getBufferedValue(int index) const;
    ExprParser::ValuePtr getBufferedPair(int index) const;
    float getBufferedReal(int index) const;
    // The writable transform entry i of the frame the iterator stands on
    // (the table grows with identities when needed); null for a negative
    // index.
    QX::Matrix4* getStoredTM(int index);

    void goToStart();
    bool goOneStepForwardUnbounded();
    bool goOneStepBack();
    void goToFrame(int frameNumber);
    void goToPlaybackStart();
    void goToPlaybackEnd();
    void goToLastFrame();
    bool stepForwardInRange();
    bool stepBackInRange();
    bool goToStartAndStep();

    // Stores the live state as the frame after this position and moves
    // onto it.
    void recordFrame();
    // Writes the frame at this position into the live objects.
    void applyFrame();

    void addTickListener(FrameBufferTickEventListener* listener);
    void removeTickListener(FrameBufferTickEventListener* listener);
    void addPlaybackListener(FrameBufferPlaybackEventListener* listener);
    void removePlaybackListener(FrameBufferPlaybackEventListener* listener);

    int getNumFrames() const;
    float getFrameRate() const;
    void setFrameRate(float rate);
    float getFramePeriod() const;

    // Drops every listener and stands on the first frame; nobody is told.
    void resetToStart();

private:
    Frames& frames() const;
    void moved();

    bool m_changed = true;
    FrameBuffer* m_buffer;
    Frames::iterator m_position;
    TickDispatcher m_tickDispatcher;
    PlaybackDispatcher m_playbackDispatcher;
};
