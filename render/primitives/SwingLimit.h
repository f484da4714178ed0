#pragma once

#include "base/math/Vector3.h"
#include "render/renderer/RenderObject.h"
#include "scene/nodes/tree/Primitive.h"

#include <vector>

namespace Primitives {

// A swing limit: the cone about +X, apex at the origin, whose rim the two
// swing limits p0 and p1 (full angles) bound. Only the rim shows as lines.
class SwingLimit : public RenderObject, public Primitive {
public:
    // The half angles are kept inside these, so the cone never closes up or
    // turns inside out.
    static constexpr float kMinHalfAngle = 0.008726646f;
    static constexpr float kMaxHalfAngle = 3.1415918f;
    static constexpr float kTwoPi = 6.2831855f;
    // The cone's length as a share of the hinge size.
    static constexpr float kLengthShare = 0.65f;
    // The inner surface sits this far behind the outer one along X.
    static constexpr float kInnerOffset = 0.0001f;

    // Overlay, not strobed; segments from the swing limit settings.
    void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner) override;
    void drawGeometry(unsigned pass) override;
    bool update(RenderableTypes shownTypes) override;
    QX::Color getColour(DrawModeBits flags) override;

    // The rim points of the cone of the swing limits, each at distance
    // length from the apex.
    static std::vector<QX::Vector3> rimPoints(float swing1, float swing2, float length, int segments);

    int getSegments() const { return m_segments; }
    float getLength() const { return m_length; }

protected:
    int m_segments = 0;
    float m_length = 0.0f;
};

} // namespace Primitives
