#pragma once

#include "base/math/Vector4.h"
#include "tools/Tool.h"
#include "tools/handles/RotateHandleGraphic.h"
#include "tools/handles/TranslateHandleGraphic.h"

class Renderer;

// Tool 3: turns the selection about the rotation centre by dragging a ring
// about one of the handle's axes, the ring about the viewing direction or
// the trackball inside them. The centre follows the selection unless the
// user moves it first in centre mode, which Ctrl with a right click enters
// and a plain right click leaves; there the left button drags the centre
// with a small move handle. With the client's local coordinates off the
// rings are world-aligned.
class RotateTool : public Tool {
public:
    // The centre graphic's part whose pick leaves centre mode.
    static constexpr int kLeaveCentreName = ToolGraphics::TranslateHandleGraphic::kXyPlaneName;
    static constexpr float kCentreSizeFactor = 0.6f;
    // The rings while the centre is being placed.
    static constexpr float kCentreModeIntensity = 0.3f;
    // A ring seen more nearly edge-on than this turns through the sphere.
    static constexpr float kRingTolerance = 0.07f;
    // The current colour in centre mode once the centre graphic is drawn,
    // under which the dimmed rings follow.
    static constexpr float kCentreModeRed = 1.0f;
    static constexpr float kCentreModeGreen = 0.0f;
    static constexpr float kCentreModeBlue = 1.0f;
    static constexpr float kCentreModeAlpha = 0.2f;

    RotateTool(ViewportManager* viewports, Renderer& renderer, ToolInputState* input);

    // A part of the rings or of the centre graphic is picked.
    bool isHandleEngaged() override;
    // A click on the trackball that did not drag selects what lies under it.
    bool passesClickToSelection() override;
    // A rotate step, or in centre mode a centre step, while the left button
    // is held and a handle is engaged (answers 1); otherwise 0.
    int mouseMove(MousePoint previous, MousePoint current, int flags) override;
    int leftDown(MousePoint point, int flags) override;
    int leftUp(MousePoint point, int flags) override;
    // Toggles centre mode: entering takes Ctrl, leaving a plain click. The
    // click then opens no context menu. Answers 1.
    int rightDown(MousePoint point, int flags) override;
    void activate() override;
    void deactivate() override;
    void onActivate() override;
    void onPicked(MousePoint point, int handleName) override;
    void onDeactivate() override;
    int getType() override;
    void draw(int renderMode, ViewportRecord* viewport) override;
    // The client's frame; the origin is the rotation centre while one is
    // held (centre mode, a kept centre or an engaged handle), and otherwise
    // becomes it. The rotation is dropped while local coordinates are off.
    void syncHandleToClient() override;

    const QX::Vector4& getRotationCentre() const { return m_rotationCentre; }
    bool isCentreMode() const { return m_centreMode; }
    bool isKeepCentre() const { return m_keepCentre; }
    ToolGraphics::RotateHandleGraphic& getRotationGraphic() { return m_rotationGraphic; }
    ToolGraphics::TranslateHandleGraphic& getCentreGraphic() { return m_centreGraphic; }

private:
    int rotateStep(MousePoint previous, MousePoint current);
    int centreStep(MousePoint previous, MousePoint current, int flags);
    // The two cursor points of a ring step on the ring's plane through the
    // centre; false when the ring is seen edge-on.
    bool projectOntoRing(const Camera& camera, int axis, MousePoint previous, MousePoint current,
                         QX::Vector4& from, QX::Vector4& to) const;

    ToolGraphics::RotateHandleGraphic m_rotationGraphic;
    ToolGraphics::TranslateHandleGraphic m_centreGraphic;
    QX::Vector4 m_rotationCentre{0.0f, 0.0f, 0.0f, 1.0f};
    bool m_centreMode = false;
    bool m_keepCentre = false;
};
