#pragma once

#include "base/math/Vector4.h"
#include "tools/Tool.h"
#include "tools/handles/TranslateHandleGraphic.h"

class Renderer;

// Tool 2: moves the selection by dragging one of the handle's three axes,
// three planes or its free square in the view plane. The handle frame is
// the client's, so it follows the client's local or world setting. Each
// step sends the client the move since the last one, keeping the point of
// the handle that was grabbed under the cursor.
class TranslateTool : public Tool {
public:
    static constexpr float kDefaultProjectionTolerance = 0.01f;

    // The renderer gives the graphic its display settings and must outlive
    // the tool.
    TranslateTool(ViewportManager* viewports, Renderer& renderer, ToolInputState* input);

    bool isHandleEngaged() override { return m_graphic.getPickedName() != HandleGraphic::kNoName; }
    // One step of the drag while the left button is held and a handle is
    // engaged (answers 1); otherwise 0.
    int mouseMove(MousePoint previous, MousePoint current, int flags) override;
    // Opens the command of the drag; answers 0, so the input looks for the
    // handle under the cursor.
    int leftDown(MousePoint point, int flags) override;
    // Closes and submits the command, then lets the handle go.
    int leftUp(MousePoint point, int flags) override;
    void activate() override;
    void deactivate() override;
    void onActivate() override;
    // Engages the handle part and notes where on it the cursor grabbed it.
    void onPicked(MousePoint point, int handleName) override;
    void onDeactivate() override;
    int getType() override;
    // The graphic at the handle frame, sized for the drawn viewport's
    // camera; nothing while there is nothing to manipulate.
    void draw(int renderMode, ViewportRecord* viewport) override;

    // From the handle origin to the grabbed point; zero while no handle is
    // engaged.
    const QX::Vector4& getGrabOffset() const { return m_grabOffset; }
    float getProjectionTolerance() const { return m_projectionTolerance; }
    // The pose tool's inner translate tool is more tolerant.
    void setProjectionTolerance(float tolerance) { m_projectionTolerance = tolerance; }
    ToolGraphics::TranslateHandleGraphic& getGraphic() { return m_graphic; }

private:
    // The cursor's point on the engaged handle part: on its axis, in its
    // plane or in the view plane. False when the projection fails.
    bool projectOntoHandle(MousePoint point, QX::Vector4& hit) const;

    ToolGraphics::TranslateHandleGraphic m_graphic;
    QX::Vector4 m_grabOffset;
    float m_projectionTolerance = kDefaultProjectionTolerance;
};
