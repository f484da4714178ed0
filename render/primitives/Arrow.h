#pragma once

#include "render/renderer/RenderObject.h"
#include "render/utility/FancyArrow.h"
#include "scene/nodes/tree/Primitive.h"

namespace Primitives {

// A force arrow with its tip at the object's origin and its tail along -X:
// length p0, head radius p1 and tail radius p2, all scaled by the force
// arrow size.
class Arrow : public RenderObject, public Primitive {
public:
    // Overlay, never ghosted; tessellated by the force arrow settings.
    void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner) override;
    void drawGeometry(unsigned pass) override;
    // Length, head radius and tail radius; the slices stay.
    void setSize(const float* size) override;
    QX::Vector3 getSize() override;

    const UtilityGraphics::FancyArrow& getArrow() const { return m_arrow; }

private:
    UtilityGraphics::FancyArrow m_arrow;
};

} // namespace Primitives
