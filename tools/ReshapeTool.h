#pragma once

#include "base/math/Matrix4.h"
#include "tools/SnapTranslateTool.h"
#include "tools/Tool.h"
#include "tools/ToolClient.h"

class Renderer;

// Tool 9: a snap translate tool whose moves reshape the selected joints
// and bodies, each drag one reshape command from press to release. It
// stands as the inner snap tool's client: moves become reshape moves, and
// rotations, scales and transform commands are dropped.
class ReshapeTool : public Tool, public ToolClient {
public:
    ReshapeTool(ViewportManager* viewports, Renderer& renderer, ToolInputState* input);

    // Tool
    bool isHandleEngaged() override { return m_snapTool.isHandleEngaged(); }
    int mouseMove(MousePoint previous, MousePoint current, int flags) override;
    // Opens the reshape command before the inner tool's press.
    int leftDown(MousePoint point, int flags) override;
    // Submits the reshape command, then lets the inner tool release.
    int leftUp(MousePoint point, int flags) override;
    void activate() override { m_snapTool.activate(); }
    void deactivate() override { m_snapTool.deactivate(); }
    void onActivate() override { m_snapTool.onActivate(); }
    void onPicked(MousePoint point, int handleName) override { m_snapTool.onPicked(point, handleName); }
    void onDeactivate() override { m_snapTool.onDeactivate(); }
    int getType() override;
    void draw(int renderMode, ViewportRecord* viewport) override { m_snapTool.draw(renderMode, viewport); }
    void syncHandleToClient() override;

    SnapTranslateTool& getSnapTool() { return m_snapTool; }

    // ToolClient, for the inner snap tool.
    QX::Matrix4 getToolMatrix(int toolKind) override;
    bool isNothingManipulable() override;
    void toolActivated(bool keepSelection) override;
    void changeSelection(const Picks& picked, int flags) override;
    bool findSnapTarget(const Picks& picked, QX::Vector4& offset) override;
    // The client's reshape move.
    void translateSelection(const QX::Vector3& delta) override;

private:
    SnapTranslateTool m_snapTool;
};
