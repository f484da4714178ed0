#include "base/core/framebuffer/FrameBuffer.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <mutex>
#include <utility>

namespace {

// The number of the frame being filled, for as long as it is filled.
class FrameBufferFillingScope {
public:
    FrameBufferFillingScope(int& filling, int number) : m_filling(filling), m_before(filling) { filling = number; }
    ~FrameBufferFillingScope() { m_filling = m_before; }
    FrameBufferFillingScope(const FrameBufferFillingScope&) = delete;
    FrameBufferFillingScope& operator=(const FrameBufferFillingScope&) = delete;

private:
    int& m_filling;
    int m_before;
};

using Frame = FrameBufferFrame;

// How each kind's object hands its current value over and takes a stored
// one back. Flags are kept as one byte; the interface speaks bool.
void fillValue(HasBufferedBool* object, std::uint8_t& out)
{
    bool value = false;
    object->fillBufferedValue(value);
    out = value ? 1 : 0;
}

void applyValue(HasBufferedBool* object, const std::uint8_t& value)
{
    object->applyBufferedValue(value != 0);
}

template <typename Object, typename Value>
void fillValue(Object* object, Value& out)
{
    object->fillBufferedValue(out);
}

template <typename Object, typename Value>
void applyValue(Object* object, const Value& value)
{
    object->applyBufferedValue(value);
}

// Grows a table to the registry's size with the kind's default.
template <typename Entry>
void extend(std::vector<Entry>& table, std::size_t size)
{
    if (table.size() < size)
        table.resize(size);
}

template <typename Object>
bool inRange(const std::vector<Object*>& registry, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < registry.size();
}

// Appends the object to its registry. Away from the live frame every frame
// takes the object's current value at the new index. Every allocation comes
// before the registry changes, so running out of memory leaves the object
// unregistered (a table may then be longer than its registry, which is
// harmless: the next registration sets that entry in every frame).
template <typename Object, typename Entry>
int registerObject(std::vector<Object*>& registry, FrameBuffer::Frames& frames, std::vector<Entry> Frame::*table,
                   Object* object, bool onLiveFrame)
{
    const std::size_t index = registry.size();
    registry.reserve(index + 1);
    if (onLiveFrame) {
        registry.push_back(object);
        return static_cast<int>(index);
    }
    Entry value{};
    if (object)
        fillValue(object, value);
    for (Frame& frame : frames)
        extend(frame.*table, index + 1);
    registry.push_back(object);
    for (Frame& frame : frames)
        (frame.*table)[index] = value;
    return static_cast<int>(index);
}

// Entries the table holds are handed to their objects as they are (an object
// may leave its entry unwritten); entries past its end start at the kind's
// default and are appended once filled, so a fresh table is written once
// rather than defaulted first and then overwritten.
template <typename Object, typename Entry>
void storeValues(const std::vector<Object*>& registry, Frame& frame, std::vector<Entry> Frame::*table)
{
    std::vector<Entry>& values = frame.*table;
    const std::size_t held = std::min(values.size(), registry.size());
    for (std::size_t i = 0; i < held; ++i) {
        if (registry[i])
            fillValue(registry[i], values[i]);
    }
    if (held == registry.size())
        return;
    values.reserve(registry.size());
    for (std::size_t i = held; i < registry.size(); ++i) {
        Entry value{};
        if (registry[i])
            fillValue(registry[i], value);
        values.push_back(std::move(value));
    }
}

template <typename Object, typename Entry>
void applyValues(const std::vector<Object*>& registry, const Frame& frame, std::vector<Entry> Frame::*table)
{
    const std::vector<Entry>& values = frame.*table;
    for (std::size_t i = 0; i < registry.size() && i < values.size(); ++i) {
        if (registry[i])
            applyValue(registry[i], values[i]);
    }
}

// Frames given up by cleared and destroyed buffers, kept with their tables'
// storage for the next buffer that records: a scene loaded again (every batch
// job) or another world's run then writes into memory the process already
// has instead of allocating and faulting in every frame's tables again.
// Bounded, so one large run does not hold its memory for good. Safe to use
// from several threads; its lock is a leaf.
class FrameBufferStoragePool {
public:
    // The process's pool, never destroyed: buffers of static objects may
    // give their frames back after other statics are gone.
    static FrameBufferStoragePool& instance()
    {
        static auto* pool = new FrameBufferStoragePool;
        return *pool;
    }

    // Takes the frames that fit under the bound; the rest stay in `frames`
    // to be freed with it. The values they hold are let go now.
    void give(FrameBuffer::Frames& frames)
    {
        // Transform entries belong to the buffer's store: a frame kept here
        // holds none, nor the store.
        for (Frame& frame : frames) {
            frame.valuePtrs.clear();
            frame.transforms.detach();
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        while (!frames.empty()) {
            const std::size_t bytes = storageOf(frames.front());
            if (m_keptBytes + bytes > kKeptBytes)
                return;
            m_keptBytes += bytes;
            m_frames.splice(m_frames.end(), frames, frames.begin());
        }
    }

    // Moves one kept frame to the end of `frames`; false when none is kept.
    bool take(FrameBuffer::Frames& frames)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_frames.empty())
            return false;
        m_keptBytes -= storageOf(m_frames.front());
        frames.splice(frames.end(), m_frames, m_frames.begin());
        return true;
    }

    static constexpr std::size_t kKeptBytes = std::size_t(64) << 20;

private:
    FrameBufferStoragePool() = default;

    template <typename Entry>
    static std::size_t tableBytes(const std::vector<Entry>& table)
    {
        return table.capacity() * sizeof(Entry);
    }

    static std::size_t storageOf(const Frame& frame)
    {
        return sizeof(Frame) + frame.transforms.capacityBytes() + tableBytes(frame.vectors) + tableBytes(frame.reals) +
               tableBytes(frame.flags) + tableBytes(frame.unsignedInts) + tableBytes(frame.valuePtrs);
    }

    std::mutex m_mutex;
    FrameBuffer::Frames m_frames;
    std::size_t m_keptBytes = 0;
};

// Empty tables, as a new frame's: entries an object leaves unwritten read
// as the kind's default, as they would in a new frame.
void emptyFrame(Frame& frame, int number)
{
    frame.frameNumber = number;
    frame.vectors.clear();
    frame.reals.clear();
    frame.flags.clear();
    frame.unsignedInts.clear();
    frame.valuePtrs.clear();
}

// One frame as a new buffer's, taken from the pool when it keeps one: a
// buffer made and dropped gives the pool back as many frames as it took,
// where it gave two made afresh before, and the pool grew to its bound.
FrameBuffer::Frames firstFrame()
{
    FrameBuffer::Frames frames;
    if (!FrameBufferStoragePool::instance().take(frames))
        return FrameBuffer::Frames(1);
    emptyFrame(frames.front(), 0);
    return frames;
}

template <typename Object>
Object* objectAt(const std::vector<Object*>& registry, int index)
{
    return inRange(registry, index) ? registry[static_cast<std::size_t>(index)] : nullptr;
}

template <typename Object>
void unregister(std::vector<Object*>& registry, int index)
{
    if (inRange(registry, index))
        registry[static_cast<std::size_t>(index)] = nullptr;
}

// Installed once by the scene's registration, read by every recording
// thread.
std::atomic<FrameBuffer::RepeatGate> installedRepeatGate{nullptr};

bool sameBytes(const QX::Matrix4& a, const QX::Matrix4& b)
{
    return std::memcmp(&a, &b, sizeof(QX::Matrix4)) == 0;
}

// Stores a transform an object filled into the slot: the frame before shares
// its entry when it holds the same bytes, which every transform that stands
// still does from one frame to the next.
void storeFilled(FrameTransformTable& table, std::size_t slot, const QX::Matrix4& filled,
                 const FrameTransformTable* before)
{
    if (before && slot < before->size() && sameBytes(filled, before->read(slot)))
        table.share(slot, *before, slot);
    else
        table.set(slot, filled);
}

// A slot for every registered transform, the new ones the identity.
void fitToRegistry(FrameTransformTable& table, std::size_t registered)
{
    table.reserve(registered);
    if (table.size() < registered)
        table.resize(registered);
}

} // namespace

void FrameBuffer::setRepeatGate(RepeatGate gate)
{
    installedRepeatGate.store(gate);
}

bool FrameBuffer::repeatGateOpens(const FrameBufferIterator& from)
{
    const RepeatGate gate = installedRepeatGate.load();
    return gate != nullptr && gate(from);
}

void FrameBuffer::RepeatingTMs::endFill(std::size_t slot, const QX::Matrix4& written, const QX::Matrix4* read)
{
    if (!offered || !read || !sameBytes(written, *read)) {
        askAgain(slot);
        return;
    }
    if (repeats.size() <= slot) {
        repeats.resize(slot + 1, 0);
        entries.resize(slot + 1);
    }
    repeats[slot] = 1;
    entries[slot].matrix = written;
}

const QX::Matrix4* FrameBuffer::RepeatingTMs::repeatFor(std::size_t slot, const QX::Matrix4& read) const
{
    if (slot >= repeats.size() || !repeats[slot] || !sameBytes(entries[slot].matrix, read))
        return nullptr;
    return &entries[slot].matrix;
}

void FrameBuffer::RepeatingTMs::askAgain(std::size_t slot)
{
    if (slot < repeats.size())
        repeats[slot] = 0;
}

void FrameBuffer::RepeatingTMs::clear()
{
    repeats.clear();
    entries.clear();
    offered = false;
}

FrameBuffer::FrameBuffer()
    : m_frames(firstFrame()), m_recordIterator(this, m_frames.begin()), m_visibleIterator(this, m_frames.begin())
{
    clear();
}

FrameBuffer::~FrameBuffer()
{
    releaseTransforms();
    FrameBufferStoragePool::instance().give(m_spareFrames);
    FrameBufferStoragePool::instance().give(m_frames);
}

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
    // The new frame 0 and store are made first: when memory runs out nothing
    // changes. The entries of the frames given up go with the old store.
    Frames fresh = firstFrame();
    auto store = std::make_shared<SharedTransformStore>();
    fresh.front().transforms.attach(store);
    releaseTransforms();
    m_vectors.clear();
    m_reals.clear();
    m_unsignedInts.clear();
    m_bools.clear();
    m_valuePtrs.clear();
    m_liveTMs.clear();
    m_liveTMsKept = false;
    m_firstRecordedTMs.clear();
    m_repeatingTMs.clear();
    m_frames.swap(fresh);
    FrameBufferStoragePool::instance().give(m_spareFrames);
    m_spareFrames.clear();
    FrameBufferStoragePool::instance().give(fresh);
    m_store = std::move(store);
    m_recordIterator.resetToStart();
    m_visibleIterator.resetToStart();
    m_loopingEnabled = true;
    m_playbackStart = kFirstRecordedFrame;
    m_playbackEnd = kFirstRecordedFrame;
    m_visibleIterator = m_recordIterator;
}

int FrameBuffer::registerTM(HasBufferedTM* object, bool tellOnRelease)
{
    // Both lists grow together; reserving first keeps them the same length
    // when memory runs out.
    m_tellOnRelease.reserve(m_transforms.size() + 1);
    if (m_liveTMsKept)
        m_liveTMs.reserve(m_transforms.size() + 1);
    const std::size_t index = m_transforms.size();
    m_transforms.reserve(index + 1);
    if (!m_recordIterator.isOnLiveFrame()) {
        // Every frame takes the object's current transform: one entry they
        // all share.
        QX::Matrix4 value;
        if (object)
            object->fillTM(value);
        Frame added;
        added.transforms.attach(m_store);
        added.transforms.resize(1);
        added.transforms.set(0, value);
        for (Frame& frame : m_frames)
            frame.transforms.resize(std::max(frame.transforms.size(), index + 1));
        for (Frame& frame : m_frames)
            frame.transforms.share(index, added.transforms, 0);
    }
    m_transforms.push_back(object);
    m_tellOnRelease.push_back(tellOnRelease);
    // No frame has been handed to a newcomer: its own transform is live.
    if (m_liveTMsKept)
        m_liveTMs.push_back(object ? object->getTMToBuffer() : QX::Matrix4());
    return static_cast<int>(index);
}

int FrameBuffer::registerVector(HasBufferedVector* object)
{
    return registerObject(m_vectors, m_frames, &Frame::vectors, object, m_recordIterator.isOnLiveFrame());
}

int FrameBuffer::registerPReal(HasBufferedPReal* object)
{
    return registerObject(m_reals, m_frames, &Frame::reals, object, m_recordIterator.isOnLiveFrame());
}

int FrameBuffer::registerUnsignedInt(HasBufferedUnsignedInt* object)
{
    return registerObject(m_unsignedInts, m_frames, &Frame::unsignedInts, object,
                          m_recordIterator.isOnLiveFrame());
}

int FrameBuffer::registerBool(HasBufferedBool* object)
{
    return registerObject(m_bools, m_frames, &Frame::flags, object, m_recordIterator.isOnLiveFrame());
}

int FrameBuffer::registerValuePtr(HasBufferedValuePtr* object)
{
    return registerObject(m_valuePtrs, m_frames, &Frame::valuePtrs, object, m_recordIterator.isOnLiveFrame());
}

void FrameBuffer::unregisterTM(int index)
{
    unregister(m_transforms, index);
    askFillAgain(index);
}

void FrameBuffer::askFillAgain(int index)
{
    if (inRange(m_transforms, index))
        m_repeatingTMs.askAgain(static_cast<std::size_t>(index));
}

void FrameBuffer::unregisterVector(int index)
{
    unregister(m_vectors, index);
}

void FrameBuffer::unregisterPReal(int index)
{
    unregister(m_reals, index);
}

void FrameBuffer::unregisterUnsignedInt(int index)
{
    unregister(m_unsignedInts, index);
}

void FrameBuffer::copyUnsignedIntEntries(int from, int to)
{
    if (from < 0 || to < 0 || from == to)
        return;
    for (Frame& frame : m_frames) {
        std::vector<std::uint32_t>& table = frame.unsignedInts;
        const std::uint32_t value = static_cast<std::size_t>(from) < table.size() ? table[from] : 0u;
        extend(table, static_cast<std::size_t>(to) + 1);
        table[static_cast<std::size_t>(to)] = value;
    }
}

void FrameBuffer::unregisterBool(int index)
{
    unregister(m_bools, index);
}

void FrameBuffer::unregisterValuePtr(int index)
{
    unregister(m_valuePtrs, index);
}

HasBufferedTM* FrameBuffer::getBufferedTMObject(int index) const
{
    return objectAt(m_transforms, index);
}

HasBufferedVector* FrameBuffer::getBufferedVectorObject(int index) const
{
    return objectAt(m_vectors, index);
}

HasBufferedPReal* FrameBuffer::getBufferedPRealObject(int index) const
{
    return objectAt(m_reals, index);
}

HasBufferedUnsignedInt* FrameBuffer::getBufferedUnsignedIntObject(int index) const
{
    return objectAt(m_unsignedInts, index);
}

HasBufferedBool* FrameBuffer::getBufferedBoolObject(int index) const
{
    return objectAt(m_bools, index);
}

HasBufferedValuePtr* FrameBuffer::getBufferedValuePtrObject(int index) const
{
    return objectAt(m_valuePtrs, index);
}

void FrameBuffer::writeNextFrame(FrameBufferIterator& position)
{
    Frames::iterator target;
    int number = kLiveFrame;
    if (m_frames.empty()) {
        target = appendFrame();
    } else {
        const Frames::iterator at = position.getPosition();
        number = at->frameNumber + 1;
        target = std::next(at);
        if (target == m_frames.end())
            target = appendFrame();
    }
    target->frameNumber = number;
    if (number == kFirstRecordedFrame)
        m_firstRecordedTMs.clear();
    // Filled before the position moves onto it: objects that read their
    // current transform through the position (a node's unkeyed channels
    // read the program-wide cursor, which is the record iterator) must see
    // the frame they continue from, not the new frame's empty entries. The
    // clock, though, reads the new frame: a keyed channel filled with the
    // time of the frame before would record every key one frame late.
    FrameBufferIterator onTarget(this, target);
    {
        const FrameBufferFillingScope filling(m_fillingFrame, number);
        if (number != kLiveFrame && !position.isOnLiveFrame() && repeatGateOpens(position)) {
            storeTransformsAfter(*target, *position.getPosition());
            storeOtherKinds(*target);
        } else {
            storeFrame(onTarget);
        }
    }
    position = onTarget;
}

FrameBuffer::Frames::iterator FrameBuffer::appendFrame()
{
    if (!m_spareFrames.empty())
        m_frames.splice(m_frames.end(), m_spareFrames, m_spareFrames.begin());
    else if (!FrameBufferStoragePool::instance().take(m_frames))
        m_frames.emplace(m_frames.end());
    Frame& frame = m_frames.back();
    emptyFrame(frame, kLiveFrame);
    frame.transforms.attach(m_store);
    return std::prev(m_frames.end());
}

void FrameBuffer::storeTransforms(FrameBufferIterator& position)
{
    if (position.isOnLiveFrame()) {
        // The live frame's transforms are the objects' own.
        for (HasBufferedTM* object : m_transforms) {
            if (object)
                object->fillTM(object->getTMToBuffer());
        }
        return;
    }
    // Each object writes its transform over its entry: the capture may
    // differ from the transform the object keeps (a joint records its runtime
    // joint's while it simulates), and may leave the entry as it is.
    const Frames::iterator at = position.getPosition();
    const FrameTransformTable* before = nullptr;
    if (at != m_frames.begin() && std::prev(at)->frameNumber >= kFirstRecordedFrame)
        before = &std::prev(at)->transforms;
    FrameTransformTable& table = at->transforms;
    fitToRegistry(table, m_transforms.size());
    for (std::size_t i = 0; i < m_transforms.size(); ++i) {
        HasBufferedTM* object = m_transforms[i];
        if (!object)
            continue;
        QX::Matrix4 filled = table.read(i);
        object->fillTM(filled);
        storeFilled(table, i, filled, before);
    }
}

void FrameBuffer::storeTransformsAfter(Frame& target, const Frame& from)
{
    FrameTransformTable& values = target.transforms;
    const FrameTransformTable& previous = from.transforms;
    fitToRegistry(values, m_transforms.size());
    for (std::size_t i = 0; i < m_transforms.size(); ++i) {
        HasBufferedTM* object = m_transforms[i];
        if (!object)
            continue;
        const QX::Matrix4* read = i < previous.size() ? &previous.read(i) : nullptr;
        // A repeat holds the bytes the frame before holds: it shares them.
        if (read && m_repeatingTMs.repeatFor(i, *read)) {
            values.share(i, previous, i);
            continue;
        }
        QX::Matrix4 filled = values.read(i);
        m_repeatingTMs.offered = false;
        object->fillTM(filled);
        m_repeatingTMs.endFill(i, filled, read);
        storeFilled(values, i, filled, &previous);
    }
}

void FrameBuffer::storeFrame(FrameBufferIterator& position)
{
    storeTransforms(position);
    storeOtherKinds(*position.getPosition());
}

void FrameBuffer::storeOtherKinds(Frame& frame)
{
    storeValues(m_vectors, frame, &Frame::vectors);
    storeValues(m_reals, frame, &Frame::reals);
    storeValues(m_bools, frame, &Frame::flags);
    storeValues(m_unsignedInts, frame, &Frame::unsignedInts);
    storeValues(m_valuePtrs, frame, &Frame::valuePtrs);
}

void FrameBuffer::storeTMs(FrameBufferIterator& position)
{
    storeTransforms(position);
}

void FrameBuffer::applyFrame(const FrameBufferIterator& position)
{
    if (position.isOnLiveFrame()) {
        restoreLiveTMs();
        return;
    }
    keepLiveTMs();
    const Frame& frame = *position.getPosition();
    for (std::size_t i = 0; i < m_transforms.size() && i < frame.transforms.size(); ++i) {
        if (m_transforms[i])
            m_transforms[i]->getTMToBuffer() = frame.transforms.read(i);
    }
    applyValues(m_vectors, frame, &Frame::vectors);
    applyValues(m_reals, frame, &Frame::reals);
    applyValues(m_bools, frame, &Frame::flags);
    applyValues(m_unsignedInts, frame, &Frame::unsignedInts);
    applyValues(m_valuePtrs, frame, &Frame::valuePtrs);
}

void FrameBuffer::keepLiveTMs()
{
    if (m_liveTMsKept)
        return;
    std::vector<QX::Matrix4> kept;
    kept.reserve(m_transforms.size());
    for (HasBufferedTM* object : m_transforms)
        kept.push_back(object ? object->getTMToBuffer() : QX::Matrix4());
    m_liveTMs.swap(kept);
    m_liveTMsKept = true;
}

bool FrameBuffer::restoreLiveTMs()
{
    if (!m_liveTMsKept)
        return false;
    const std::size_t kept = std::min(m_liveTMs.size(), m_transforms.size());
    for (std::size_t i = 0; i < kept; ++i) {
        if (m_transforms[i])
            m_transforms[i]->getTMToBuffer() = m_liveTMs[i];
    }
    m_liveTMs.clear();
    m_liveTMsKept = false;
    return true;
}

QX::Matrix4* FrameBuffer::getKeptLiveTM(int index)
{
    if (!m_liveTMsKept || index < 0 || static_cast<std::size_t>(index) >= m_liveTMs.size())
        return nullptr;
    return &m_liveTMs[static_cast<std::size_t>(index)];
}

int FrameBuffer::getNumFrames() const
{
    return m_frames.empty() ? 0 : m_frames.back().frameNumber + 1;
}

void FrameBuffer::seekFrame(int frameNumber, bool syncVisible)
{
    Frames::iterator at = m_recordIterator.getPosition();
    if (at != m_frames.end()) {
        if (frameNumber > at->frameNumber) {
            while (std::next(at) != m_frames.end() && frameNumber > at->frameNumber)
                ++at;
        } else {
            while (at != m_frames.begin() && frameNumber < at->frameNumber)
                --at;
        }
    }
    // An assignment moves the position and tells no listener.
    m_recordIterator = FrameBufferIterator(this, at);
    if (syncVisible)
        m_visibleIterator = m_recordIterator;
}

void FrameBuffer::truncateToCursor()
{
    const Frames::iterator at = m_recordIterator.getPosition();
    if (getNumFrames() > 1 && at != m_frames.end()) {
        const Frames::iterator cut = std::next(at);
        // The values the frames hold are let go now, as when they were
        // erased; only the storage stays.
        for (Frames::iterator frame = cut; frame != m_frames.end(); ++frame) {
            frame->valuePtrs.clear();
            frame->transforms.clear();
        }
        if (at == m_frames.begin())
            m_firstRecordedTMs.clear();
        m_spareFrames.splice(m_spareFrames.end(), m_frames, cut, m_frames.end());
    }
    m_visibleIterator = m_recordIterator;
}

void FrameBuffer::truncateToFirstFrame()
{
    seekFrame(kFirstRecordedFrame, true);
    truncateToCursor();
}

void FrameBuffer::copyRecordCursorToPlayCursor()
{
    m_visibleIterator = m_recordIterator;
}

void FrameBuffer::copyPlayCursorToRecordCursor()
{
    m_recordIterator = m_visibleIterator;
}

QX::Matrix4* FrameBuffer::getFirstRecordedTM(int index)
{
    if (m_frames.size() < 2 || !inRange(m_transforms, index))
        return nullptr;
    // A table is shorter than its registry while its frame has not been
    // written since the object registered; the entry is then the default.
    FrameTransformTable& table = std::next(m_frames.begin())->transforms;
    fitToRegistry(table, m_transforms.size());
    return &table.write(static_cast<std::size_t>(index));
}

void FrameBuffer::keepFirstRecordedTMs()
{
    m_firstRecordedTMs.clear();
    if (m_frames.size() < 2)
        return;
    const FrameTransformTable& table = std::next(m_frames.begin())->transforms;
    m_firstRecordedTMs.reserve(table.size());
    for (const Frame::StoredTM& entry : table)
        m_firstRecordedTMs.push_back(entry.matrix);
}

bool FrameBuffer::isFirstRecordedTMAsKept(int index) const
{
    if (m_frames.size() < 2 || index < 0 || static_cast<std::size_t>(index) >= m_firstRecordedTMs.size())
        return false;
    const FrameTransformTable& table = std::next(m_frames.begin())->transforms;
    if (static_cast<std::size_t>(index) >= table.size())
        return false;
    // Bits, not values: a NaN left by the run still counts as unedited.
    return std::memcmp(&table.read(static_cast<std::size_t>(index)),
                       &m_firstRecordedTMs[static_cast<std::size_t>(index)], sizeof(QX::Matrix4)) == 0;
}

void FrameBuffer::setFrameRate(float rate)
{
    m_frameRate = rate > 0.0f ? rate : 1.0f;
}

void FrameBuffer::setPlaybackStart(int frameNumber)
{
    m_playbackStart = frameNumber == kLiveFrame ? kFirstRecordedFrame : frameNumber;
}

void FrameBuffer::setPlaybackEnd(int frameNumber)
{
    m_playbackEnd = frameNumber;
}

void FrameBuffer::setPlaybackRange(int start, int end)
{
    setPlaybackStart(start);
    setPlaybackEnd(end);
}

std::size_t FrameBuffer::countTransformEntries() const
{
    return m_store->countHeld();
}
