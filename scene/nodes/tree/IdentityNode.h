#pragma once

#include "scene/nodes/tree/ObjectNode.h"

// A node that never moves: its transform is always the identity, in every
// frame, and edits of it are ignored. The World is one.
class IdentityNode : public ObjectNode {
public:
    IdentityNode() = default;
    IdentityNode(const IdentityNode& other) = default;
    IdentityNode& operator=(const IdentityNode& other) = default;

    void setTM(int frame, const QX::Matrix4& matrix, FrameBufferIterator* frameBuffer) override;
    void setRefFrameValue(int frame) override;
    const QX::Matrix4& getTMForBuffer(FrameBufferIterator* frameBuffer) override;
    // An identity that writes cannot change for long: it is restored on
    // every call.
    QX::Matrix4& getTMForBufferRef(FrameBufferIterator* frameBuffer) override;
    int& getRefFrame() override;
    bool isBuffered() override;
    bool keepsBufferedTM() override;
    QX::Matrix4& getLocalTMRef() override;
    const QX::Matrix4& getLocalTM() override;
    void changeRefFrame(int frame) override;
    void convertRefFrame(int frame, const QX::Matrix4& parentBasis, const QX::Matrix4& characterBasis) override;
    void bindToFrameBuffer(FrameBufferIterator* frameBuffer) override;
    // A new IdentityNode copied from this one.
    std::unique_ptr<ObjectNode> clone() override;

private:
    int m_refFrame = ParentFrame;
};
