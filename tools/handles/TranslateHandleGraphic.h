#pragma once

#include "tools/handles/HandleGraphic.h"
#include "tools/handles/HandleQuadric.h"

namespace ToolGraphics {

// The move tool's manipulator: three axes with cones (names 0 X, 1 Y, 2 Z),
// the corners of the YZ, XZ and XY planes (3, 4, 5) and a free square facing
// the screen (6).
class TranslateHandleGraphic : public HandleGraphic {
public:
    static constexpr int kFirstName = 0;
    static constexpr int kYzPlaneName = 3;
    static constexpr int kXzPlaneName = 4;
    static constexpr int kXyPlaneName = 5;
    static constexpr int kFreeName = 6;
    static constexpr int kLastName = kFreeName;
    static constexpr float kAlpha = 0.2f;
    // In units of the handle size.
    static constexpr float kAxisStart = 0.15f;
    static constexpr float kConeRadius = 0.075f;
    static constexpr float kConeTip = 1.5f;
    static constexpr int kConeSlices = 8;
    static constexpr float kPlaneCorner = 0.4f;
    static constexpr float kPlaneLineWidth = 0.5f;
    static constexpr float kFreeCentre = 0.15f;
    static constexpr float kFreeHalfSize = 0.15f;

    explicit TranslateHandleGraphic(Renderer& renderer);

    void reset() override;
    int getFirstName() const override { return kFirstName; }
    int getLastName() const override { return kLastName; }
    void draw(int renderMode, ViewportRecord* viewport) override;

    bool getDrawCones() const { return m_drawCones; }
    void setDrawCones(bool drawCones) { m_drawCones = drawCones; }

private:
    bool m_drawCones = true;
    HandleQuadric m_solid {GLU_FILL};
};

} // namespace ToolGraphics
