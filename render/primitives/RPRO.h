#pragma once

#include "base/math/Matrix4.h"
#include "render/renderer/RenderObject.h"
#include "render/utility/Axis.h"
#include "render/utility/CrossLocator.h"
#include "render/utility/FancyArrow.h"
#include "scene/nodes/tree/Primitive.h"

namespace Primitives {

// An RPRO joint or magnet: axes in the frame its creator writes.
class RPRO : public RenderObject, public Primitive {
public:
    static constexpr float kDefaultSize = 1.0f;
    static constexpr float kLineWidth = 1.0f;
    // The arrow's radii as shares of the size, and its slices.
    static constexpr float kArrowHeadRadius = 0.02f;
    static constexpr float kArrowTailRadius = 0.01f;
    static constexpr int kArrowSlices = 10;

    // Overlay and unlit, not opaque; the size is p0 or the hinge size.
    void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner) override;
    void drawGeometry(unsigned pass) override;
    // v[0] becomes the size; the cross, axes and arrow follow it.
    void setSize(const float* size) override;
    QX::Vector3 getSize() override;
    QX::Color getColour(DrawModeBits flags) override;

    // Written by the creator; the axes are drawn in frame.
    QX::Matrix4& getFrame() { return m_frame; }
    // Kept for their writers; nothing here draws them.
    QX::Matrix4& getSecondFrame() { return m_secondFrame; }
    int getFlag() const { return m_flag; }
    void setFlag(int flag) { m_flag = flag; }
    const UtilityGraphics::FancyArrow& getArrow() const { return m_arrow; }
    const UtilityGraphics::Axis& getAxes() const { return m_axes; }
    const UtilityGraphics::CrossLocator& getCross() const { return m_cross; }

private:
    void resize();

    float m_size = kDefaultSize;
    int m_flag = 0;
    QX::Matrix4 m_frame;
    QX::Matrix4 m_secondFrame;
    UtilityGraphics::FancyArrow m_arrow;
    UtilityGraphics::CrossLocator m_cross;
    UtilityGraphics::Axis m_axes;
};

} // namespace Primitives
