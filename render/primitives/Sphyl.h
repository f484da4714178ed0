#pragma once

#include "render/gl/Quadric.h"
#include "render/renderer/RenderObject.h"
#include "scene/nodes/tree/Primitive.h"

namespace Primitives {

// A capsule: a cylinder of radius p0 and length p1 along Z, centred on the
// origin, with a sphere of the same radius on each end.
class Sphyl : public RenderObject, public Primitive {
public:
    static constexpr int kDefaultSlices = 20;
    static constexpr int kDefaultStacks = 1;
    static constexpr int kDefaultCapStacks = 20;
    static constexpr char kDefaultAxis = 'z';

    Sphyl();

    // Strobed; slices and stacks from the cylinder settings, the caps'
    // stacks from the sphere settings, the axis letter as the cylinder's.
    void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner) override;
    void drawGeometry(unsigned pass) override;
    void reset() override;

    int getSlices() const { return m_slices; }
    int getStacks() const { return m_stacks; }
    int getCapStacks() const { return m_capStacks; }
    char getAxis() const { return m_axis; }

private:
    int m_slices = kDefaultSlices;
    int m_stacks = kDefaultStacks;
    int m_capStacks = kDefaultCapStacks;
    char m_axis = kDefaultAxis;
    Quadric m_quadric;
};

} // namespace Primitives
