#pragma once

#include "base/math/Matrix4.h"

#include <memory>

class RuntimeBody;

namespace QXData {
class InertialBodyData;
}

// Makes the runtime bodies of inertial bodies in the physics world. The
// physics layer installs its creator at start-up; the scene never calls the
// physics kit itself.
class RuntimeBodyCreator {
public:
    virtual ~RuntimeBodyCreator() = default;

    // A new body in the physics world, initialised from the source: its
    // shape and density copied, mass properties from the shape, the
    // non-spherical inertia options of the physics world, the velocities,
    // the dampings, then the transform.
    virtual std::unique_ptr<RuntimeBody> create(const QXData::InertialBodyData& source,
                                                const QX::Matrix4& transform) = 0;

    // The installed creator, or null while no physics layer is installed.
    static RuntimeBodyCreator* getInstance();
    static void setInstance(RuntimeBodyCreator* creator);
};
