#pragma once

#include "render/renderer/RenderObject.h"
#include "scene/nodes/tree/Primitive.h"

namespace Primitives {

// A bone from the joint to its child: a wire double pyramid with its ring
// at one width from the joint; only while the object has BoneShown and the
// view shows the bones' renderable type as well as its owner's.
class Bone : public RenderObject, public Primitive {
public:
    static constexpr float kLineWidth = 1.0f;
    // A bone this short or shorter is a single line.
    static constexpr float kMinLength = 0.001f;

    // Overlay and unlit, not opaque; the end point and width from p0 to p3.
    void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner) override;
    bool update(RenderableTypes shownTypes) override;
    void drawGeometry(unsigned pass) override;
    // End point x, y, z and width.
    void setSize(const float* size) override;

    const float* getBone() const { return m_bone; }

private:
    float m_bone[4] = {};
    // Hidden by the last update because its view does not show bones.
    bool m_hiddenByView = false;
};

} // namespace Primitives
