#pragma once

// Told by the evolve engine when an evolution run ends.
class EvolutionEventListener {
public:
    virtual ~EvolutionEventListener() = default;

    virtual void onEvolutionFinished() = 0;
};
