#pragma once

#include "base/core/commands/EventDispatcherWithArgs.h"
#include "base/core/framebuffer/FrameBufferFrame.h"
#include "base/core/framebuffer/FrameBufferPlaybackEventListener.h"
#include "base/core/framebuffer/FrameBufferTickEventListener.h"

#include <cstdint>
#include <list>

class FrameBuffer;
class HasBufferedBool;
class HasBufferedPReal;
class HasBufferedTM;
class HasBufferedUnsignedInt;
class HasBufferedValuePtr;
class HasBufferedVector;

// A position in a frame buffer's list of frames. The first frame stands for
// the live scene: values read there come from the objects themselves. Every
// move sets the changed flag (its consumers clear it) and tells the playback
// listeners; recording and applying a frame tell the tick listeners.
// Objects that keep values in the buffer need only an iterator: it forwards
// their registrations.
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
    // The position only; the copy starts without listeners, so a copy
    // never calls listeners that unregister from the original alone.
    FrameBufferIterator(const FrameBufferIterator& other);
    // Takes the buffer and position and sets the changed flag; the listeners
    // stay and are not told.
    FrameBufferIterator& operator=(const FrameBufferIterator& other);

    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }
    FrameBuffer* getFrameBuffer() const { return m_buffer; }
    Frames::iterator getPosition() const { return m_position; }
    int getFrameNumber() const;
    // On frame 0, the live scene.
    bool isOnLiveFrame() const;
    bool isAtLastFrame() const;

    // Value i of a kind: on the first frame what live object i reports now,
    // elsewhere entry i of the frame's table. An index that names no object
    // or entry gives the kind's default.
    const QX::Matrix4& getBufferedTM(int index) const;
    QX::Vector3 getBufferedVector3(int index) const;
    float getBufferedReal(int index) const;
    bool getBufferedBool(int index) const;
    std::uint32_t getBufferedUnsignedInt(int index) const;
    ExprParser::ValuePtr getBufferedValuePtr(int index) const;
    // The writable transform entry i of the frame the iterator stands on
    // (the table grows with identities when needed); null for a negative
    // index. An entry the frame shares with others is made its own first,
    // so only this frame changes.
    QX::Matrix4* getStoredTM(int index);
    // Entry i as getStoredTM finds it, to read: a shared entry stays shared.
    // It holds the frame's value until that frame's entry is written.
    const QX::Matrix4* getStoredTMToRead(int index);

    void goToStart();
    bool goOneStepForwardUnbounded();
    bool goOneStepBack();
    void goToFrame(int frameNumber);
    void goToPlaybackStart();
    void goToPlaybackEnd();
    void goToLastFrame();
    // One frame on inside the buffer's playback range; at its edge (or the
    // buffer's) back to the other end when looping, else false and no move.
    bool stepForwardInPlaybackRange();
    bool stepBackwardInPlaybackRange();
    bool goToStartAndStep();

    // Stores the live state as the frame after this position and moves
    // onto it.
    void recordNextFrame();
    // One frame on; on the last frame a new one is recorded first, so an
    // import can walk past the end of what the buffer holds.
    void advanceOrAppend();
    // Stores the live transforms again into the frame at this position.
    void rerecordTransforms();
    // Writes the frame at this position into the live objects.
    void applyFrame();

    // The buffer's registrations.
    int registerTM(HasBufferedTM* object, bool tellOnRelease = false);
    int registerVector(HasBufferedVector* object);
    int registerPReal(HasBufferedPReal* object);
    int registerUnsignedInt(HasBufferedUnsignedInt* object);
    int registerBool(HasBufferedBool* object);
    int registerValuePtr(HasBufferedValuePtr* object);
    void unregisterTM(int index);
    void unregisterVector(int index);
    void unregisterPReal(int index);
    void unregisterUnsignedInt(int index);
    void unregisterBool(int index);
    void unregisterValuePtr(int index);
    QX::Matrix4* getFirstRecordedTM(int index);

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
    // The transform table of the frame the iterator stands on, grown to hold
    // the index; null for a negative index.
    FrameTransformTable* tableHolding(int index);
    void moved();

    bool m_changed = true;
    FrameBuffer* m_buffer;
    Frames::iterator m_position;
    TickDispatcher m_tickDispatcher;
    PlaybackDispatcher m_playbackDispatcher;
};
