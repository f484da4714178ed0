/*
 * Keeps time-sorted vector keys and samples them as Euler angles. Both methods rely on the order
 * that insertion maintains: each finds its place by binary search.
 */
#include "fileio/formats/Vector3KeyList.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/util/StringUtils.h"
#include "scene/nodes/tree/Interpolators.h"

#include <algorithm>

namespace {

constexpr const char* kVector3KeyTypeName = "QX::Vector3";

} // namespace

bool Vector3KeyList::insertKey(double time, const QX::Vector3& value, bool throwOnDuplicate)
{
    // With keys at 0, 1 and 2, a time of 1 lands on the equal key and 1.5 on the key at 2.
    const auto position = std::lower_bound(m_keys.begin(), m_keys.end(), time,
                                           [](const Key& key, double t) { return key.first < t; });
    // The comparison is exact: times that differ by a rounding error are kept as two keys.
    if (position != m_keys.end() && position->first == time) {
        if (throwOnDuplicate)
            throw DuplicateNameException(kVector3KeyTypeName, floatToString(static_cast<float>(time)));
        return false;
    }
    m_keys.insert(position, Key(time, value));
    return true;
}

QX::Vector3 Vector3KeyList::interpolateEulers(double time) const
{
    if (m_keys.empty())
        return QX::Vector3(0.0f, 0.0f, 0.0f);
    if (time <= m_keys.front().first)
        return m_keys.front().second;
    // The key at or before the time; the interpolator takes the one after it.
    const auto after = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                        [](double t, const Key& key) { return t < key.first; });
    // The early return took all times up to the first key, so this subtraction cannot wrap below
    // zero.
    const std::size_t position = static_cast<std::size_t>(after - m_keys.begin()) - 1;
    m_eulerKeys.clear();
    for (const Key& key : m_keys)
        m_eulerKeys.push_back(EulerKey{static_cast<float>(key.first), key.second});
    const float* angles =
        Interpolator::Linear::instance().interpolateEulers(m_eulerKeys, position, static_cast<float>(time));
    return QX::Vector3(angles[0], angles[1], angles[2]);
}
