#pragma once

#include "render/renderer/RenderObject.h"
#include "scene/nodes/tree/Primitive.h"

namespace Primitives {

// The four side faces of a camera's view volume from its near to its far
// plane, looking down -Z: p0 focal length, p1 and p2 the horizontal and
// vertical aperture, p3 near and p4 far distance, p5 squeeze ratio.
class CameraFrustum : public RenderObject, public Primitive {
public:
    // Half the aperture in millimetres per inch: the aperture is in inches,
    // the focal length in millimetres.
    static constexpr float kApertureScale = 12.7f;
    // The aspect used when the apertures give none.
    static constexpr float kMinAspect = 1e-5f;
    static constexpr int kStripVertexCount = 10;

    // Wireframe, unlit and not pickable.
    void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner) override;
    void drawGeometry(unsigned pass) override;
};

} // namespace Primitives
