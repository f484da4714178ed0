#pragma once

class IdleUpdateEventSource;

// Told on every idle pass of the user interface.
class IdleUpdateListener {
public:
    virtual ~IdleUpdateListener() = default;

    virtual void onIdleUpdate(IdleUpdateEventSource* source) = 0;
};
