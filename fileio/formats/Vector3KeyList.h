#pragma once

#include "base/math/Vector3.h"
#include "scene/nodes/tree/InterpolationFunc.h"

#include <cstddef>
#include <utility>
#include <vector>

// Vector keys by time in seconds, kept sorted with at most one key per time;
// read back by linear interpolation of Euler angles.
class Vector3KeyList {
public:
    using Key = std::pair<double, QX::Vector3>;

    // Inserts before the first key whose time is not below the new one,
    // unless that key has the same time: then nothing is inserted, and
    // throwOnDuplicate raises DuplicateNameException ("QX::Vector3", the
    // time as text). Answers whether the key went in.
    bool insertKey(double time, const QX::Vector3& value, bool throwOnDuplicate);

    // The keys read as Euler angles (radians, order 0) at the time, through
    // the linear interpolator: the first key's value before it, the last's
    // after it. Zero without keys.
    QX::Vector3 interpolateEulers(double time) const;

    // No keys, the room kept: a list made anew for every sample of a take
    // cost more than the sampling.
    void clear() { m_keys.clear(); }
    std::size_t size() const { return m_keys.size(); }
    const std::vector<Key>& keys() const { return m_keys; }

private:
    std::vector<Key> m_keys;
    // The keys as the interpolator takes them, kept between calls for their room.
    mutable std::vector<EulerKey> m_eulerKeys;
};
