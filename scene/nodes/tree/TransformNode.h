#pragma once

#include "base/core/framebuffer/HasBufferedTM.h"
#include "scene/nodes/tree/AnimatableTransform.h"

#include <string>

// The base of every stored scene object that moves. It records its
// transform in the frame buffer and publishes user-space values: its
// position and Euler angles seen in a frame the user picks, with angles in
// the scene's display unit.
class TransformNode : public AnimatableTransform, public HasBufferedTM {
public:
    TransformNode() = default;
    TransformNode(const TransformNode& other) = default;

    // HasBufferedTM. Composed from the node's own transform alone, the entry
    // is offered to repeat; a subclass whose fill adds to the composition
    // calls composeChannelTransform instead.
    void fillTM(QX::Matrix4& matrix) override;
    QX::Matrix4& getTMToBuffer() override { return getLocalTMRef(); }
    const QX::Matrix4& getTMToBufferConst() override { return getLocalTM(); }
    const QX::Matrix4& getWorldTMToBuffer() override;
    void forgetFrameBuffer(FrameBuffer* buffer) override { Transform::forgetFrameBuffer(buffer); }

    void bindToFrameBuffer(FrameBufferIterator* position) override;
    void leaveBufferedTransform() override { leaveFrameBuffer(); }
    // "TransformMatrix" walks into the node itself.
    PropertyIterator getChildIterator(int token) override;
    std::unique_ptr<ObjectNode> clone() override;

    std::string getUserRefFrame();
    void setUserRefFrame(const std::string& text);
    float getUserTX() { return getUserT(0); }
    float getUserTY() { return getUserT(1); }
    float getUserTZ() { return getUserT(2); }
    void setUserTX(float v) { setUserT(0, v); }
    void setUserTY(float v) { setUserT(1, v); }
    void setUserTZ(float v) { setUserT(2, v); }
    float getUserEulerX() { return getUserEuler(0); }
    float getUserEulerY() { return getUserEuler(1); }
    float getUserEulerZ() { return getUserEuler(2); }
    void setUserEulerX(float v) { setUserEuler(0, v); }
    void setUserEulerY(float v) { setUserEuler(1, v); }
    void setUserEulerZ(float v) { setUserEuler(2, v); }

    // Replaces the rotation part (order-0 Euler angles) of the transform for
    // the current frame-buffer position and of the node's own transform;
    // the translations stay.
    void setRotationEulers(const QX::Vector3& angles);

    // Sets the transform for the position so that the node, seen in the
    // frame (0 world), has the matrix; the subtree is marked dirty.
    void setWorldTransform(int frame, const QX::Matrix4& matrix, FrameBufferIterator* position);
    // Turns the node by the angle (radians) about the axis, given in world
    // coordinates, through the node's own world origin, for the current
    // frame-buffer position.
    void rotateAboutWorldAxis(const QX::Vector3& axis, float angle);

    // Angle conversions for the display units 0 degrees, 1 radians,
    // 2 revolutions.
    static float toDisplayAngle(float radians, int unit);
    static float fromDisplayAngle(float value, int unit);

    // Publishes the user-space names; part of the scene's registration,
    // after ObjectNode's.
    static void registerBindings();

private:
    float getUserT(int axis);
    void setUserT(int axis, float v);
    float getUserEuler(int axis);
    void setUserEuler(int axis, float v);
};
