#pragma once

namespace Commands {

// Keeps the World from drawing while a command changes several events:
// clears the World's "shown" draw-mode flag in the render state of its
// frame position, and sets it again when the scope ends. Nothing without a
// World.
class DrawingSuspension {
public:
    DrawingSuspension();
    ~DrawingSuspension();
    DrawingSuspension(const DrawingSuspension&) = delete;
    DrawingSuspension& operator=(const DrawingSuspension&) = delete;

    // The draw-mode flag the scope clears.
    static constexpr unsigned kShownFlag = 4096;
};

} // namespace Commands
