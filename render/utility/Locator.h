#pragma once

#include "render/gl/Quadric.h"
#include "scene/nodes/renderer/Renderable.h"

namespace UtilityGraphics {

// A marker that always faces the viewer: a dot, a ring around it and a
// circle around both, scaled by size.
class Locator : public Renderable {
public:
    static constexpr float kDotRadius = 0.008f;
    static constexpr float kRingInnerRadius = 0.01f;
    static constexpr float kRingOuterRadius = 0.015f;
    static constexpr float kCircleRadius = 0.02f;
    static constexpr int kSlices = 16;
    static constexpr int kRingLoops = 2;

    void draw(unsigned pass) override;

    // The marker's scale. Renderable's setSize, a primitive's display size,
    // stays reachable and does nothing here.
    using Renderable::setSize;
    void setSize(float size) { m_size = size; }

private:
    Quadric m_quadric;
    float m_size = 1.0f;
};

} // namespace UtilityGraphics
