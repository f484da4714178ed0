#pragma once

// Told each time the World has prepared a run: its render objects are
// built and its buffered values bound to the frame buffer.
class WorldPrepareListener {
public:
    virtual ~WorldPrepareListener() = default;
    virtual void worldPrepared() = 0;
};
