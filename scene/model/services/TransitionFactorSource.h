#pragma once

// Something that offers a transition factor, read by whoever blends between
// an animation and the simulation.
class TransitionFactorSource {
public:
    virtual ~TransitionFactorSource() = default;

    virtual float getTransitionFactorValue() = 0;
};
