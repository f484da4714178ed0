#pragma once

#include "platform/xsi/CurveType.h"
#include "platform/xsi/LinearKeyList.h"

#include <vector>

namespace platform::xsi {

class Template;

// A function curve of a model's transform (an SI_FCurve template). A
// handle: it stays valid while the curve is in the scene.
class FCurve {
public:
    FCurve() = default;
    explicit FCurve(Template* node) : m_node(node) {}
    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const FCurve&) const = default;
    Template* node() const { return m_node; }

    CurveType type() const;
    Interpolation interpolation() const;
    // The value of the key with the greatest frame at or before `frame`.
    // Before the first key the curve holds its first value; a curve without
    // keys gives 0. Reads every key: a take read frame by frame samples
    // through an FCurveSampler.
    float valueAtPreviousFrame(float frame) const;
    // The keys as (frame, first value) pairs in the file's order; a key
    // without values (no curves in it) has the value 0.
    std::vector<LinearKey> frameValues() const;
    // The keys as (frame, value) pairs; an invalid list for a curve that is
    // not linear.
    LinearKeyList linearKeys() const;

private:
    Template* m_node = nullptr;
};

} // namespace platform::xsi
