#pragma once

#include "base/math/Vector3.h"
#include "base/math/Vector4.h"

// Something in the scene that the editing tools can move and size.
class Updateable {
public:
    virtual ~Updateable() = default;

    // A number the renderer sorts by.
    virtual int getCategory() = 0;
    virtual void translate(const QX::Vector3& delta) = 0;
    // Turns the object by the angle about the axis through the centre.
    virtual void rotateAbout(const QX::Vector3& axis, const QX::Vector3& centre, float angle) = 0;
    virtual void setDimensions(const QX::Vector4& dimensions) = 0;
    virtual void getDimensions(QX::Vector4& out) = 0;
};
