#pragma once

#include "base/core/containers/MatrixHandle.h"
#include "scene/nodes/tree/ObjectNode.h"

class FrameBuffer;
class HasBufferedTM;

// A node with a transform of its own: a matrix relative to one reference
// frame, a slot in the frame buffer once bound, and its XML form.
class Transform : public ObjectNode {
public:
    Transform() = default;
    // A copy has its own matrix block and is not bound to a frame buffer.
    Transform(const Transform& other);
    // Leaves the frame buffer it is registered in.
    ~Transform() override;
    // Takes the other's frame, then its names, children and world placement
    // (expressed in that frame); the binding stays.
    Transform& operator=(const Transform& other);

    void setRefFrameValue(int frame) override;
    // The live matrix when the node is not buffered or the position is on
    // the live frame; otherwise the node's entry in the recorded frame.
    const QX::Matrix4& getTMForBuffer(FrameBufferIterator* frameBuffer) override;
    QX::Matrix4& getTMForBufferRef(FrameBufferIterator* frameBuffer) override;
    int& getRefFrame() override;
    // Bound to a frame buffer while the current frame buffer is set.
    bool isBuffered() override;
    const QX::Matrix4& getCurrentTM() override;
    QX::Matrix4& getCurrentTMRef() override;
    QX::Matrix4& getLocalTMRef() override;
    const QX::Matrix4& getLocalTM() override;
    // Re-expresses the stored matrix in another frame; the caller gives the
    // parent's world transform and the character's basis in world.
    void convertRefFrame(int frame, const QX::Matrix4& parentBasis, const QX::Matrix4& characterBasis) override;
    std::unique_ptr<ObjectNode> clone() override;
    void reset() override;
    void copyLocalTranslationToCurrent() override;

    void loadFromXMLElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;

    // Throws CppUnit::CompareException at the first field that differs.
    void compare(ObjectNode& other, double tolerance);

    int getBufferIndex() const { return m_bufferIndex; }
    FrameBuffer* getFrameBuffer() const { return m_frameBuffer; }
    // The buffer is cleared or going away: the slot in it is forgotten.
    void forgetFrameBuffer(const FrameBuffer* buffer);

protected:
    // Registers the node's recorded transform (self) in the position's
    // buffer, leaving the buffer it was registered in before; a position
    // without a buffer leaves the node as it is.
    void registerInFrameBuffer(HasBufferedTM* self, FrameBufferIterator* position);
    // Unregisters the node's slot, if it holds one.
    void leaveFrameBuffer();

private:

    MatrixHandle m_localTM;
    // The buffer that holds the node's slot, and the slot; the node leaves it
    // when it goes, and the buffer tells it when the buffer goes first.
    FrameBuffer* m_frameBuffer = nullptr;
    int m_bufferIndex = -1;
    int m_refFrame = ParentFrame;
};
