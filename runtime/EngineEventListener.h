#pragma once

// Told of the engine facade's life cycle: one operation per event.
class EngineEventListener {
public:
    virtual ~EngineEventListener() = default;

    virtual void onEngineLoaded() = 0;
    virtual void onEngineUnloading() = 0;
    virtual void onEngineShutdown() = 0;
};
