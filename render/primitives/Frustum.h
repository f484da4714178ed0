#pragma once

#include "render/gl/Quadric.h"
#include "render/renderer/RenderObject.h"
#include "scene/nodes/tree/Primitive.h"

namespace Primitives {

// A truncated cone from the origin along +Z: base radius p0, top radius p1,
// height p2.
class Frustum : public RenderObject, public Primitive {
public:
    static constexpr int kDefaultSlices = 20;
    static constexpr int kDefaultStacks = 1;

    Frustum();

    // Strobed; slices and stacks from the cylinder settings.
    void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner) override;
    void drawGeometry(unsigned pass) override;
    void reset() override;

    int getSlices() const { return m_slices; }
    int getStacks() const { return m_stacks; }

private:
    int m_slices = kDefaultSlices;
    int m_stacks = kDefaultStacks;
    Quadric m_quadric;
};

} // namespace Primitives
