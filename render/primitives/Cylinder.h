#pragma once

#include "render/gl/Quadric.h"
#include "render/renderer/RenderObject.h"
#include "scene/nodes/tree/Primitive.h"

namespace Primitives {

// A cylinder of radius p0 and height p1 along Z, centred on the origin,
// with a disk on each end when capped.
class Cylinder : public RenderObject, public Primitive {
public:
    static constexpr int DefaultSlices = 20;
    static constexpr int DefaultStacks = 1;
    static constexpr bool DefaultCapped = true;
    static constexpr char DefaultAxis = 'z';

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
    int m_slices = DefaultSlices;
    int m_stacks = DefaultStacks;
    bool m_capped = DefaultCapped;
    char m_axis = DefaultAxis;
    Quadric m_quadric;
};

} // namespace Primitives
