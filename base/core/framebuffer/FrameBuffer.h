#pragma once

#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/framebuffer/HasBufferedBool.h"
#include "base/core/framebuffer/HasBufferedPReal.h"
#include "base/core/framebuffer/HasBufferedTM.h"
#include "base/core/framebuffer/HasBufferedUnsignedInt.h"
#include "base/core/framebuffer/HasBufferedValuePtr.h"
#include "base/core/framebuffer/HasBufferedVector.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The simulated frames of a run, so they can be played back and edited
// without simulating again. It does not know what it records: objects
// register under a kind of value and get an index; recording a frame asks
// every registered object for its value, applying one hands the values back.
// The first frame (number 0) stands for the live scene: reading it asks the
// objects themselves, whatever its tables hold. Showing a recorded frame
// hands its transforms to the objects, so the transforms they held before
// are kept until the live frame is wanted again.
class FrameBuffer {
public:
    using Frame = FrameBufferFrame;
    using Frames = FrameBufferIterator::Frames;

    // Frame numbers: the live scene, and the first frame a run records.
    static constexpr int kLiveFrame = 0;
    static constexpr int kFirstRecordedFrame = 1;

    // Frame 0 only, both iterators on it, range 1 to 1, looping on, rate 1.
    FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;
    // Tells the transforms still registered that asked for it to forget
    // their slots.
    ~FrameBuffer();

    // Forgets every registration, frame and iterator listener and starts
    // again from frame 0 with range 1 to 1 and looping on; the transforms
    // still registered that asked for it forget their slots. The frames'
    // storage goes to a bounded pool of the process, as it does when a
    // buffer goes, for the frames any buffer records next.
    void clear();

    // Appends the object to the kind's registry and returns its index.
    // While the record iterator is on frame 0 no table is touched; once
    // frames exist, the object is asked once for its value and every frame,
    // frame 0 included, takes it. A transform registered with tellOnRelease
    // must unregister before it goes; in return it hears
    // (HasBufferedTM::forgetFrameBuffer) when the buffer is cleared or goes
    // first.
    int registerTM(HasBufferedTM* object, bool tellOnRelease = false);
    int registerVector(HasBufferedVector* object);
    int registerPReal(HasBufferedPReal* object);
    int registerUnsignedInt(HasBufferedUnsignedInt* object);
    int registerBool(HasBufferedBool* object);
    int registerValuePtr(HasBufferedValuePtr* object);
    // The entry stays, empty, so that indices are never reused; indices
    // outside the registry are ignored.
    void unregisterTM(int index);
    void unregisterVector(int index);
    void unregisterPReal(int index);
    void unregisterUnsignedInt(int index);
    // Every frame's unsigned value at `from` copied to `to` (a frame whose
    // table is too short for `from` gives the kind's default): a newcomer
    // takes over what was recorded for an object it replaces.
    void copyUnsignedIntEntries(int from, int to);
    void unregisterBool(int index);
    void unregisterValuePtr(int index);

    // The object registered at the index; null when it left or never was.
    HasBufferedTM* getBufferedTMObject(int index) const;
    HasBufferedVector* getBufferedVectorObject(int index) const;
    HasBufferedPReal* getBufferedPRealObject(int index) const;
    HasBufferedUnsignedInt* getBufferedUnsignedIntObject(int index) const;
    HasBufferedBool* getBufferedBoolObject(int index) const;
    HasBufferedValuePtr* getBufferedValuePtrObject(int index) const;
    // Transform indices handed out so far (those given up included).
    int getTMCount() const { return static_cast<int>(m_transforms.size()); }
    // Distinct transforms the frames hold, the shared identity included: a
    // transform that stands still from one frame to the next is held once.
    std::size_t countTransformEntries() const;

    // Fills the frame after the position (storeFrame), appending one when
    // the position stands on the last and numbering it one above, then
    // moves the position onto it. Frames further on stay until they are
    // overwritten or cut off. Transforms that repeat are copied rather than
    // asked for, when the repeat gate opens on the position.
    void writeNextFrame(FrameBufferIterator& position);

    // Repeated transforms. An object whose fill reads nothing but its entry
    // in the frame being continued from, and which wrote back the very bytes
    // it read, would write them again for as long as that entry holds them.
    // Recording a crowd, most transforms are in that state at most frames (a
    // body part placed on its joint): copying their entries from one table
    // spares fetching every such object to hear the same answer. An object
    // takes part by offering during its fill (offerRepeatedFill), and
    // withdraws (askFillAgain) whenever anything else its fill reads
    // changes. Where objects read is the scene's business: its gate says
    // whether a frame recorded after a given one is filled from what the
    // objects read there; without a gate nothing repeats.
    using RepeatGate = bool (*)(const FrameBufferIterator& from);
    static void setRepeatGate(RepeatGate gate);
    static bool repeatGateOpens(const FrameBufferIterator& from);
    void offerRepeatedFill() { m_repeatingTMs.offered = true; }
    // Indices outside the registry are ignored.
    void askFillAgain(int index);
    // Fills the frame at the position with every registered object's
    // current value. On frame 0 no table is touched: each transform object
    // writes its current transform into its own stored one.
    void storeFrame(FrameBufferIterator& position);
    // storeFrame for the transforms only.
    void storeTMs(FrameBufferIterator& position);
    // While writeNextFrame fills a new frame from the position before it:
    // the new frame's number, whose time the scene's clock then reads (a
    // keyed channel fills the frame with its value there); kLiveFrame
    // otherwise.
    int getFillingFrameNumber() const { return m_fillingFrame; }
    // Hands the values of the frame at the position back to the live
    // objects; the first time, the transforms they hold are kept first. On
    // the live frame the kept transforms are put back (restoreLiveTMs).
    void applyFrame(const FrameBufferIterator& position);
    // Puts the transforms the objects held before a recorded frame was first
    // handed to them back into them, so that they are the live frame again
    // (the scene as the user left it, not the frame shown); nothing is kept
    // afterwards. False when nothing was kept.
    bool restoreLiveTMs();
    // The transform kept for the index while a recorded frame is shown in
    // the objects; null when none is kept. Writing it changes what
    // restoreLiveTMs puts back.
    QX::Matrix4* getKeptLiveTM(int index);

    Frames& getFrames() { return m_frames; }
    // The last frame's number + 1.
    int getNumFrames() const;

    // Moves the record iterator towards the frame number without telling
    // any listener, stopping at frame 0 or the last frame; with syncVisible
    // the visible iterator follows.
    void seekFrame(int frameNumber, bool syncVisible);
    // Drops every frame after the record iterator's; the visible iterator
    // then stands with the record iterator. The dropped frames' storage is
    // kept for the frames recorded next.
    void truncateToCursor();
    // Keeps frames 0 and 1, both iterators on frame 1.
    void truncateToFirstFrame();
    // One iterator takes the other's position; listeners stay and are not
    // told.
    void copyRecordCursorToPlayCursor();
    void copyPlayCursorToRecordCursor();

    // Transform index of frame 1; null when there is no frame 1 or no
    // such entry.
    QX::Matrix4* getFirstRecordedTM(int index);
    // Keeps frame 1's transforms as they stand, until frame 1 is written
    // again or goes: a run records it after its first steps, and an edit
    // made there afterwards can then be told from what the run left.
    void keepFirstRecordedTMs();
    // Whether frame 1's transform at the index still holds, to the bit,
    // what keepFirstRecordedTMs kept; false when nothing was kept for it.
    bool isFirstRecordedTMAsKept(int index) const;

    float getFrameRate() const { return m_frameRate; }
    // A rate of 0 or less becomes 1.
    void setFrameRate(float rate);
    int getPlaybackStart() const { return m_playbackStart; }
    int getPlaybackEnd() const { return m_playbackEnd; }
    // Frame numbers; a start of 0 becomes 1, as frame 0 is the live scene.
    void setPlaybackStart(int frameNumber);
    void setPlaybackEnd(int frameNumber);
    void setPlaybackRange(int start, int end);
    bool isLoopingEnabled() const { return m_loopingEnabled; }
    void setLoopingEnabled(bool on) { m_loopingEnabled = on; }

    // The record iterator is the buffer's current position: the frame last
    // written. The visible iterator is the frame on screen.
    FrameBufferIterator& getRecordIterator() { return m_recordIterator; }
    FrameBufferIterator& getVisibleIterator() { return m_visibleIterator; }

private:
    // Per transform slot, whether it repeats and the entry it repeats; the
    // flag an object raises during its fill.
    struct RepeatingTMs {
        // After a fill: the slot repeats when its object offered and wrote
        // the bytes it read (`read` null: the frame continued from has no
        // entry there); otherwise it is asked again.
        void endFill(std::size_t slot, const QX::Matrix4& written, const QX::Matrix4* read);
        // The entry to write without asking, given what the frame continued
        // from holds at the slot; null when the object is asked.
        const QX::Matrix4* repeatFor(std::size_t slot, const QX::Matrix4& read) const;
        void askAgain(std::size_t slot);
        void clear();

        std::vector<std::uint8_t> repeats;
        std::vector<Frame::StoredTM> entries;
        bool offered = false;
    };

    void releaseTransforms();
    void storeTransforms(FrameBufferIterator& position);
    // The transforms of a new frame continuing from `from`, repeating
    // entries where they repeat.
    void storeTransformsAfter(Frame& target, const Frame& from);
    // Every kind but the transforms.
    void storeOtherKinds(Frame& frame);
    void keepLiveTMs();
    // A new last frame, empty, made of a kept frame's storage when there
    // is one.
    Frames::iterator appendFrame();

    // Where every frame's transform entries are kept, shared between frames
    // that hold the same bytes.
    std::shared_ptr<SharedTransformStore> m_store;
    std::vector<HasBufferedTM*> m_transforms;
    // Per transform slot: registered with tellOnRelease.
    std::vector<bool> m_tellOnRelease;
    RepeatingTMs m_repeatingTMs;
    // Per transform slot: the object's own transform before the first
    // recorded frame was handed to it; kept only while m_liveTMsKept.
    std::vector<QX::Matrix4> m_liveTMs;
    bool m_liveTMsKept = false;
    // Frame 1's transforms as keepFirstRecordedTMs found them.
    std::vector<QX::Matrix4> m_firstRecordedTMs;
    std::vector<HasBufferedVector*> m_vectors;
    std::vector<HasBufferedPReal*> m_reals;
    std::vector<HasBufferedUnsignedInt*> m_unsignedInts;
    std::vector<HasBufferedBool*> m_bools;
    std::vector<HasBufferedValuePtr*> m_valuePtrs;
    Frames m_frames;
    // Frames cut off, kept with their tables' storage: a run recorded again
    // after a rewind (every evolution task, every batch job) then writes into
    // storage it already has instead of allocating and faulting in a frame's
    // tables every tick.
    Frames m_spareFrames;
    FrameBufferIterator m_recordIterator;
    FrameBufferIterator m_visibleIterator;
    bool m_loopingEnabled = true;
    int m_fillingFrame = kLiveFrame;
    int m_playbackStart = kFirstRecordedFrame;
    int m_playbackEnd = kFirstRecordedFrame;
    float m_frameRate = 1.0f;
};
