#pragma once

#include "base/math/Vector3.h"

#include <functional>

// What the renderer's physics debug graphic draws from: the physics layer
// hands each debug line (start, end, colour) to one callback.
class PhysicsDebugDrawAPI {
public:
    using DebugLineCallback =
        std::function<void(const QX::Vector3& start, const QX::Vector3& end, const QX::Vector3& colour)>;

    virtual ~PhysicsDebugDrawAPI() = default;
    // Draws what is pending.
    virtual void flush() = 0;
    // Replaces the one process-wide callback.
    virtual void setDebugLineCallback(DebugLineCallback callback) = 0;
};
