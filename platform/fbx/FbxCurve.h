#pragma once

#include "platform/fbx/FbxCurveKey.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace platform::fbx {

// One animated value: keys sorted by time and the value the curve holds when
// it has none.
class FbxCurve {
public:
    // The value at any time: before the first key the first key's value,
    // after the last the last's, on a key its value; between two keys as
    // the earlier key's interpolation says. Cubic segments are Hermite
    // curves whose automatic slopes are the centred difference of the
    // neighbouring keys (one-sided at the first and last key). Without keys,
    // the default value.
    double evaluate(FbxTime time) const;
    // The value evaluate gives were every key of that interpolation: a
    // reader samples the curve its own way without changing a key.
    double evaluate(FbxTime time, FbxInterpolation interpolation) const;

    // As evaluate, for a reader that samples the curve in time order:
    // `hint` (0 at first) keeps where the time's keys were found, and the
    // next search starts there rather than over all the keys.
    double evaluate(FbxTime time, FbxInterpolation interpolation, std::size_t& hint) const;
    // The index of the first key after the time (the key count when none
    // is), found from `hint` as evaluate does.
    std::size_t keyAfter(FbxTime time, std::size_t& hint) const;

    // Adds a key at the time, valued as the curve is there, cubic with
    // automatic tangents; a key already at that time is kept. Returns the
    // key's index.
    std::size_t addKey(FbxTime time);

    // Between these, setKey leaves the keys in the order it finds them;
    // the last end puts them in time order again.
    void beginKeyModification();
    void endKeyModification();

    std::size_t keyCount() const { return keys().size(); }
    // Room for that many keys in all, for a writer that knows how many it
    // adds: a long take's keys are then not moved each time they outgrow
    // their room.
    void reserveKeys(std::size_t count) { ownKeys().reserve(count); }
    // The key at the index, or none past the end.
    std::optional<FbxCurveKey> key(std::size_t index) const;
    // Replaces the key at the index; false past the end.
    bool setKey(std::size_t index, const FbxCurveKey& key);
    // Gives every key the interpolation.
    void setInterpolation(FbxInterpolation interpolation);

    double defaultValue() const { return m_defaultValue; }
    void setDefaultValue(double value) { m_defaultValue = value; }

    const std::vector<FbxCurveKey>& keys() const;
    // The keys as a file gives them, put in time order.
    void setKeys(std::vector<FbxCurveKey> keys);

    bool operator==(const FbxCurve& other) const;

    // How often the keys were put in time order again since the curve was
    // made: only a key that stands out of order costs a sort.
    std::size_t sortCount() const { return m_sortCount; }

private:
    double slopeAt(std::size_t index) const;
    // Between two keys as the earlier one says unless told otherwise.
    double valueAt(FbxTime time, std::optional<FbxInterpolation> interpolation, std::size_t* hint) const;
    void sortKeys();
    // The keys, this curve's alone: copied first when a copy shares them.
    std::vector<FbxCurveKey>& ownKeys();

    // Shared with the curve's copies until one of them changes its keys: a
    // scene keeps a copy of every curve it read to tell an unchanged take
    // when it is saved, and a long take's keys were copied whole. Null
    // without keys.
    std::shared_ptr<std::vector<FbxCurveKey>> m_keys;
    double m_defaultValue = 0.0;
    int m_modificationDepth = 0;
    // Set when a replaced key broke the time order; the next sort clears it.
    bool m_outOfOrder = false;
    std::size_t m_sortCount = 0;
};

} // namespace platform::fbx
