#pragma once

#include "render/renderer/RenderObject.h"
#include "scene/nodes/tree/Primitive.h"

namespace Primitives {

// A joint drawn as nothing but a locator, unlit, over the scene. The kinds
// differ only in the locator's shape; the instances are made in
// LocatorJoint.cpp, one per locator that a joint kind uses.
template <typename Locator>
class LocatorJoint : public RenderObject, public Primitive {
public:
    static constexpr float kLineWidth = 2.0f;

    // Overlay and unlit, not opaque; the locator scaled to p0, or to the
    // hinge size when p0 is not positive.
    void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner) override;
    void drawGeometry(unsigned pass) override;
    // v[0] scales the locator.
    void setSize(const float* size) override;
    // (scale, 0, 0).
    QX::Vector3 getSize() override;
    QX::Color getColour(DrawModeBits flags) override;

protected:
    Locator m_locator;
};

} // namespace Primitives
