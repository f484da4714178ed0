#include "platform/fbx/FbxCurve.h"

#include <algorithm>

namespace platform::fbx {

double FbxCurve::slopeAt(std::size_t index) const
{
    const std::size_t before = index == 0 ? index : index - 1;
    const std::size_t after = index + 1 < m_keys.size() ? index + 1 : index;
    const double span = m_keys[after].time.seconds() - m_keys[before].time.seconds();
    if (before == after || span <= 0.0)
        return 0.0;
    return (m_keys[after].value - m_keys[before].value) / span;
}

double FbxCurve::evaluate(FbxTime time) const
{
    return valueAt(time, std::nullopt);
}

double FbxCurve::evaluate(FbxTime time, FbxInterpolation interpolation) const
{
    return valueAt(time, interpolation);
}

double FbxCurve::valueAt(FbxTime time, std::optional<FbxInterpolation> interpolation) const
{
    if (m_keys.empty())
        return m_defaultValue;
    if (time <= m_keys.front().time)
        return m_keys.front().value;
    if (time >= m_keys.back().time)
        return m_keys.back().value;
    // The last key at or before the time; the one after it is later.
    const auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                       [](FbxTime t, const FbxCurveKey& key) { return t < key.time; });
    const std::size_t index = static_cast<std::size_t>(next - m_keys.begin()) - 1;
    const FbxCurveKey& left = m_keys[index];
    const FbxCurveKey& right = m_keys[index + 1];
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
    // Keys written one after another in time go to the end, found at once.
    if (!m_keys.empty() && m_keys.back().time < time && !m_outOfOrder) {
        FbxCurveKey key;
        key.time = time;
        key.value = m_keys.back().value;
        m_keys.push_back(key);
        return m_keys.size() - 1;
    }
    const auto at = std::lower_bound(m_keys.begin(), m_keys.end(), time,
                                     [](const FbxCurveKey& key, FbxTime t) { return key.time < t; });
    if (at != m_keys.end() && at->time == time)
        return static_cast<std::size_t>(at - m_keys.begin());
    const std::size_t index = static_cast<std::size_t>(at - m_keys.begin());
    FbxCurveKey key;
    key.time = time;
    key.value = evaluate(time);
    m_keys.insert(m_keys.begin() + static_cast<std::ptrdiff_t>(index), key);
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
    if (index >= m_keys.size())
        return std::nullopt;
    return m_keys[index];
}

bool FbxCurve::setKey(std::size_t index, const FbxCurveKey& key)
{
    if (index >= m_keys.size())
        return false;
    m_keys[index] = key;
    // Only a key that now stands out of order against a neighbour needs a
    // sort: keys written one after another in time cost no sort each.
    if ((index > 0 && key.time < m_keys[index - 1].time) ||
        (index + 1 < m_keys.size() && m_keys[index + 1].time < key.time))
        m_outOfOrder = true;
    if (m_modificationDepth == 0 && m_outOfOrder)
        sortKeys();
    return true;
}

void FbxCurve::setInterpolation(FbxInterpolation interpolation)
{
    for (FbxCurveKey& key : m_keys)
        key.interpolation = interpolation;
}

void FbxCurve::setKeys(std::vector<FbxCurveKey> keys)
{
    m_keys = std::move(keys);
    sortKeys();
}

void FbxCurve::sortKeys()
{
    std::stable_sort(m_keys.begin(), m_keys.end(),
                     [](const FbxCurveKey& a, const FbxCurveKey& b) { return a.time < b.time; });
    m_outOfOrder = false;
    ++m_sortCount;
}

bool FbxCurve::operator==(const FbxCurve& other) const
{
    return m_keys == other.m_keys && fbxSameDouble(m_defaultValue, other.m_defaultValue);
}

} // namespace platform::fbx
