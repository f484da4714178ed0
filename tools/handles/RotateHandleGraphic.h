#pragma once

#include "tools/handles/HandleGraphic.h"
#include "tools/handles/HandleQuadric.h"

namespace ToolGraphics {

// The rotate tool's manipulator: rings about X, Y and Z (names 0, 1, 2), a
// larger ring facing the screen (3) and, for picking only, a trackball disk
// inside the rings (4). A sphere written to depth alone hides the far halves
// of the rings; it shows in white while the trackball is dragged.
class RotateHandleGraphic : public HandleGraphic {
public:
    static constexpr int kFirstName = 0;
    static constexpr int kViewRingName = 3;
    static constexpr int kTrackballName = 4;
    static constexpr int kLastName = kTrackballName;
    static constexpr float kAlpha = 0.2f;
    // In units of the radius.
    static constexpr float kSphereRadius = 0.9f;
    static constexpr int kSphereSlices = 20;
    static constexpr int kSphereStacks = 16;
    static constexpr int kDiskSlices = 8;
    static constexpr int kRingSegments = 36;
    static constexpr float kViewRingRadius = 1.2f;

    explicit RotateHandleGraphic(Renderer& renderer);

    void reset() override;
    int getFirstName() const override { return kFirstName; }
    int getLastName() const override { return kLastName; }
    // The sphere shows only while the trackball is engaged and a viewport
    // is given.
    void draw(int renderMode, ViewportRecord* viewport) override;

    // In world units, written by every draw.
    float getRadius() const { return m_radius; }

private:
    float m_radius = 1.0f;
    HandleQuadric m_solid {GLU_FILL};
};

} // namespace ToolGraphics
