#pragma once

#include "base/math/Vector3.h"
#include "base/math/Vector4.h"
#include "tools/Tool.h"
#include "tools/handles/ResizeHandleGraphic.h"

class Renderer;

// Tool 4: scales the selection by dragging one of the handle's three axes,
// three planes or its uniform square. The handle always follows the
// object's own axes. A drag measures the cursor against the measure taken
// when the handle was grabbed; the graphic shows the factor since the start
// of the drag and the client gets the ratio since the last step, shaped by
// the selection's scale constraint.
class ResizeTool : public Tool {
public:
    // How the engaged handle was measured by the last pick.
    static constexpr int kViewPlaneMeasure = 0;
    static constexpr int kPlaneMeasure = 1;
    static constexpr int kAxisMeasure = 2;
    // The graphic's parts: axes 0 to 2, planes 3 (YZ) to 5 (XY), uniform 6.
    static constexpr int kFirstPlaneName = 3;
    static constexpr int kUniformName = 6;
    static constexpr float kDefaultProjectionTolerance = 0.1f;
    // Weight of each view or frame component in a plane or view measure.
    static constexpr float kMeasureWeight = 0.707f;
    // No factor comes nearer zero than this.
    static constexpr float kFactorFloor = 1e-6f;
    // The scale constraints of the client that shape the factors.
    static constexpr int kUniformConstraint = 1;
    static constexpr int kRadiusAndLengthConstraint = 2;

    ResizeTool(ViewportManager* viewports, Renderer& renderer, ToolInputState* input);

    bool isHandleEngaged() override { return m_graphic.getPickedName() != HandleGraphic::kNoName; }
    // A scale step while the left button is held and a handle is engaged
    // (answers 1); otherwise 0.
    int mouseMove(MousePoint previous, MousePoint current, int flags) override;
    int leftDown(MousePoint point, int flags) override;
    // Closes and submits the command, lets the handle go and shows the
    // graphic unstretched.
    int leftUp(MousePoint point, int flags) override;
    void activate() override;
    void deactivate() override;
    // Syncs the handle, draws it as a box, unstretched.
    void onActivate() override;
    // Engages the part and takes the reference measure. A grab whose view
    // measure is zero or below engages nothing: its drag would start
    // mirrored or divide by zero.
    void onPicked(MousePoint point, int handleName) override;
    void onDeactivate() override;
    int getType() override;
    void draw(int renderMode, ViewportRecord* viewport) override;

    int getDragMode() const { return m_dragMode; }
    float getReferenceMeasure() const { return m_referenceMeasure; }
    float getProjectionTolerance() const { return m_projectionTolerance; }
    ToolGraphics::ResizeHandleGraphic& getGraphic() { return m_graphic; }

private:
    // 0.707 (x + y) + 1 of the cursor's view offset from the handle origin.
    float viewPlaneMeasure(MousePoint point) const;
    // The cursor's measure along the engaged axis or in its plane; false
    // when the projection fails.
    bool axisMeasure(MousePoint point, int axis, float& measure) const;
    bool planeMeasure(MousePoint point, int plane, float& measure) const;
    // The factors of a drag of f on an axis or plane handle under the
    // client's scale constraint.
    QX::Vector3 axisFactors(int axis, float f) const;
    QX::Vector3 planeFactors(int plane, float f) const;
    int scaleConstraint() const;

    int m_dragMode = kViewPlaneMeasure;
    ToolGraphics::ResizeHandleGraphic m_graphic;
    float m_referenceMeasure = 1.0f;
    float m_projectionTolerance = kDefaultProjectionTolerance;
};
