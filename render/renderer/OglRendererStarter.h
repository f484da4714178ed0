#pragma once

#include "scene/nodes/renderer/RendererStarter.h"

// Starts the program's OpenGL renderer behind Renderer's static entry
// points; the rendering layer's registration installs it.
class OglRendererStarter : public RendererStarter {
public:
    Renderer* attachToWindow(platform::ui::Widget* view) override;
    Renderer* initialiseIfNeeded() override;
    // Null when the renderer could not be set up.
    Renderer* start() override;

    static void install();
};
