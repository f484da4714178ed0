#pragma once

#include "render/renderer/RenderObject.h"
#include "render/utility/CubeLocator.h"
#include "scene/nodes/tree/Primitive.h"

namespace Primitives {

// A joint without degrees of freedom: a cube locator, unlit, over the scene.
class NullJoint : public RenderObject, public Primitive {
public:
    static constexpr float kLineWidth = 2.0f;

    // As the root: overlay and unlit, not opaque, scaled to p0 or the
    // hinge size.
    void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner) override;
    void drawGeometry(unsigned pass) override;
    void setSize(const float* size) override;
    QX::Vector3 getSize() override;
    QX::Color getColour(DrawModeBits flags) override;

private:
    UtilityGraphics::CubeLocator m_locator;
};

} // namespace Primitives
