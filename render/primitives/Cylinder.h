#pragma once

#include "render/gl/Quadric.h"
#include "render/renderer/RenderObject.h"
#include "scene/nodes/tree/Primitive.h"

namespace Primitives {

// A cylinder of radius p0 and height p1 along Z, centred on the origin,
// with a disk on each end when capped.
class Cylinder : public RenderObject, public Primitive {
public:
    static constexpr int kDefaultSlices = 20;
    static constexpr int kDefaultStacks = 1;
    static constexpr bool kDefaultCapped = true;
    static constexpr char kDefaultAxis = 'z';

    Cylinder();

    // Strobed; slices and stacks from the cylinder settings, capped, the
    // axis letter from the axis setting (stored; the drawing is along Z).
    void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner) override;
    void drawGeometry(unsigned pass) override;
    void reset() override;

    int getSlices() const { return m_slices; }
    int getStacks() const { return m_stacks; }
    bool isCapped() const { return m_capped; }
    char getAxis() const { return m_axis; }

private:
    int m_slices = kDefaultSlices;
    int m_stacks = kDefaultStacks;
    bool m_capped = kDefaultCapped;
    char m_axis = kDefaultAxis;
    Quadric m_quadric;
};

} // namespace Primitives
