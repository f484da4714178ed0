#pragma once

#include "render/gl/Quadric.h"
#include "render/primitives/Hinge.h"

namespace Primitives {

// A skeletal joint: the hinge graphic and, with DetailShown, a lit needle
// along the axis.
class SkeletalJoint : public Hinge {
public:
    static constexpr int kDefaultSlices = 20;
    static constexpr int kDefaultStacks = 1;
    // The needle: its length and widest radius as shares of the size, and
    // its tip as a share of its length.
    static constexpr float kNeedleLength = 0.65f;
    static constexpr float kNeedleRadius = 0.01f;
    static constexpr float kTipLength = 0.1f;

    // As the hinge, then opaque and lit; slices and stacks from the
    // cylinder settings.
    void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner) override;
    void drawGeometry(unsigned pass) override;

    int getSlices() const { return m_slices; }
    int getStacks() const { return m_stacks; }

private:
    int m_slices = kDefaultSlices;
    int m_stacks = kDefaultStacks;
    Quadric m_quadric;
};

} // namespace Primitives
