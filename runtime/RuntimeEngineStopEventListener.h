#pragma once

// Told by the runtime engine that a timer-driven run stopped.
class RuntimeEngineStopEventListener {
public:
    virtual ~RuntimeEngineStopEventListener() = default;

    virtual void onRuntimeEngineStop() = 0;
};
