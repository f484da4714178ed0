#pragma once

#include "base/math/Matrix4.h"

class FrameBufferIterator;

// The reference-frame-aware transform of a scene node. Frames: 0 world,
// 1 character, 2 parent (3 is read as the parent frame). A frame-buffer
// position selects the recorded frame to read or write; null stands for the
// live scene.
class TransformInterface {
public:
    virtual ~TransformInterface();

    virtual void setTM(int frame, const QX::Matrix4& matrix, FrameBufferIterator* frameBuffer) = 0;
    virtual void setRefFrameValue(int frame) = 0;
    virtual const QX::Matrix4& getTMForBuffer(FrameBufferIterator* frameBuffer) = 0;
    virtual QX::Matrix4& getTMForBufferRef(FrameBufferIterator* frameBuffer) = 0;
    virtual QX::Matrix4& getTM(QX::Matrix4& out, int frame, FrameBufferIterator* frameBuffer) = 0;
    virtual const QX::Matrix4& getWorldTM(FrameBufferIterator* frameBuffer) = 0;
    virtual int& getRefFrame() = 0;
    virtual bool isBuffered() = 0;
    virtual bool keepsBufferedTM() = 0;
    virtual const QX::Matrix4& getCurrentTM() = 0;
    virtual QX::Matrix4& getCurrentTMRef() = 0;
    virtual QX::Matrix4& getLocalTMRef() = 0;
    virtual const QX::Matrix4& getLocalTM() = 0;
    virtual void changeRefFrame(int frame) = 0;
    virtual void convertRefFrame(int frame, const QX::Matrix4& parentBasis, const QX::Matrix4& characterBasis) = 0;
    virtual void bindToFrameBuffer(FrameBufferIterator* frameBuffer) = 0;
};
