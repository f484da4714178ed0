#pragma once

#include "base/core/FrameBufferIterator.h"
#include "base/core/HasBufferedBool.h"
#include "base/core/HasBufferedPReal.h"
#include "base/core/HasBufferedTM.h"
#include "base/core/HasBufferedUnsignedInt.h"
#include "base/core/HasBufferedValuePtr.h"
#include "base/core/HasBufferedVector.h"

#include <vector>

// The simulated frames of a run, so they can be played back and edited
// without simulating again. It does not know what it records: objects
// register under a kind of value and get an index; recording a frame asks
// every registered object for its value, applying one hands the values back.
// The first frame (number 0) stands for the live scene.
class FrameBuffer {
public:
    using Frame = FrameBufferFrame;
    using Frames = FrameBufferIterator::Frames;

    // Frame 0 only, both iterators on it, range 1 to 1, looping on, rate 1.
    FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;
    // Tells the transforms still registered that asked for it to forget
    // their slots.
    ~FrameBuffer();

    // Forgets every registration and frame and starts again from frame 0;
    // the transforms still registered that asked for it forget their slots.
    void clear();

    // Appends the object to the kind's registry and returns its index. Frame
    // 0's entry takes the object's current value; every other frame gets the
    // kind's default until it is recorded again. A transform registered with
    // tellOnRelease must unregister before it goes; in return it hears
    // (HasBufferedTM::forgetFrameBuffer) when the buffer is cleared or goes
    // first.
    int registerBufferedTM(HasBufferedTM* object, bool tellOnRelease = false);
    int registerBufferedVector(HasBufferedVector* object);
    int registerBufferedBool(HasBufferedBool* object);
    int registerBufferedUnsignedInt(HasBufferedUnsignedInt* object);
    int registerBufferedValuePtr(HasBufferedValuePtr* object);
    int registerBufferedPReal(HasBufferedPReal* object);
    // The entry stays, empty, so that indices are never reused; indices
    // outside the registry are ignored.
    void unregisterBufferedTM(int index);
    void unregisterBufferedVector(int index);
    void unregisterBufferedBool(int index);
    void unregisterBufferedUnsignedInt(int index);
    void unregisterBufferedValuePtr(int index);
    void unregisterBufferedPReal(int index);

    HasBufferedTM* getBufferedTMObject(int index) const;
    HasBufferedVector* getBufferedVectorObject(int index) const;
    HasBufferedBool* getBufferedBoolObject(int index) const;
    HasBufferedUnsignedInt* getBufferedUnsignedIntObject(int index) const;
    HasBufferedValuePtr* getBufferedValuePtrObject(int index) const;
    HasBufferedPReal* getBufferedPRealObject(int index) const;

    // Stores the live state as the frame after the position, reusing the
    // next frame (renumbered) or appending one, and moves the position onto
    // it. Transforms are captured through HasBufferedTM::fillTM into the
    // frame's entries. Frames further on stay until they are overwritten.
    void storeNextFrame(FrameBufferIterator& position);
    // Hands the values of the frame at the position back to the live
    // objects. On the live frame there is nothing to hand back.
    void applyFrame(const FrameBufferIterator& position);

    Frames& getFrames() { return m_frames; }
    // The last frame's number + 1.
    int getNumFrames() const;

    float getFrameRate() const { return m_frameRate; }
    // A rate of 0 or less becomes 1.
    void setFrameRate(float rate);
    int getPlaybackStart() const { return m_playbackStart; }
    int getPlaybackEnd() const { return m_playbackEnd; }
    void setPlaybackRange(int start, int end);
    bool isLoopingEnabled() const { return m_loopingEnabled; }
    void setLoopingEnabled(bool on) { m_loopingEnabled = on; }

    // The record iterator is the buffer's current position: the frame last
    // written. The visible iterator is the frame on screen.
    FrameBufferIterator& getRecordIterator() { return m_recordIterator; }
    FrameBufferIterator& getVisibleIterator() { return m_visibleIterator; }

private:
    void releaseTransforms();

    std::vector<HasBufferedTM*> m_transforms;
    // Per transform slot: registered with tellOnRelease.
    std::vector<bool> m_tellOnRelease;
    std::vector<HasBufferedVector*> m_vectors;
    std::vector<HasBufferedBool*> m_flags;
    std::vector<HasBufferedUnsignedInt*> m_values;
    std::vector<HasBufferedValuePtr*> m_pairs;
    std::vector<HasBufferedPReal*> m_reals;
    Frames m_frames;
    FrameBufferIterator m_recordIterator;
    FrameBufferIterator m_visibleIterator;
    bool m_loopingEnabled = true;
    int m_playbackStart = 1;
    int m_playbackEnd = 1;
    float m_frameRate = 1.0f;
};
