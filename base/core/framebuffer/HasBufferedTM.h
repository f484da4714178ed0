#pragma once

#include "base/math/Matrix4.h"

class FrameBuffer;

// An object whose transform the frame buffer records frame by frame.
class HasBufferedTM {
public:
    virtual ~HasBufferedTM();

    // Writes the object's current transform into the matrix; the default
    // leaves it as it is.
    virtual void fillTM(QX::Matrix4& matrix);
    // The transform the buffer records and applies back; the default is a
    // shared identity.
    virtual QX::Matrix4& getTMToBuffer();
    // The transform read on the live frame; the default is a second shared
    // identity.
    virtual const QX::Matrix4& getTMToBufferConst();
    virtual const QX::Matrix4& getWorldTMToBuffer();
    // The buffer is cleared or destroyed while the object is registered in
    // it (and asked to be told): the object forgets the slot it holds there,
    // so it never reaches back into a buffer that is gone. The default keeps
    // no slot.
    virtual void forgetFrameBuffer(FrameBuffer* buffer);
};
