#pragma once

#include "tools/RotateTool.h"
#include "tools/SelectionTool.h"
#include "tools/Tool.h"
#include "tools/ToolClient.h"
#include "tools/TranslateTool.h"

#include <vector>

class Renderer;

// Tool 6: poses the characters' bodies through the pose tool engine while
// the physics holds them together. It shows one handle at a time, an inner
// translate tool's or an inner rotate tool's, and stands as the client of
// both and of its own selection tool: their selection requests become the
// pose selection (left button) or the pinned bodies (right button), their
// moves and turns become pose moves and turns. A double click on the handle
// switches between moving and turning. The real client does the posing.
class PoseTool : public Tool, public ToolClient {
public:
    // The modes, as the modes' pose-tool setting gives them.
    static constexpr int kMoveMode = 0;
    static constexpr int kRotateMode = 1;
    // The inner translate tool forgives more of an axis seen end-on.
    static constexpr float kProjectionTolerance = 0.05f;
    // Which button routes the inner selection tool's requests.
    static constexpr int kNoButton = 0;
    static constexpr int kLeftButton = 1;
    static constexpr int kRightButton = 2;

    // The renderer picks for the inner selection tool and gives the handles
    // their display settings; it must outlive the tool.
    PoseTool(ViewportManager* viewports, Renderer& renderer, ToolInputState* input);

    // Tool
    // A change of the pose selection starts the handle afresh.
    void selectionChanged(SelectionEventSource*) override { onActivate(); }
    int getMode() override { return m_mode; }
    // Deactivates the shown handle, shows the other one and turns the
    // client's local coordinates on for turning, off for moving.
    void setMode(int mode) override;
    bool isHandleEngaged() override { return m_currentTool->isHandleEngaged(); }
    // The shown handle's step, else the inner selection tool's band.
    // Answers 1.
    int mouseMove(MousePoint previous, MousePoint current, int flags) override;
    // A press on the handle grabs it and opens the client's pose edit; a
    // press elsewhere starts a selection. Answers 1.
    int leftDown(MousePoint point, int flags) override;
    // Closes the pose edit, selects on a click and lets the handle go.
    // Answers 1.
    int leftUp(MousePoint point, int flags) override;
    // On an engaged handle: the other mode (answers 1); otherwise 0.
    int doubleClick(MousePoint point, int flags) override;
    // A click selection at the point that pins bodies; no drag. Answers 1.
    int rightDown(MousePoint point, int flags) override;
    int rightUp(MousePoint point, int flags) override;
    void activate() override;
    // Without a client these only let the handle go.
    void deactivate() override;
    void suspend() override;
    // The client's pose rig rebuilt, then the handle placed.
    void onActivate() override;
    void onPicked(MousePoint point, int handleName) override;
    void onDeactivate() override;
    // ToolEngine's pose kinds: moving or turning.
    int getType() override;
    // The shown handle; in the normal render mode the selection band too,
    // in the active viewport.
    void draw(int renderMode, ViewportRecord* viewport) override;
    // The client's pose frame, then the shown handle re-synced from it.
    void syncHandleToClient() override;

    // ToolClient, for the inner tools.
    // The pose tool's own handle frame, whatever the kind.
    QX::Matrix4 getToolMatrix(int toolKind) override;
    // Nothing to pose, or no client.
    bool isNothingManipulable() override;
    bool isLocalCoordinates() override;
    // Left button: the pose selection; right button: the pinned bodies;
    // no button pressed: dropped.
    void changeSelection(const Picks& picked, int flags) override;
    void translateSelection(const QX::Vector3& delta) override;
    void rotateSelection(const QX::Vector3& axis, const QX::Vector3& centre, float angle) override;

    int getMouseState() const { return m_mouseState; }
    Tool* getCurrentTool() const { return m_currentTool; }
    TranslateTool& getTranslateTool() { return m_translateTool; }
    RotateTool& getRotateTool() { return m_rotateTool; }
    SelectionTool& getSelectionTool() { return m_selectionTool; }
    const std::vector<PickHit>& getPickResult() const { return m_pickResult; }

private:
    int m_mode = kMoveMode;
    Tool* m_currentTool;
    TranslateTool m_translateTool;
    RotateTool m_rotateTool;
    // Ahead of the selection tool that fills it.
    std::vector<PickHit> m_pickResult;
    SelectionTool m_selectionTool;
    int m_mouseState = kNoButton;
};
