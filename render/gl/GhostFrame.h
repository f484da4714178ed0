#pragma once

#include "base/math/Matrix4.h"

#include <unordered_map>

class FrameBufferIterator;

// While one exists on a thread, the bindings drawn on that thread show the
// transforms the frame buffer recorded at the iterator's frame instead of
// the live matrices they point at. The strobe ghosts are drawn this way:
// the live objects are never written, so the strobe thread ticking them and
// whoever reads them on other threads see nothing of the ghost pass.
class GhostFrame {
public:
    // Maps each live transform registered in the iterator's buffer to its
    // index; follows the iterator as it moves.
    explicit GhostFrame(const FrameBufferIterator& frame);
    ~GhostFrame();
    GhostFrame(const GhostFrame&) = delete;
    GhostFrame& operator=(const GhostFrame&) = delete;

    // The matrix recorded for the live one at the frame of this thread's
    // ghost; the live matrix itself when no ghost is drawn or the buffer
    // does not record it.
    static const QX::Matrix4* resolve(const QX::Matrix4* live);

private:
    const FrameBufferIterator& m_frame;
    std::unordered_map<const QX::Matrix4*, int> m_indices;
    GhostFrame* m_outer;
};
