#pragma once

class BaseEventDispatcher;

// The engine's event dispatchers as the stored joints and the event commands
// reach them. The runtime implements it and installs itself while the
// engine exists; nothing is fired otherwise.
class EngineEvents {
public:
    // The scene's contents changed: the timeline redraws its event tracks.
    static constexpr int kSceneContentsEvent = 0;
    // The frame-buffer event the views listen to: what is shown changed.
    static constexpr int kFrameBufferEvent = 5;

    virtual ~EngineEvents() = default;
    virtual void fireEvent(int event, int argument) = 0;
    // The dispatcher of the event number, which commands take as their
    // refresh target; null for a number the engine does not have.
    virtual BaseEventDispatcher* getEventDispatcher(int event) = 0;

    // The installed engine, or null.
    static EngineEvents* getInstance();
    static void setInstance(EngineEvents* events);
    // Fires the event when an engine is installed.
    static void fire(int event, int argument);
    // The installed engine's dispatcher of the event number; null without
    // an engine.
    static BaseEventDispatcher* dispatcherOf(int event);
};
