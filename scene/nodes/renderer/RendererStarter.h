#pragma once

class Renderer;

namespace platform::ui {
class Widget;
}

// Reaches the OpenGL renderer's single instance for Renderer's static entry
// points. The rendering layer installs it at start-up; without it the scene
// runs headless.
class RendererStarter {
public:
    virtual ~RendererStarter() = default;

    // The renderer drawing into the view.
    virtual Renderer* attachToWindow(platform::ui::Widget* view) = 0;
    virtual Renderer* initialiseIfNeeded() = 0;
    virtual Renderer* start() = 0;

    // The installed starter, or null while no rendering layer is installed.
    static RendererStarter* getInstance();
    static void setInstance(RendererStarter* starter);
};
