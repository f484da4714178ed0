/*
 * Stores an animation curve as time-ordered keys and evaluates it at a time. Keys are kept
 * compact, and tangent data that differs from the defaults sits in a side table reached by index.
 * Curves can share one store, so edits first go through ownStore(), which copies a shared store
 * and marks the cached list of whole keys as out of date. Evaluation and insertion search by time
 * and therefore rely on sorted keys. Edits between beginKeyModification() and endKeyModification()
 * may put off the sort until the outermost end.
 */
#include "platform/fbx/FbxCurve.h"

#include <algorithm>

namespace platform::fbx {

// Looks only at the fields a Shape holds. Time, value and interpolation stay in the compact key,
// so a key with any interpolation can still be plain.
bool FbxCurve::isPlain(const FbxCurveKey& key)
{
    // Bit for bit, so that a -0.0 or another third is kept as the file gave it.
    const Shape plain;
    return key.tangentMode == plain.tangentMode && key.weighted == plain.weighted &&
           fbxSameDouble(key.data0, plain.data0) && fbxSameDouble(key.data1, plain.data1) &&
           fbxSameDouble(key.weight0, plain.weight0) && fbxSameDouble(key.weight1, plain.weight1) &&
           fbxSameDouble(key.velocity0, plain.velocity0) && fbxSameDouble(key.velocity1, plain.velocity1);
}

FbxCurveKey FbxCurve::wholeKey(std::size_t index) const
{
    const CompactKey& compact = m_store->keys[index];
    FbxCurveKey key;
    key.time = compact.time;
    key.value = compact.value;
    key.interpolation = compact.interpolation;
    // A plain key has no entry in the shapes, so its index must not be used for a lookup; the
    // defaults of FbxCurveKey stand.
    if (compact.shape != CompactKey::kPlainShape) {
        const Shape& shape = m_store->shapes[compact.shape];
        key.tangentMode = shape.tangentMode;
        key.data0 = shape.data0;
        key.data1 = shape.data1;
        key.weighted = shape.weighted;
        key.weight0 = shape.weight0;
        key.weight1 = shape.weight1;
        key.velocity0 = shape.velocity0;
        key.velocity1 = shape.velocity1;
    }
    return key;
}

FbxCurve::Shape FbxCurve::shapeOf(const FbxCurveKey& key)
{
    Shape shape;
    shape.tangentMode = key.tangentMode;
    shape.weighted = key.weighted;
    shape.data0 = key.data0;
    shape.data1 = key.data1;
    shape.weight0 = key.weight0;
    shape.weight1 = key.weight1;
    shape.velocity0 = key.velocity0;
    shape.velocity1 = key.velocity1;
    return shape;
}

void FbxCurve::putShape(Store& store, CompactKey& compact, const FbxCurveKey& key)
{
    if (isPlain(key)) {
        // A shape left behind is not reused: a key seldom loses its own.
        compact.shape = CompactKey::kPlainShape;
    } else if (compact.shape == CompactKey::kPlainShape) {
        // The size before the push is the index of the new entry: with three shapes stored, the
        // key gets index 3.
        compact.shape = static_cast<std::uint32_t>(store.shapes.size());
        store.shapes.push_back(shapeOf(key));
    } else {
        // Overwriting in place is sound because no two keys of a store point at the same shape.
        store.shapes[compact.shape] = shapeOf(key);
    }
}

FbxCurve::CompactKey FbxCurve::compactKey(Store& store, const FbxCurveKey& key)
{
    CompactKey compact;
    compact.time = key.time;
    compact.value = key.value;
    compact.interpolation = key.interpolation;
    putShape(store, compact, key);
    return compact;
}

// The reference is to the curve's own cache, so its contents change when a call after an edit
// rebuilds the list.
const std::vector<FbxCurveKey>& FbxCurve::keys() const
{
    // Even const callers may fill the cache, so the check and the rebuild happen under one lock.
    const std::lock_guard<std::mutex> locked(m_whole.lock);
    if (!m_whole.current) {
        m_whole.keys.clear();
        m_whole.keys.reserve(std::max(keyCount(), m_whole.room));
        for (std::size_t i = 0; i < keyCount(); ++i)
            m_whole.keys.push_back(wholeKey(i));
        m_whole.current = true;
    }
    return m_whole.keys;
}

// Call this before taking references into the store, since it may replace the store. Keys and
// shapes are copied together, which keeps the shape indices valid.
FbxCurve::Store& FbxCurve::ownStore()
{
    if (!m_store)
        m_store = std::make_shared<Store>();
    else if (m_store.use_count() > 1)
        m_store = std::make_shared<Store>(*m_store);
    m_whole.current = false;
    return *m_store;
}

void FbxCurve::reserveKeys(std::size_t count)
{
    ownStore().keys.reserve(count);
    // Remembered so that keys() reserves the same room when it builds its list.
    m_whole.room = count;
}

// Slope per second across the two neighbours, or across the one neighbour at either end. For
// values 0, 4, 6 at 0, 1, 2 seconds the slopes are 4, 3 and 2. A lone key, or neighbours at the
// same time, gives 0 rather than a division by zero.
double FbxCurve::slopeAt(std::size_t index) const
{
    const std::vector<CompactKey>& all = m_store->keys;
    const std::size_t before = index == 0 ? index : index - 1;
    const std::size_t after = index + 1 < all.size() ? index + 1 : index;
    const double span = all[after].time.seconds() - all[before].time.seconds();
    if (before == after || span <= 0.0)
        return 0.0;
    return (all[after].value - all[before].value) / span;
}

double FbxCurve::evaluate(FbxTime time) const
{
    return valueAt(time, std::nullopt, nullptr);
}

double FbxCurve::evaluate(FbxTime time, FbxInterpolation interpolation) const
{
    return valueAt(time, interpolation, nullptr);
}

double FbxCurve::evaluate(FbxTime time, FbxInterpolation interpolation, std::size_t& hint) const
{
    return valueAt(time, interpolation, &hint);
}

// Returns how many keys lie at or before the time, which is also the index of the first later key.
// With keys at 0, 10, 20, 30 and time 15 the result is 2; from a hint of 1 the walk passes the key
// at 10 and stops at 20.
std::size_t FbxCurve::keyAfter(FbxTime time, std::size_t& hint) const
{
    if (!m_store) {
        hint = 0;
        return 0;
    }
    const std::vector<CompactKey>& all = m_store->keys;
    const auto later = [](FbxTime t, const CompactKey& key) { return t < key.time; };
    // A sampling in time order finds the time's keys where it left off or a
    // step or two on; anything else is searched by halves on the side of
    // the hint it lies.
    constexpr std::size_t kStepsTried = 4;
    // The hint may come from before keys were removed or from another curve, so it is held within
    // the list.
    std::size_t at = std::min(hint, all.size());
    if (at == 0 || !(time < all[at - 1].time)) {
        const std::size_t stop = std::min(all.size(), at + kStepsTried);
        while (at < stop && !(time < all[at].time))
            ++at;
        if (at == stop && at < all.size() && !(time < all[at].time))
            at = static_cast<std::size_t>(std::upper_bound(all.begin() + static_cast<std::ptrdiff_t>(at), all.end(),
                                                           time, later) -
                                          all.begin());
    } else {
        at = static_cast<std::size_t>(
            std::upper_bound(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(at), time, later) - all.begin());
    }
    hint = at;
    return at;
}

double FbxCurve::valueAt(FbxTime time, std::optional<FbxInterpolation> interpolation, std::size_t* hint) const
{
    if (keyCount() == 0)
        return m_defaultValue;
    const std::vector<CompactKey>& all = m_store->keys;
    if (time <= all.front().time)
        return all.front().value;
    if (time >= all.back().time)
        return all.back().value;
    // The last key at or before the time; the one after it is later.
    std::size_t after = 0;
    if (hint) {
        after = keyAfter(time, *hint);
    } else {
        std::size_t fromStart = 0;
        after = keyAfter(time, fromStart);
    }
    // The time lies strictly between the first and last key here, so after is at least 1 and at
    // most the last index; both neighbours exist.
    const std::size_t index = after - 1;
    const CompactKey& left = all[index];
    const CompactKey& right = all[index + 1];
    if (time == left.time)
        return left.value;
    const double span = right.time.seconds() - left.time.seconds();
    const double s = (time.seconds() - left.time.seconds()) / span;
    switch (interpolation.value_or(left.interpolation)) {
    case FbxInterpolation::Constant:
        return left.value;
    case FbxInterpolation::Linear:
        return left.value + (right.value - left.value) * s;
    case FbxInterpolation::Cubic:
        break;
    }
    const Shape* shape = left.shape == CompactKey::kPlainShape ? nullptr : &m_store->shapes[left.shape];
    const bool user = shape && shape->tangentMode == FbxTangentMode::User;
    // Both user slopes come from the left key: data0 leaves it, data1 arrives at the right key.
    const double leftSlope = user ? shape->data0 : slopeAt(index);
    const double rightSlope = user ? shape->data1 : slopeAt(index + 1);
    const double s2 = s * s;
    const double s3 = s2 * s;
    // Cubic Hermite blend; the span turns slopes per second into slopes over s. Halfway, the
    // weights are 0.5, 0.125, 0.5 and -0.125, so values 0 and 10, a span of 2 and slopes 4 and 0
    // give 1 + 5 = 6.
    return (2 * s3 - 3 * s2 + 1) * left.value + (s3 - 2 * s2 + s) * span * leftSlope +
           (-2 * s3 + 3 * s2) * right.value + (s3 - s2) * span * rightSlope;
}

std::size_t FbxCurve::addKey(FbxTime time)
{
    Store& own = ownStore();
    // Keys written one after another in time go to the end, found at once.
    if (!own.keys.empty() && own.keys.back().time < time && !m_outOfOrder) {
        CompactKey key;
        key.time = time;
        // The same value evaluate() gives past the last key, without the search.
        key.value = own.keys.back().value;
        own.keys.push_back(key);
        return own.keys.size() - 1;
    }
    const auto at = std::lower_bound(own.keys.begin(), own.keys.end(), time,
                                     [](const CompactKey& key, FbxTime t) { return key.time < t; });
    // A time that already has a key yields that key's index and leaves the key as it was.
    if (at != own.keys.end() && at->time == time)
        return static_cast<std::size_t>(at - own.keys.begin());
    const std::size_t index = static_cast<std::size_t>(at - own.keys.begin());
    CompactKey key;
    key.time = time;
    // Read before the insert, so the new key starts on the existing curve, or at the default value
    // if there are no keys.
    key.value = evaluate(time);
    own.keys.insert(own.keys.begin() + static_cast<std::ptrdiff_t>(index), key);
    return index;
}

bool FbxCurve::appendKey(const FbxCurveKey& key)
{
    // An equal time is refused as well as an earlier one, and before ownStore(), so a refusal
    // copies nothing.
    if (keyCount() > 0 && !(m_store->keys.back().time < key.time))
        return false;
    Store& own = ownStore();
    own.keys.push_back(compactKey(own, key));
    return true;
}

void FbxCurve::beginKeyModification() { ++m_modificationDepth; }

void FbxCurve::endKeyModification()
{
    // Calls nest, and only the outermost end sorts. An end without a begin does nothing.
    if (m_modificationDepth > 0 && --m_modificationDepth == 0 && m_outOfOrder)
        sortKeys();
}

std::optional<FbxCurveKey> FbxCurve::key(std::size_t index) const
{
    if (index >= keyCount())
        return std::nullopt;
    return wholeKey(index);
}

// Outside a modification the key may move: with times 0, 10, 20, setting key 0 to time 15 leaves
// it at index 1. Inside one it keeps its index until the outermost end.
bool FbxCurve::setKey(std::size_t index, const FbxCurveKey& key)
{
    if (index >= keyCount())
        return false;
    Store& own = ownStore();
    CompactKey& compact = own.keys[index];
    compact.time = key.time;
    compact.value = key.value;
    compact.interpolation = key.interpolation;
    putShape(own, compact, key);
    // Only a key that now stands out of order against a neighbour needs a
    // sort: keys written one after another in time cost no sort each.
    if ((index > 0 && key.time < own.keys[index - 1].time) ||
        (index + 1 < own.keys.size() && own.keys[index + 1].time < key.time))
        m_outOfOrder = true;
    if (m_modificationDepth == 0 && m_outOfOrder)
        sortKeys();
    return true;
}

void FbxCurve::setInterpolation(FbxInterpolation interpolation)
{
    if (keyCount() == 0)
        return;
    for (CompactKey& key : ownStore().keys)
        key.interpolation = interpolation;
}

void FbxCurve::setKeys(std::vector<FbxCurveKey> keys)
{
    auto store = std::make_shared<Store>();
    store->keys.reserve(keys.size());
    for (const FbxCurveKey& key : keys)
        store->keys.push_back(compactKey(*store, key));
    // Other curves holding the old store keep it unchanged.
    m_store = std::move(store);
    m_whole.current = false;
    sortKeys();
}

void FbxCurve::sortKeys()
{
    // Keys in time order, as a file's are, are left shared.
    const auto inOrder = [](const CompactKey& a, const CompactKey& b) { return a.time < b.time; };
    if (m_store && !std::is_sorted(m_store->keys.begin(), m_store->keys.end(), inOrder)) {
        std::vector<CompactKey>& own = ownStore().keys;
        // Stable, so keys of equal time keep their order. Shapes need not move, because each key
        // carries its index along.
        std::stable_sort(own.begin(), own.end(), inOrder);
    }
    m_outOfOrder = false;
    ++m_sortCount;
}

bool FbxCurve::operator==(const FbxCurve& other) const
{
    if (!fbxSameDouble(m_defaultValue, other.m_defaultValue))
        return false;
    // A shared store settles it without comparing keys.
    if (m_store == other.m_store)
        return true;
    if (keyCount() != other.keyCount())
        return false;
    for (std::size_t i = 0; i < keyCount(); ++i)
        if (!(wholeKey(i) == other.wholeKey(i)))
            return false;
    return true;
}

} // namespace platform::fbx
