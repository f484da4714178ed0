/*
 * Records the state of registered objects frame by frame and writes it back for playback.
 * Registration gives an object an index within its kind, which addresses both the registry and
 * that kind's table in the frames, so unregistering empties a slot but does not remove it.
 * storeNextFrame() captures the objects into the frame after a position, and applyFrame() hands a
 * frame's values back to them. Frame 0 holds what was read at registration and is not applied.
 * clear() drops registrations and frames together and leaves one new frame.
 */
#include "base/core/FrameBuffer.h"

#include <cstddef>

namespace {

using Frame = FrameBufferFrame;

// Grows a table to the registry's size with the kind's default.
template <typename Entry>
void extend(std::vector<Entry>& table, std::size_t size)
{
    // Only grows: entries already there keep their values, and a longer table is left alone.
    if (table.size() < size)
        table.resize(size);
}

template <typename Object>
bool inRange(const std::vector<Object*>& registry, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < registry.size();
}

// Registration of the kinds other than transforms: frame 0 takes the
// object's value, the other frames the default.
template <typename Object, typename Value>
int registerObject(std::vector<Object*>& registry, FrameBuffer::Frames& frames, std::vector<Value> Frame::*table,
                   Object* object)
{
    // The new index is the registry's old size, so emptied slots are not reused: after three
    // registrations and an unregister of index 1, the next object gets 3.
    const int index = static_cast<int>(registry.size());
    registry.push_back(object);
    for (Frame& frame : frames) {
        extend(frame.*table, registry.size());
        (frame.*table)[static_cast<std::size_t>(index)] = Value();
    }
    // Starts as the default, which is what frame 0 receives when the object is null.
    Value live{};
    if (object)
        object->fillBufferedValue(live);
    if (!frames.empty())
        (frames.front().*table)[static_cast<std::size_t>(index)] = live;
    return index;
}

template <typename Object, typename Value>
void storeValues(const std::vector<Object*>& registry, Frame& frame, std::vector<Value> Frame::*table)
{
    extend(frame.*table, registry.size());
    for (std::size_t i = 0; i < registry.size(); ++i) {
        // An empty slot is passed over, so its entry keeps what it held before.
        if (registry[i])
            registry[i]->fillBufferedValue((frame.*table)[i]);
    }
}

template <typename Object, typename Value>
void applyValues(const std::vector<Object*>& registry, const Frame& frame, const std::vector<Value> Frame::*table)
{
    const std::vector<Value>& values = frame.*table;
    // Bounded by both sizes, so a table shorter than the registry is not read past its end.
    for (std::size_t i = 0; i < registry.size() && i < values.size(); ++i) {
        if (registry[i])
            registry[i]->applyBufferedValue(values[i]);
    }
}

// std::uint8_t tables hold the flags; the interface speaks bool.
struct FlagAdapter {
    HasBufferedBool* object;
    void fillBufferedValue(std::uint8_t& out) const
    {
        // Starts as false, so an object that writes nothing is recorded as 0 rather than keeping
        // the entry's earlier value.
        bool value = false;
        object->fillBufferedValue(value);
        out = value ? 1 : 0;
    }
    void applyBufferedValue(const std::uint8_t& value) const { object->applyBufferedValue(value != 0); }
};

template <typename Object>
Object* objectAt(const std::vector<Object*>& registry, int index)
{
    return inRange(registry, index) ? registry[static_cast<std::size_t>(index)] : nullptr;
}

template <typename Object>
void unregister(std::vector<Object*>& registry, int index)
{
    // Sets the slot to null instead of erasing it, since erasing would shift later objects onto
    // other objects' recorded values. An index out of range is ignored.
    if (inRange(registry, index))
        registry[static_cast<std::size_t>(index)] = nullptr;
}

} // namespace

// Both iterators need a frame to point at, so the list starts with one; clear() then replaces it
// and sets the remaining defaults.
FrameBuffer::FrameBuffer()
    : m_frames(1), m_recordIterator(this, m_frames.begin()), m_visibleIterator(this, m_frames.begin())
{
    clear();
}

FrameBuffer::~FrameBuffer()
{
    releaseTransforms();
}

// Only transforms registered with tellOnRelease are notified; the other kinds have no such call.
// If an object answers by calling unregisterBufferedTM(), its index is out of range in the emptied
// table and nothing happens.
void FrameBuffer::releaseTransforms()
{
    // Taken out first: an object that forgets its slot may unregister, and
    // must find nothing left to change.
    std::vector<HasBufferedTM*> registered;
    std::vector<bool> tell;
    registered.swap(m_transforms);
    tell.swap(m_tellOnRelease);
    for (std::size_t i = 0; i < registered.size(); ++i) {
        if (registered[i] && tell[i])
            registered[i]->forgetFrameBuffer(this);
    }
}

void FrameBuffer::clear()
{
    releaseTransforms();
    m_vectors.clear();
    m_flags.clear();
    m_values.clear();
    m_pairs.clear();
    m_reals.clear();
    m_frames.clear();
    // The iterators refer to frames that were just destroyed, so a new first frame has to exist
    // before they are reset.
    m_frames.emplace_back();
    m_recordIterator.resetToStart();
    m_visibleIterator.resetToStart();
    m_loopingEnabled = true;
    m_playbackStart = 1;
    m_playbackEnd = 1;
}

// The tell flag is stored under the same index as the object, and the two lists have to grow
// together. Frames already recorded get a default matrix, because the object's past is unknown;
// only frame 0 takes its present transform.
int FrameBuffer::registerBufferedTM(HasBufferedTM* object, bool tellOnRelease)
{
    const int index = static_cast<int>(m_transforms.size());
    m_transforms.push_back(object);
    m_tellOnRelease.push_back(tellOnRelease);
    for (Frame& frame : m_frames) {
        extend(frame.transforms, m_transforms.size());
        frame.transforms[static_cast<std::size_t>(index)].matrix = QX::Matrix4();
    }
    if (object)
        object->fillTM(m_frames.front().transforms[static_cast<std::size_t>(index)].matrix);
    return index;
}

int FrameBuffer::registerBufferedVector(HasBufferedVector* object)
{
    return registerObject(m_vectors, m_frames, &Frame::vectors, object);
}

// Repeats the steps of registerObject() by hand, because the object speaks bool while the table
// holds bytes and FlagAdapter has to convert between them.
int FrameBuffer::registerBufferedBool(HasBufferedBool* object)
{
    const int index = static_cast<int>(m_flags.size());
    m_flags.push_back(object);
    for (Frame& frame : m_frames) {
        extend(frame.flags, m_flags.size());
        frame.flags[static_cast<std::size_t>(index)] = 0;
    }
    if (object)
        FlagAdapter{object}.fillBufferedValue(m_frames.front().flags[static_cast<std::size_t>(index)]);
    return index;
}

int FrameBuffer::registerBufferedUnsignedInt(HasBufferedUnsignedInt* object)
{
    return registerObject(m_values, m_frames, &Frame::values, object);
}

int FrameBuffer::registerBufferedValuePtr(HasBufferedValuePtr* object)
{
    return registerObject(m_pairs, m_frames, &Frame::pairs, object);
}

int FrameBuffer::registerBufferedPReal(HasBufferedPReal* object)
{
    return registerObject(m_reals, m_frames, &Frame::reals, object);
}

void FrameBuffer::unregisterBufferedTM(int index)
{
    unregister(m_transforms, index);
}

void FrameBuffer::unregisterBufferedVector(int index)
{
    unregister(m_vectors, index);
}

void FrameBuffer::unregisterBufferedBool(int index)
{
    unregister(m_flags, index);
}

void FrameBuffer::unregisterBufferedUnsignedInt(int index)
{
    unregister(m_values, index);
}

void FrameBuffer::unregisterBufferedValuePtr(int index)
{
    unregister(m_pairs, index);
}

void FrameBuffer::unregisterBufferedPReal(int index)
{
    unregister(m_reals, index);
}

// Null stands both for an index out of range and for a slot that was unregistered or registered
// with null; the getters below answer alike.
HasBufferedTM* FrameBuffer::getBufferedTMObject(int index) const
{
    return objectAt(m_transforms, index);
}

HasBufferedVector* FrameBuffer::getBufferedVectorObject(int index) const
{
    return objectAt(m_vectors, index);
}

HasBufferedBool* FrameBuffer::getBufferedBoolObject(int index) const
{
    return objectAt(m_flags, index);
}

HasBufferedUnsignedInt* FrameBuffer::getBufferedUnsignedIntObject(int index) const
{
    return objectAt(m_values, index);
}

HasBufferedValuePtr* FrameBuffer::getBufferedValuePtrObject(int index) const
{
    return objectAt(m_pairs, index);
}

HasBufferedPReal* FrameBuffer::getBufferedPRealObject(int index) const
{
    return objectAt(m_reals, index);
}

// Writes the frame after the given position and moves the position onto it. From frame 4, an
// existing frame 5 is overwritten in place and the frames behind it stay; if 4 is the last, a
// frame 5 is added.
void FrameBuffer::storeNextFrame(FrameBufferIterator& position)
{
    Frames::iterator at = position.getPosition();
    int number = 0;
    Frames::iterator target;
    if (m_frames.empty()) {
        target = m_frames.emplace(m_frames.end());
    } else {
        // The number is read through the old position before a frame may be added.
        number = at->frameNumber + 1;
        target = std::next(at);
        if (target == m_frames.end())
            target = m_frames.emplace(m_frames.end());
    }
    Frame& frame = *target;
    frame.frameNumber = number;
    // A new frame has empty tables, and entries need to exist before objects can write into them.
    extend(frame.transforms, m_transforms.size());
    // Each object writes its transform into its entry: the capture may
    // differ from the transform the object keeps (a joint records its runtime
    // joint's while it simulates), and may leave the entry as it is.
    for (std::size_t i = 0; i < m_transforms.size(); ++i) {
        if (m_transforms[i])
            m_transforms[i]->fillTM(frame.transforms[i].matrix);
    }
    storeValues(m_vectors, frame, &Frame::vectors);
    extend(frame.flags, m_flags.size());
    for (std::size_t i = 0; i < m_flags.size(); ++i) {
        if (m_flags[i])
            FlagAdapter{m_flags[i]}.fillBufferedValue(frame.flags[i]);
    }
    storeValues(m_values, frame, &Frame::values);
    storeValues(m_pairs, frame, &Frame::pairs);
    storeValues(m_reals, frame, &Frame::reals);
    // Moved only after the capture, so the next call continues behind this frame.
    position = FrameBufferIterator(this, target);
}

void FrameBuffer::applyFrame(const FrameBufferIterator& position)
{
    // The first frame is left out, so going back to the start does not overwrite the objects'
    // present values with those from registration.
    if (position.isAtFirstFrame())
        return;
    const Frame& frame = *position.getPosition();
    for (std::size_t i = 0; i < m_transforms.size() && i < frame.transforms.size(); ++i) {
        // Assigned through the buffer the object offers, which need not be the transform that
        // fillTM() captured.
        if (m_transforms[i])
            m_transforms[i]->getTMToBuffer() = frame.transforms[i].matrix;
    }
    applyValues(m_vectors, frame, &Frame::vectors);
    for (std::size_t i = 0; i < m_flags.size() && i < frame.flags.size(); ++i) {
        if (m_flags[i])
            FlagAdapter{m_flags[i]}.applyBufferedValue(frame.flags[i]);
    }
    applyValues(m_values, frame, &Frame::values);
    applyValues(m_pairs, frame, &Frame::pairs);
    applyValues(m_reals, frame, &Frame::reals);
}

int FrameBuffer::getNumFrames() const
{
    // Taken from the last frame's number instead of counting: a last frame numbered 5 gives 6.
    return m_frames.empty() ? 0 : m_frames.back().frameNumber + 1;
}

void FrameBuffer::setFrameRate(float rate)
{
    // Zero, negative values and NaN fail the comparison and become 1, so the stored rate is above
    // zero. clear() does not reset it.
    m_frameRate = rate > 0.0f ? rate : 1.0f;
}

// Stores both ends as given, without comparing them with the recorded frames; clear() puts both
// back to 1.
void FrameBuffer::setPlaybackRange(int start, int end)
{
    m_playbackStart = start;
    m_playbackEnd = end;
}
