#pragma once

// The size of the main frame's 3D view, in pixels: the frame size of the
// movies the AVI tools make. The shell answers it.
class RenderViewSizeSource {
public:
    struct Size {
        int width = 0;
        int height = 0;
    };

    virtual ~RenderViewSizeSource() = default;
    virtual Size getRenderViewSize() const = 0;
};
