#pragma once

// Something ticked periodically by a timer, a rate synchronizer or a loop.
class Tickable {
public:
    virtual ~Tickable() = default;

    // True asks for further ticks; false asks the caller to stop ticking.
    virtual bool tick() = 0;
};
