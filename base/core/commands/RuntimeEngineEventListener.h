#pragma once

// Hears every physics tick of the runtime engine, after the World's tick and
// the frame's capture into the frame buffer. Scene objects that follow the
// simulation derive from it; the runtime engine keeps the list.
class RuntimeEngineEventListener {
public:
    virtual ~RuntimeEngineEventListener() = default;
    virtual void onRuntimeTick() = 0;
};
