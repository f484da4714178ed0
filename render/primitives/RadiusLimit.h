#pragma once

#include "render/gl/Quadric.h"
#include "render/primitives/SwingLimit.h"

namespace Primitives {

// A radius limit: the sphere of radius p3 that the joint may not leave.
class RadiusLimit : public SwingLimit {
public:
    // As the swing limit; slices and stacks from the sphere settings.
    void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner) override;
    void drawGeometry(unsigned pass) override;

    int getStacks() const { return m_stacks; }

private:
    int m_stacks = 0;
    Quadric m_quadric;
};

} // namespace Primitives
