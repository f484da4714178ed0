#pragma once

// What the display options ask of the engine once settings that the scene's
// render objects are built from have changed: rebuild them, keeping the
// recording. Tests answer it themselves.
class DisplayGraphicsRefresh {
public:
    virtual ~DisplayGraphicsRefresh() = default;
    virtual void refreshGraphics() = 0;
};

// The running engine's rebuild of the render objects through its current
// mode; nothing without an engine.
class EngineGraphicsRefresh : public DisplayGraphicsRefresh {
public:
    void refreshGraphics() override;
};
