#pragma once

#include "render/primitives/Cuboid.h"

class FrameBufferIterator;

namespace Primitives {

// The box of an animation with, when the path is shown, the line through
// the positions its recorded frames hold.
class Animation : public Cuboid {
public:
    // The cuboid's set-up; the path is shown.
    void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner) override;
    void drawGeometry(unsigned pass) override;

    // The frames whose first recorded transform gives the path; not owned.
    void setPath(FrameBufferIterator* path) { m_path = path; }
    FrameBufferIterator* getPath() const { return m_path; }

private:
    void drawPath();

    FrameBufferIterator* m_path = nullptr;
};

} // namespace Primitives
