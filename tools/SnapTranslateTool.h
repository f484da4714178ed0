#pragma once

#include "base/math/Matrix4.h"
#include "scene/nodes/renderer/Renderer.h"
#include "tools/SelectionTool.h"
#include "tools/Tool.h"
#include "tools/ToolClient.h"
#include "tools/TranslateTool.h"

#include <vector>

// Tool 8: a translate tool whose free handle snaps the selection onto a
// joint or skeleton element under the cursor. Every move of the free
// handle first picks under the cursor, only joints and skeletons, through
// an inner selection tool; when the client finds a snap target among the
// hits, the selection moves by the client's offset and the move ends
// there. Otherwise the inner translate tool moves the selection. Its
// drags record no command. The tool stands as both inner tools' client.
class SnapTranslateTool : public Tool, public ToolClient {
public:
    // The renderable types the snap pick shows: relationships and
    // skeletons.
    static constexpr int kRelationshipRenderableType = 3;
    static constexpr int kSkeletonRenderableType = 4;

    // The renderer picks and draws for the inner tools and must outlive
    // the tool.
    SnapTranslateTool(ViewportManager* viewports, Renderer& renderer, ToolInputState* input);

    // Tool
    bool isHandleEngaged() override { return m_translateTool.isHandleEngaged(); }
    // The snap attempt; without a snap the translate step, or the rubber
    // band when no handle is engaged. Always answers 1.
    int mouseMove(MousePoint previous, MousePoint current, int flags) override;
    // Over a handle it answers 0, so the input picks the handle.
    int leftDown(MousePoint point, int flags) override;
    int leftUp(MousePoint point, int flags) override;
    void activate() override { m_translateTool.activate(); }
    void deactivate() override { m_translateTool.deactivate(); }
    void onActivate() override;
    void onPicked(MousePoint point, int handleName) override { m_translateTool.onPicked(point, handleName); }
    void onDeactivate() override { m_translateTool.onDeactivate(); }
    int getType() override;
    // The translate handle; in the active viewport also the inner
    // selection tool's rubber band.
    void draw(int renderMode, ViewportRecord* viewport) override;
    void syncHandleToClient() override;

    // The pick under the point, when the left button drags the free
    // handle: true when it snapped the selection.
    bool trySnap(MousePoint point, int flags);

    TranslateTool& getTranslateTool() { return m_translateTool; }
    SelectionTool& getSelectionTool() { return m_selectionTool; }
    bool hasSnapped() const { return m_snapped; }
    // The renderable types of a snap pick.
    static Renderer::RenderableTypes snapPickTypes();

    // ToolClient, for the inner tools.
    QX::Matrix4 getToolMatrix(int toolKind) override;
    bool isNothingManipulable() override;
    bool isLocalCoordinates() override { return false; }
    void toolActivated(bool keepSelection) override;
    // During the snap pick the hits go to the client's findSnapTarget and
    // the selection stays as it is.
    void changeSelection(const Picks& picked, int flags) override;
    void translateSelection(const QX::Vector3& delta) override;

private:
    Renderer& m_renderer;
    TranslateTool m_translateTool;
    // Declared before the selection tool that fills it.
    std::vector<PickHit> m_pickResult;
    SelectionTool m_selectionTool;
    bool m_snapped = false;
    bool m_snapPicking = false;
};
