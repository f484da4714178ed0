#pragma once

// The engine's event dispatchers as the stored joints reach them. The
// runtime implements it and installs itself while the engine exists;
// nothing is fired otherwise.
class EngineEvents {
public:
    // The frame-buffer event the views listen to: what is shown changed.
    static constexpr int frameBufferEvent = 5;

    virtual ~EngineEvents() = default;
    virtual void fireEvent(int event, int argument) = 0;

    // The installed engine, or null.
    static EngineEvents* getInstance();
    static void setInstance(EngineEvents* events);
    // Fires the event when an engine is installed.
    static void fire(int event, int argument);
};
