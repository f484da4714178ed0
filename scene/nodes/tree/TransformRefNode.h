#pragma once

#include "scene/nodes/tree/ObjectNode.h"

// A node without a transform of its own that stands for another node's
// transform somewhere else in the tree: it reports the other node's live
// matrix and shares its reference frame, so the transform appears in a
// second place without being copied or buffered. A joint makes one for
// itself, named after it with "Initial" appended. The referenced node must
// outlive this one.
class TransformRefNode : public ObjectNode {
public:
    // The suffix that the path text cuts off.
    static constexpr const char* kInitialSuffix = "Initial";
    // Why a joint's frames and this node take no name of their own.
    static constexpr const char* kNameFollowsJoint = "is named after its joint: rename the joint instead";

    TransformRefNode(QX::Matrix4* matrix, int* referenceFrame);
    TransformRefNode(const TransformRefNode& other);
    TransformRefNode& operator=(const TransformRefNode&) = delete;

    // Edits go to the referenced node, never through this one.
    void setTM(int frame, const QX::Matrix4& matrix, FrameBufferIterator* frameBuffer) override;
    void setRefFrameValue(int frame) override;
    // The referenced matrix, whatever the position.
    const QX::Matrix4& getTMForBuffer(FrameBufferIterator* frameBuffer) override;
    // The identity, whatever the position.
    QX::Matrix4& getTMForBufferRef(FrameBufferIterator* frameBuffer) override;
    int& getRefFrame() override;
    // Never buffered, so never bound to a frame buffer.
    bool isBuffered() override;
    bool keepsBufferedTM() override;
    const QX::Matrix4& getCurrentTM() override;
    QX::Matrix4& getCurrentTMRef() override;
    QX::Matrix4& getLocalTMRef() override;
    const QX::Matrix4& getLocalTM() override;
    void changeRefFrame(int frame) override;
    void convertRefFrame(int frame, const QX::Matrix4& parentBasis, const QX::Matrix4& characterBasis) override;
    void bindToFrameBuffer(FrameBufferIterator* frameBuffer) override;

    std::unique_ptr<ObjectNode> clone() override;
    // The parent's path text, ".", then the name cut before "Initial" (the
    // whole name when it holds none); the display name is not used.
    void appendDisplayPath(std::string& text) override;
    // It stands for the referenced node.
    bool isRealNode() override { return false; }
    // Named after its joint.
    std::string getNameFollows() const override { return kNameFollowsJoint; }

private:
    QX::Matrix4* m_matrix;
    int* m_referenceFrame;
};
