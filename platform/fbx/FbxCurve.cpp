#include "platform/fbx/FbxCurve.h"

#include <algorithm>

namespace platform::fbx {

const std::vector<FbxCurveKey>& FbxCurve::keys() const
{
    static const std::vector<FbxCurveKey> kNoKeys;
    return m_keys ? *m_keys : kNoKeys;
}

std::vector<FbxCurveKey>& FbxCurve::ownKeys()
{
    if (!m_keys)
        m_keys = std::make_shared<std::vector<FbxCurveKey>>();
    else if (m_keys.use_count() > 1)
        m_keys = std::make_shared<std::vector<FbxCurveKey>>(*m_keys);
    return *m_keys;
}

double FbxCurve::slopeAt(std::size_t index) const
{
    const std::vector<FbxCurveKey>& all = keys();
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

std::size_t FbxCurve::keyAfter(FbxTime time, std::size_t& hint) const
{
    const std::vector<FbxCurveKey>& all = keys();
    const auto later = [](FbxTime t, const FbxCurveKey& key) { return t < key.time; };
    // A sampling in time order finds the time's keys where it left off or a
    // step or two on; anything else is searched by halves on the side of
    // the hint it lies.
    constexpr std::size_t kStepsTried = 4;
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
    const std::vector<FbxCurveKey>& all = keys();
    if (all.empty())
        return m_defaultValue;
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
    const std::size_t index = after - 1;
    const FbxCurveKey& left = all[index];
    const FbxCurveKey& right = all[index + 1];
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
    const bool user = left.tangentMode == FbxTangentMode::User;
    const double leftSlope = user ? left.data0 : slopeAt(index);
    const double rightSlope = user ? left.data1 : slopeAt(index + 1);
    const double s2 = s * s;
    const double s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * left.value + (s3 - 2 * s2 + s) * span * leftSlope +
           (-2 * s3 + 3 * s2) * right.value + (s3 - s2) * span * rightSlope;
}

std::size_t FbxCurve::addKey(FbxTime time)
{
    std::vector<FbxCurveKey>& own = ownKeys();
    // Keys written one after another in time go to the end, found at once.
    if (!own.empty() && own.back().time < time && !m_outOfOrder) {
        FbxCurveKey key;
        key.time = time;
        key.value = own.back().value;
        own.push_back(key);
        return own.size() - 1;
    }
    const auto at = std::lower_bound(own.begin(), own.end(), time,
                                     [](const FbxCurveKey& key, FbxTime t) { return key.time < t; });
    if (at != own.end() && at->time == time)
        return static_cast<std::size_t>(at - own.begin());
    const std::size_t index = static_cast<std::size_t>(at - own.begin());
    FbxCurveKey key;
    key.time = time;
    key.value = evaluate(time);
    own.insert(own.begin() + static_cast<std::ptrdiff_t>(index), key);
    return index;
}

void FbxCurve::beginKeyModification() { ++m_modificationDepth; }

void FbxCurve::endKeyModification()
{
    if (m_modificationDepth > 0 && --m_modificationDepth == 0 && m_outOfOrder)
        sortKeys();
}

std::optional<FbxCurveKey> FbxCurve::key(std::size_t index) const
{
    const std::vector<FbxCurveKey>& all = keys();
    if (index >= all.size())
        return std::nullopt;
    return all[index];
}

bool FbxCurve::setKey(std::size_t index, const FbxCurveKey& key)
{
    if (index >= keyCount())
        return false;
    std::vector<FbxCurveKey>& own = ownKeys();
    if (index >= own.size())
        return false;
    own[index] = key;
    // Only a key that now stands out of order against a neighbour needs a
    // sort: keys written one after another in time cost no sort each.
    if ((index > 0 && key.time < own[index - 1].time) ||
        (index + 1 < own.size() && own[index + 1].time < key.time))
        m_outOfOrder = true;
    if (m_modificationDepth == 0 && m_outOfOrder)
        sortKeys();
    return true;
}

void FbxCurve::setInterpolation(FbxInterpolation interpolation)
{
    if (keys().empty())
        return;
    for (FbxCurveKey& key : ownKeys())
        key.interpolation = interpolation;
}

void FbxCurve::setKeys(std::vector<FbxCurveKey> keys)
{
    m_keys = std::make_shared<std::vector<FbxCurveKey>>(std::move(keys));
    sortKeys();
}

void FbxCurve::sortKeys()
{
    // Keys in time order, as a file's are, are left shared.
    const auto inOrder = [](const FbxCurveKey& a, const FbxCurveKey& b) { return a.time < b.time; };
    if (!std::is_sorted(keys().begin(), keys().end(), inOrder)) {
        std::vector<FbxCurveKey>& own = ownKeys();
        std::stable_sort(own.begin(), own.end(), inOrder);
    }
    m_outOfOrder = false;
    ++m_sortCount;
}

bool FbxCurve::operator==(const FbxCurve& other) const
{
    return (m_keys == other.m_keys || keys() == other.keys()) && fbxSameDouble(m_defaultValue, other.m_defaultValue);
}

} // namespace platform::fbx
