#pragma once

// The run-time counterpart of a stored character while it is simulated. The
// simulation library implements it; the stored character owns it and
// passes resets and the effectors' updates down to it.
class Character {
public:
    virtual ~Character() = default;

    // Back to the state in which the character was incarnated.
    virtual void reset() = 0;
    // Runs every effector's per-tick update once.
    virtual void updateEffectors() = 0;
};
