#pragma once

#include "base/math/Matrix4.h"

#include <cstddef>
#include <string>

// Turns one frame's values, as a motion file gives them, into the local
// transforms of the nodes they move. A motion store holds a take's frames
// as those values, at the precision they were read, and makes a node's
// transform from them only when it is asked for: a full transform per
// joint and frame takes several times the memory of the few values that
// change.
class MotionValueTransform {
public:
    virtual ~MotionValueTransform() = default;

    // How many values one frame holds.
    virtual std::size_t valuesPerFrame() const = 0;
    // The node under which transform() makes the named node's transform,
    // or -1 when the values do not move that node.
    virtual int nodeIndex(const std::string& name) const = 0;
    // The node's local transform from the frame's valuesPerFrame() values.
    virtual QX::Matrix4 transform(int node, const float* frameValues) const = 0;
};
