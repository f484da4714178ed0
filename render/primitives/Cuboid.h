#pragma once

#include "base/math/Vector3.h"
#include "render/renderer/RenderObject.h"
#include "scene/nodes/tree/Primitive.h"

#include <array>

namespace Primitives {

// A box of sizes p0, p1, p2 centred on the origin: six quads with their
// normals and texture coordinates.
class Cuboid : public RenderObject, public Primitive {
public:
    static constexpr int kCornerCount = 8;
    static constexpr int kFaceCount = 6;

    // Strobed.
    void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner) override;
    void drawGeometry(unsigned pass) override;

private:
    std::array<QX::Vector3, kCornerCount> m_corners;
};

} // namespace Primitives
