#pragma once

#include "render/gl/Quadric.h"
#include "render/renderer/RenderObject.h"
#include "scene/nodes/tree/Primitive.h"

namespace Primitives {

// A hinge limit: the sector from the lower limit p0 to the upper limit p1
// about the hinge's X axis.
class HingeLimit : public RenderObject, public Primitive {
public:
    static constexpr float kLengthShare = 0.75f;
    static constexpr float kThicknessShare = 0.05f;

    // Overlay, not strobed; segments from the swing limit settings.
    void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner) override;
    void drawGeometry(unsigned pass) override;
    bool update(RenderableTypes shownTypes) override;
    QX::Color getColour(DrawModeBits flags) override;

    int getSegments() const { return m_segments; }
    float getLength() const { return m_length; }

private:
    int m_segments = 0;
    float m_length = 0.0f;
    Quadric m_quadric;
};

} // namespace Primitives
