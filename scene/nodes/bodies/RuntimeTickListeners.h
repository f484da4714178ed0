#pragma once

class RuntimeEngineEventListener;

// The runtime engine's list of per-physics-tick listeners, as the scene
// reaches it: the runtime implements it and installs itself; while nothing
// is installed, registrations are dropped.
class RuntimeTickListeners {
public:
    virtual ~RuntimeTickListeners() = default;

    // Adds the listener once; a second add changes nothing.
    virtual void addRuntimeTickListener(RuntimeEngineEventListener& listener) = 0;
    // Nothing when the listener is not in the list.
    virtual void removeRuntimeTickListener(RuntimeEngineEventListener& listener) = 0;

    // The installed list, or null while no runtime engine exists.
    static RuntimeTickListeners* getInstance();
    static void setInstance(RuntimeTickListeners* listeners);
};
