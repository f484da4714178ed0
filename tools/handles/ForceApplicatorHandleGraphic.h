#pragma once

#include "tools/handles/HandleGraphic.h"
#include "tools/handles/HandleQuadric.h"

namespace ToolGraphics {

// The force tool's arrow: a line back from the origin along -X to a diamond
// (name 10) that drags the force. Name 11, the strength handle, is in the
// range but has no shape of its own. The arrow shows only while the
// graphic is dimmed and the strength handle is not engaged.
class ForceApplicatorHandleGraphic : public HandleGraphic {
public:
    static constexpr int kArrowName = 10;
    static constexpr int kStrengthName = 11;
    static constexpr float kAlpha = 0.2f;
    static constexpr float kRed = 1.0f;
    static constexpr float kGreen = 0.0f;
    static constexpr float kBlue = 1.0f;
    // In units of the handle size.
    static constexpr float kShaftExtra = 0.2f;
    static constexpr float kDiamondRadius = 0.1f;
    static constexpr float kDiamondConeLength = 0.2f;
    static constexpr int kDiamondSlices = 8;

    explicit ForceApplicatorHandleGraphic(Renderer& renderer);

    // The strength follows the size factor.
    void reset() override;
    int getFirstName() const override { return kArrowName; }
    int getLastName() const override { return kStrengthName; }
    void draw(int renderMode, ViewportRecord* viewport) override;

    float getStrength() const { return m_strength; }
    void setStrength(float strength) { m_strength = strength; }

private:
    float m_strength = 1.0f;
    HandleQuadric m_solid {GLU_FILL};
};

} // namespace ToolGraphics
