#pragma once

#include "base/math/Matrix3.h"
#include "base/math/Matrix4.h"
#include "base/math/Vector4.h"

class FrameBufferIterator;
class MatrixStackManager;

// Where a render object's transform lives, and how it is applied when the
// object is drawn. A binding never owns the matrices it points at. Each kind
// takes its matrix reference through its own setter; the setters of the
// other kinds do nothing. The buffered kinds read the frame buffer on every
// call, so moving the iterator moves every object bound to it.
//
// A cleared binding (or a buffered one with no iterator to read) stands for
// the identity: it places its object at the origin and applies nothing.
class AttachableToTM {
public:
    virtual ~AttachableToTM();

    // (M[12], M[13], M[14], 0).
    QX::Vector4 getTranslation() const;
    // The bound matrix M; for the relative kinds the product of both, as
    // OpenGL leaves it after multiplying by the first and then the second.
    QX::Matrix4 getTM() const;
    // The upper-left 3x3 of M.
    QX::Matrix3 getRotation() const;

    // Forgets the bound matrix: pointers null, indices -1.
    virtual void clear() = 0;
    virtual void setCustomBuffer(FrameBufferIterator* iterator, int index);
    virtual void setRelativeTMs(const QX::Matrix4* base, const QX::Matrix4* relative);
    virtual void setRelativeTM(int index, const QX::Matrix4* relative);
    virtual void setTMPtr(const QX::Matrix4* matrix);
    virtual void setBufferIndex(int index);

    // The relative kinds apply their two matrices one after the other, the
    // base (or recorded) matrix first.
    void multiplyStack(MatrixStackManager& stack) const;
    void multiplyGL() const;
    // Translation only: the rotation of M is not applied.
    void translateStack(MatrixStackManager& stack) const;
    void translateGL() const;

protected:
    // The matrices a kind applies, in order; the second is null for the
    // kinds of one matrix.
    struct BoundMatrices {
        const QX::Matrix4* first;
        const QX::Matrix4* second;
    };
    virtual BoundMatrices getBoundMatrices() const = 0;

    // The live matrix (what the buffer recorded for it at the frame of the
    // ghost being drawn, if any), or the identity for a null pointer.
    static const QX::Matrix4& orIdentity(const QX::Matrix4* matrix);
    // Recorded transform number index at the iterator's frame, or the
    // identity without an iterator.
    static const QX::Matrix4& recorded(const FrameBufferIterator* iterator, int index);
};
