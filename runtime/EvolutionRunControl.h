#pragma once

class EvolutionEventListener;
class GraphEngine;

// The evolve engine as the engine facade drives it. The evolution library's
// engine implements it; the facade finds it behind the World's evolution
// settings.
class EvolutionRunControl {
public:
    virtual ~EvolutionRunControl() = default;

    // Appends the listener unless it is registered already; not owned.
    virtual void addEvolutionListener(EvolutionEventListener* listener) = 0;
    // Asks a running evolution to stop.
    virtual void requestStop() = 0;
    // The graph engine the run samples once per generation; not owned.
    virtual void setGraphEngine(GraphEngine* graphEngine) = 0;
    // Starts a new run, or resumes the one that was stopped.
    virtual void announceStart() = 0;
    virtual void announceResume() = 0;
};
