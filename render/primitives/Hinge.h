#pragma once

#include "base/core/persist/Color.h"
#include "render/renderer/RenderObject.h"
#include "render/utility/CrossLocator.h"
#include "render/utility/Locator.h"
#include "render/utility/SpiralArrow.h"
#include "scene/nodes/tree/Primitive.h"

namespace Primitives {

// A hinge: four dashes along its axis (the object's X axis), a small cross,
// a spiral arrow round the axis showing the turning direction and, with
// DetailShown, a thin plate marking the zero angle. Sized by the hinge size.
class Hinge : public RenderObject, public Primitive {
public:
    static constexpr float kLineWidth = 1.0f;
    // The dashes along the axis, as shares of the size: from, to.
    static constexpr float kDashes[4][2] = {
        {-0.166f, -0.133f}, {-0.116f, -0.033f}, {0.033f, 0.116f}, {0.133f, 0.166f}};
    // The zero-angle plate: half thickness, height and half width.
    static constexpr float kPlateHalfThickness = 0.001f;
    static constexpr float kPlateHeight = 0.85f;
    static constexpr float kPlateHalfWidth = 0.04f;
    static constexpr float kCrossScale = 0.1f;
    static constexpr float kSpiralHeight = 0.333f;
    static constexpr float kSpiralRadius = 0.05f;
    static constexpr int kSpiralTurns = 5;
    static constexpr int kSpiralPointsPerTurn = 10;
    // Where the spiral starts along the axis.
    static constexpr float kSpiralStart = -0.166f;
    static constexpr const char* kOffsetMaterial = "jointOffset";

    // Overlay, detail shown and unlit, not strobed; the hinge size, the
    // offset colour from the renderer's "jointOffset" material.
    void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner) override;
    void drawGeometry(unsigned pass) override;
    // v[0] becomes the size; the cross and spiral are rebuilt.
    void setSize(const float* size) override;
    QX::Vector3 getSize() override;
    QX::Color getColour(DrawModeBits flags) override;

    float getHingeSize() const { return m_size; }
    const QX::Color& getOffsetColour() const { return m_offsetColour; }
    const UtilityGraphics::SpiralArrow& getSpiral() const { return m_spiral; }
    const UtilityGraphics::CrossLocator& getCross() const { return m_cross; }

protected:
    float m_size = 0.0f;

private:
    void rebuild();
    void drawPlate() const;

    UtilityGraphics::Locator m_locator;
    UtilityGraphics::SpiralArrow m_spiral;
    UtilityGraphics::CrossLocator m_cross;
    QX::Color m_offsetColour;
};

} // namespace Primitives
