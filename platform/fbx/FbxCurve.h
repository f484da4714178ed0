#pragma once

#include "platform/fbx/FbxCurveKey.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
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
    // Adds the key after the last one, for a reader that gives the keys in
    // time order; false, and nothing added, when the key is not later than
    // the last.
    bool appendKey(const FbxCurveKey& key);

    // Between these, setKey leaves the keys in the order it finds them;
    // the last end puts them in time order again.
    void beginKeyModification();
    void endKeyModification();

    std::size_t keyCount() const { return m_store ? m_store->keys.size() : 0; }
    // Room for that many keys in all, for a writer that knows how many it
    // adds: a long take's keys are then not moved each time they outgrow
    // their room.
    void reserveKeys(std::size_t count);
    // The key at the index, or none past the end.
    std::optional<FbxCurveKey> key(std::size_t index) const;
    // The time of the key at the index, which is below keyCount().
    FbxTime keyTime(std::size_t index) const { return m_store->keys[index].time; }
    // Replaces the key at the index; false past the end.
    bool setKey(std::size_t index, const FbxCurveKey& key);
    // Gives every key the interpolation.
    void setInterpolation(FbxInterpolation interpolation);

    double defaultValue() const { return m_defaultValue; }
    void setDefaultValue(double value) { m_defaultValue = value; }

    // Every key whole, for a caller that wants them as a list; made from
    // the curve's own compact keys when first asked for after a change, so
    // the hot paths use keyCount, key and keyTime.
    const std::vector<FbxCurveKey>& keys() const;
    // The keys as a file gives them, put in time order.
    void setKeys(std::vector<FbxCurveKey> keys);

    bool operator==(const FbxCurve& other) const;

    // How often the keys were put in time order again since the curve was
    // made: only a key that stands out of order costs a sort.
    std::size_t sortCount() const { return m_sortCount; }

private:
    // What a key holds beyond its time, value and interpolation; nearly
    // every key of a take has it as a new key has it, and keeps none.
    struct Shape {
        FbxTangentMode tangentMode = FbxTangentMode::Automatic;
        bool weighted = false;
        double data0 = 0.0;
        double data1 = 0.0;
        double weight0 = FbxCurveKey::kDefaultWeight;
        double weight1 = FbxCurveKey::kDefaultWeight;
        double velocity0 = 0.0;
        double velocity1 = 0.0;
    };
    // A key as the curve keeps it: a long take's keys held whole were tens
    // of megabytes, whose pages cost an import more than reading them.
    struct CompactKey {
        static constexpr std::uint32_t kPlainShape = UINT32_MAX;
        FbxTime time;
        double value = 0.0;
        std::uint32_t shape = kPlainShape; // index into Store::shapes
        FbxInterpolation interpolation = FbxInterpolation::Cubic;
    };
    struct Store {
        std::vector<CompactKey> keys;
        std::vector<Shape> shapes;
    };
    // The whole keys keys() answers, remade after a change. Copies of a
    // curve start without them; the lock lets two threads read one curve.
    struct WholeKeys {
        WholeKeys() = default;
        WholeKeys(const WholeKeys&) {}
        WholeKeys& operator=(const WholeKeys&)
        {
            current = false;
            return *this;
        }
        std::mutex lock;
        std::vector<FbxCurveKey> keys;
        bool current = false;
        std::size_t room = 0;
    };

    static bool isPlain(const FbxCurveKey& key);
    FbxCurveKey wholeKey(std::size_t index) const;
    static Shape shapeOf(const FbxCurveKey& key);
    // Gives the compact key the key's shape, kept in the store unless plain.
    static void putShape(Store& store, CompactKey& compact, const FbxCurveKey& key);
    static CompactKey compactKey(Store& store, const FbxCurveKey& key);
    double slopeAt(std::size_t index) const;
    // Between two keys as the earlier one says unless told otherwise.
    double valueAt(FbxTime time, std::optional<FbxInterpolation> interpolation, std::size_t* hint) const;
    void sortKeys();
    // The keys, this curve's alone: copied first when a copy shares them.
    Store& ownStore();

    // Shared with the curve's copies until one of them changes its keys: a
    // scene keeps a copy of every curve it read to tell an unchanged take
    // when it is saved, and a long take's keys were copied whole. Null
    // without keys.
    std::shared_ptr<Store> m_store;
    mutable WholeKeys m_whole;
    double m_defaultValue = 0.0;
    int m_modificationDepth = 0;
    // Set when a replaced key broke the time order; the next sort clears it.
    bool m_outOfOrder = false;
    std::size_t m_sortCount = 0;
};

} // namespace platform::fbx
