#pragma once

// Told at every tick of the main window's update timer, on the GUI thread.
// Listeners must not block.
class UpdateTimerEventListener {
public:
    virtual ~UpdateTimerEventListener() = default;
    virtual void updateTimerEvent() = 0;
};
