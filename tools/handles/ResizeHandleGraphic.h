#pragma once

#include "base/math/Vector3.h"
#include "tools/handles/HandleGraphic.h"
#include "tools/handles/HandleQuadric.h"

namespace ToolGraphics {

// The resize tool's manipulator, in one of five styles. The whole graphic
// is stretched by displayedScale while a drag runs; the solid end shapes
// undo that stretch and keep their form. Style 3 (box) has axes with cubes
// (names 0 to 2), plane figures (3 YZ, 4 XZ, 5 XY) and the uniform square
// (6); style 2 (radial) picks Z under 2, X, Y and the XY figure under 5 and
// the square under 6; styles 1 (sphere), 0 and 4 (generic) pick everything
// under 6.
class ResizeHandleGraphic : public HandleGraphic {
public:
    static constexpr int kFirstName = 0;
    static constexpr int kLastName = 6;
    static constexpr int kGenericStyle = 0;
    static constexpr int kSphereStyle = 1;
    static constexpr int kRadialStyle = 2;
    static constexpr int kBoxStyle = 3;
    static constexpr int kInitialStyle = 4;
    static constexpr float kAlpha = 0.4f;
    static constexpr float kRadialZAlpha = 0.2f;
    static constexpr float kGrey = 0.5f;
    // In units of the handle size.
    static constexpr float kAxisStart = 0.15f;
    static constexpr float kCubeHalfSize = 0.08f;
    static constexpr float kCubeCentre = 1.08f;
    static constexpr float kPlaneLineWidth = 0.5f;
    static constexpr float kDiagonalNear = 0.106f;
    static constexpr float kDiagonalFar = 0.894f;
    static constexpr float kArcRadius = 0.15f;
    static constexpr float kArcCentre = 0.788f;
    static constexpr int kArcSegments = 8;
    // The first arc sweeps from +Y to here, the second from here to +X.
    static constexpr float kArcSplitDegrees = 45.0f;
    static constexpr float kUniformCentre = 0.15f;
    static constexpr float kUniformHalfSize = 0.15f;
    static constexpr float kCylinderRadius = 0.075f;
    static constexpr float kCylinderLength = 0.15f;
    static constexpr float kCylinderCentre = 1.075f;
    static constexpr int kCylinderSlices = 8;
    static constexpr float kEndShapeCentre = 1.1f;
    static constexpr float kEndShapeSize = 0.1f;
    static constexpr int kEndSphereSlices = 8;
    static constexpr int kEndSphereStacks = 8;
    static constexpr float kLargeSquareCentre = 0.3f;
    static constexpr float kLargeSquareHalfSize = 0.3f;

    explicit ResizeHandleGraphic(Renderer& renderer);

    void reset() override;
    int getFirstName() const override { return kFirstName; }
    int getLastName() const override { return kLastName; }
    void draw(int renderMode, ViewportRecord* viewport) override;

    int getStyle() const { return m_style; }
    void setStyle(int style) { m_style = style; }
    const QX::Vector3& getDisplayedScale() const { return m_displayedScale; }
    void setDisplayedScale(const QX::Vector3& scale) { m_displayedScale = scale; }

private:
    void drawBox(int renderMode, bool colours, float s);
    void drawRadial(int renderMode, bool colours, float s);
    void drawSphereOrGeneric(int renderMode, bool colours, float s);
    void drawPlaneFigure(float s);
    void drawUniformSquare(int renderMode, bool colours, float s);
    // Moves to a distance along the axis in the stretched frame and undoes
    // the stretch there; the caller pushes and pops the matrix.
    void moveToUnstretched(int axis, float distance);
    void capped(float s);

    int m_style = kInitialStyle;
    QX::Vector3 m_displayedScale {1.0f, 1.0f, 1.0f};
    HandleQuadric m_solid {GLU_FILL};
};

} // namespace ToolGraphics
