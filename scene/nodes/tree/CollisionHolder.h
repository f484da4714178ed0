#pragma once

#include "base/math/Vector3.h"

// The run-time collision object that receives the physics kit's collision
// model of a shape; the physics layer implements it. Each call makes the
// model and stores it in the holder.
class CollisionHolder {
public:
    virtual ~CollisionHolder() = default;

    virtual void makeSphere(float radius) = 0;
    virtual void makeBox(const QX::Vector3& sides) = 0;
    // Axis along z.
    virtual void makeCylinder(float radius, float length) = 0;
    // Axis along z; the length is that of the straight part.
    virtual void makeCapsule(float radius, float length) = 0;
    virtual void makePlane() = 0;
};
