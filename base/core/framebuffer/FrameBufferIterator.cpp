/*
 * A cursor over a buffer's list of frames, used to read recorded values, move through the run and
 * drive recording. Reads branch on the position: on the first frame the registered objects are
 * asked for their values, on later frames the frame's tables answer, with a default where there is
 * no entry. Stepping and jumping end in moved(), which tells the playback listeners; recording,
 * re-recording and applying go through the buffer and tell the tick listeners. Registrations and
 * frame rate belong to the buffer and are only forwarded, so iterators on one buffer share them.
 */
#include "base/core/framebuffer/FrameBufferIterator.h"

#include "base/core/framebuffer/FrameBuffer.h"

#include <cstddef>
#include <iterator>

namespace {

// Null for a negative index or one past the table's end: with 3 entries, index 3 gives null.
// Tables may be shorter than their registry, so callers set a default first and copy the entry
// over it at once.
template <typename Entry>
const Entry* entryAt(const std::vector<Entry>& table, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < table.size() ? &table[static_cast<std::size_t>(index)]
                                                                          : nullptr;
}

} // namespace

// Without a start it stands where the record iterator stands. With one, only the start's frame
// number is used and looked up again in this buffer's list, so the start may belong to another
// buffer; if this list is shorter, the last frame is taken.
FrameBufferIterator::FrameBufferIterator(FrameBuffer* buffer, const FrameBufferIterator* start)
    : m_buffer(buffer)
{
    if (!start) {
        m_position = buffer->getRecordIterator().getPosition();
        return;
    }
    m_position = frames().begin();
    if (!frames().empty() && start->getFrameNumber() != 0)
        goToFrame(start->getFrameNumber());
    m_changed = true;
}

// Stores its arguments without asking the buffer anything, so it doesn't need the record iterator
// to be set up yet.
FrameBufferIterator::FrameBufferIterator(FrameBuffer* buffer, Frames::iterator position)
    : m_buffer(buffer), m_position(position)
{
}

// The dispatchers are left out, so a copy starts without listeners, while the changed flag is
// carried over.
FrameBufferIterator::FrameBufferIterator(const FrameBufferIterator& other)
    : m_changed(other.m_changed), m_buffer(other.m_buffer), m_position(other.m_position)
{
}

// This iterator's own listeners stay registered and aren't told of the new position; only the
// changed flag shows it.
FrameBufferIterator& FrameBufferIterator::operator=(const FrameBufferIterator& other)
{
    m_buffer = other.m_buffer;
    m_position = other.m_position;
    m_changed = true;
    return *this;
}

FrameBufferIterator::Frames& FrameBufferIterator::frames() const
{
    return m_buffer->getFrames();
}

// 0 stands for both the live frame and a position past the end, which has no frame to ask.
int FrameBufferIterator::getFrameNumber() const
{
    return m_position == frames().end() ? 0 : m_position->frameNumber;
}

// Compares positions, not numbers. In an empty list begin() equals end(), so this is true there
// too and the getters ask the objects instead of dereferencing end().
bool FrameBufferIterator::isOnLiveFrame() const
{
    return m_position == frames().begin();
}

// The end position counts as last and is tested first, so std::next is never applied to it and
// callers may step forward whenever this is false.
bool FrameBufferIterator::isAtLastFrame() const
{
    return m_position == frames().end() || std::next(m_position) == frames().end();
}

// Returns a reference, not a copy: on the live frame it is whatever the object hands out, so it
// can follow the object's later changes.
const QX::Matrix4& FrameBufferIterator::getBufferedTM(int index) const
{
    if (isOnLiveFrame()) {
        HasBufferedTM* object = m_buffer->getBufferedTMObject(index);
        return object ? object->getTMToBufferConst() : QX::Matrix4::identity();
    }
    const FrameTransformTable& table = m_position->transforms;
    return index >= 0 && static_cast<std::size_t>(index) < table.size() ? table.read(static_cast<std::size_t>(index))
                                                                        : QX::Matrix4::identity();
}

QX::Vector3 FrameBufferIterator::getBufferedVector3(int index) const
{
    QX::Vector3 value(0.0f, 0.0f, 0.0f);
    if (isOnLiveFrame()) {
        if (HasBufferedVector* object = m_buffer->getBufferedVectorObject(index))
            object->fillBufferedValue(value);
    } else if (const QX::Vector3* entry = entryAt(m_position->vectors, index)) {
        value = *entry;
    }
    return value;
}

bool FrameBufferIterator::getBufferedBool(int index) const
{
    bool value = false;
    if (isOnLiveFrame()) {
        if (HasBufferedBool* object = m_buffer->getBufferedBoolObject(index))
            object->fillBufferedValue(value);
    } else if (const std::uint8_t* entry = entryAt(m_position->flags, index)) {
        value = *entry != 0;
    }
    return value;
}

float FrameBufferIterator::getBufferedReal(int index) const
{
    float value = 0.0f;
    if (isOnLiveFrame()) {
        if (HasBufferedPReal* object = m_buffer->getBufferedPRealObject(index))
            object->fillBufferedValue(value);
    } else if (const float* entry = entryAt(m_position->reals, index)) {
        value = *entry;
    }
    return value;
}

std::uint32_t FrameBufferIterator::getBufferedUnsignedInt(int index) const
{
    std::uint32_t value = 0;
    if (isOnLiveFrame()) {
        if (HasBufferedUnsignedInt* object = m_buffer->getBufferedUnsignedIntObject(index))
            object->fillBufferedValue(value);
    } else if (const std::uint32_t* entry = entryAt(m_position->unsignedInts, index)) {
        value = *entry;
    }
    return value;
}

ExprParser::ValuePtr FrameBufferIterator::getBufferedValuePtr(int index) const
{
    ExprParser::ValuePtr value;
    if (isOnLiveFrame()) {
        if (HasBufferedValuePtr* object = m_buffer->getBufferedValuePtrObject(index))
            object->fillBufferedValue(value);
    } else if (const ExprParser::ValuePtr* entry = entryAt(m_position->valuePtrs, index)) {
        value = *entry;
    }
    return value;
}

// Grows the table to reach the index: with 2 entries, index 5 resizes it to 6. The index isn't
// checked against the registry. On frame 0 this is the stored table, not the live objects
// getBufferedTM asks.
FrameTransformTable* FrameBufferIterator::tableHolding(int index)
{
    if (index < 0 || m_position == frames().end())
        return nullptr;
    FrameTransformTable& table = m_position->transforms;
    if (table.size() <= static_cast<std::size_t>(index))
        table.resize(static_cast<std::size_t>(index) + 1);
    return &table;
}

// Uses write() because entries may be shared with neighbouring frames; to look only, use
// getStoredTMToRead.
QX::Matrix4* FrameBufferIterator::getStoredTM(int index)
{
    FrameTransformTable* table = tableHolding(index);
    return table ? &table->write(static_cast<std::size_t>(index)) : nullptr;
}

// Leaves the entry as it is, but may still lengthen the table.
const QX::Matrix4* FrameBufferIterator::getStoredTMToRead(int index)
{
    FrameTransformTable* table = tableHolding(index);
    return table ? &table->read(static_cast<std::size_t>(index)) : nullptr;
}

// The flag is set before the listeners run, so they already find it raised.
void FrameBufferIterator::moved()
{
    m_changed = true;
    m_playbackDispatcher.fire(this, 0);
}

void FrameBufferIterator::goToStart()
{
    m_position = frames().begin();
    moved();
}

// Ignores the playback range; only the last frame stops it, and then no listener is told.
bool FrameBufferIterator::goOneStepForwardUnbounded()
{
    if (isAtLastFrame())
        return false;
    ++m_position;
    moved();
    return true;
}

bool FrameBufferIterator::goOneStepBack()
{
    // Stepping back never reaches the live frame; only jumps do.
    if (getFrameNumber() <= FrameBuffer::kFirstRecordedFrame || isOnLiveFrame())
        return false;
    --m_position;
    moved();
    return true;
}

// Walks from the current position, relying on frame numbers rising along the list, and stops at
// either end: with frames 0 to 5, asking for 9 lands on 5 and asking for -3 lands on 0. Listeners
// are told even when the position didn't change.
void FrameBufferIterator::goToFrame(int frameNumber)
{
    if (!frames().empty()) {
        // The end position has no number to compare, so the walk starts from the first frame.
        if (m_position == frames().end())
            m_position = frames().begin();
        if (frameNumber <= m_position->frameNumber) {
            while (!isOnLiveFrame() && m_position->frameNumber > frameNumber)
                --m_position;
        } else {
            while (!isAtLastFrame() && m_position->frameNumber < frameNumber)
                ++m_position;
        }
    }
    moved();
}

void FrameBufferIterator::goToPlaybackStart()
{
    goToFrame(m_buffer->getPlaybackStart());
}

void FrameBufferIterator::goToPlaybackEnd()
{
    goToFrame(m_buffer->getPlaybackEnd());
}

void FrameBufferIterator::goToLastFrame()
{
    if (!frames().empty())
        goToFrame(frames().back().frameNumber);
}

// Wraps at the playback end or the last frame, whichever comes first: with range 1 to 10 but
// frames only up to 7, the step after 7 goes to 1. Without looping it returns false there and
// stays. A position before the range steps on normally instead of jumping to its start.
bool FrameBufferIterator::stepForwardInPlaybackRange()
{
    if (!isAtLastFrame() && getFrameNumber() < m_buffer->getPlaybackEnd()) {
        ++m_position;
        moved();
        return true;
    }
    if (m_buffer->isLoopingEnabled()) {
        goToFrame(m_buffer->getPlaybackStart());
        return true;
    }
    return false;
}

// With range 3 to 8 and looping, stepping back from 3 goes to 8, or to the last frame if that
// comes sooner. The live frame wraps as well.
bool FrameBufferIterator::stepBackwardInPlaybackRange()
{
    if (!isOnLiveFrame() && getFrameNumber() > m_buffer->getPlaybackStart()) {
        --m_position;
        moved();
        return true;
    }
    if (m_buffer->isLoopingEnabled()) {
        goToFrame(m_buffer->getPlaybackEnd());
        return true;
    }
    return false;
}

// Playback listeners hear both moves, the one to the live frame included. False when no frame
// follows it; the position then stays on the first frame.
bool FrameBufferIterator::goToStartAndStep()
{
    goToStart();
    return goOneStepForwardUnbounded();
}

// The buffer fills the next frame and moves this iterator onto it before the tick listeners run,
// so they can read the new values.
void FrameBufferIterator::recordNextFrame()
{
    m_buffer->writeNextFrame(*this);
    m_changed = true;
    m_tickDispatcher.fire(this, 0);
}

// With frames up to 5, a call on 4 replays frame 5 and tells playback listeners, while a call on 5
// records frame 6 and tells tick listeners.
void FrameBufferIterator::advanceOrAppend()
{
    if (isAtLastFrame())
        recordNextFrame();
    else
        goOneStepForwardUnbounded();
}

// The position stays, but the transforms under it are new, so the flag is raised as after a move.
void FrameBufferIterator::rerecordTransforms()
{
    m_buffer->storeTMs(*this);
    m_changed = true;
    m_tickDispatcher.fire(this, 0);
}

void FrameBufferIterator::applyFrame()
{
    m_buffer->applyFrame(*this);
    m_changed = true;
    m_tickDispatcher.fire(this, 0);
}

int FrameBufferIterator::registerTM(HasBufferedTM* object, bool tellOnRelease)
{
    return m_buffer->registerTM(object, tellOnRelease);
}

int FrameBufferIterator::registerVector(HasBufferedVector* object)
{
    return m_buffer->registerVector(object);
}

int FrameBufferIterator::registerPReal(HasBufferedPReal* object)
{
    return m_buffer->registerPReal(object);
}

int FrameBufferIterator::registerUnsignedInt(HasBufferedUnsignedInt* object)
{
    return m_buffer->registerUnsignedInt(object);
}

int FrameBufferIterator::registerBool(HasBufferedBool* object)
{
    return m_buffer->registerBool(object);
}

int FrameBufferIterator::registerValuePtr(HasBufferedValuePtr* object)
{
    return m_buffer->registerValuePtr(object);
}

void FrameBufferIterator::unregisterTM(int index)
{
    m_buffer->unregisterTM(index);
}

void FrameBufferIterator::unregisterVector(int index)
{
    m_buffer->unregisterVector(index);
}

void FrameBufferIterator::unregisterPReal(int index)
{
    m_buffer->unregisterPReal(index);
}

void FrameBufferIterator::unregisterUnsignedInt(int index)
{
    m_buffer->unregisterUnsignedInt(index);
}

void FrameBufferIterator::unregisterBool(int index)
{
    m_buffer->unregisterBool(index);
}

void FrameBufferIterator::unregisterValuePtr(int index)
{
    m_buffer->unregisterValuePtr(index);
}

QX::Matrix4* FrameBufferIterator::getFirstRecordedTM(int index)
{
    return m_buffer->getFirstRecordedTM(index);
}

void FrameBufferIterator::addTickListener(FrameBufferTickEventListener* listener)
{
    m_tickDispatcher.addListener(listener);
}

void FrameBufferIterator::removeTickListener(FrameBufferTickEventListener* listener)
{
    m_tickDispatcher.removeListener(listener);
}

void FrameBufferIterator::addPlaybackListener(FrameBufferPlaybackEventListener* listener)
{
    m_playbackDispatcher.addListener(listener);
}

void FrameBufferIterator::removePlaybackListener(FrameBufferPlaybackEventListener* listener)
{
    m_playbackDispatcher.removeListener(listener);
}

int FrameBufferIterator::getNumFrames() const
{
    return m_buffer->getNumFrames();
}

float FrameBufferIterator::getFrameRate() const
{
    return m_buffer->getFrameRate();
}

void FrameBufferIterator::setFrameRate(float rate)
{
    m_buffer->setFrameRate(rate);
}

// Seconds per frame if the rate is per second: a rate of 25 gives 0.04. The buffer turns rates of
// 0 or less into 1, which keeps the divisor positive.
float FrameBufferIterator::getFramePeriod() const
{
    return 1.0f / m_buffer->getFrameRate();
}

// Listeners are dropped before the position changes, so unlike goToStart nobody hears of it;
// whoever still wants events must register again.
void FrameBufferIterator::resetToStart()
{
    m_tickDispatcher.removeAllListeners();
    m_playbackDispatcher.removeAllListeners();
    m_position = frames().begin();
    m_changed = true;
}
