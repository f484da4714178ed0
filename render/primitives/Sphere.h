#pragma once

#include "render/gl/Quadric.h"
#include "render/renderer/RenderObject.h"
#include "scene/nodes/tree/Primitive.h"

namespace Primitives {

// A sphere of radius p0 about the origin.
class Sphere : public RenderObject, public Primitive {
public:
    static constexpr int kDefaultSlices = 20;
    static constexpr int kDefaultStacks = 20;

    Sphere();

    // Strobed; slices and stacks from the sphere settings.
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
