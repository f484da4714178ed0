#pragma once

class SymbolSource;

// A task a run evaluates (an individual of the evolution, say), as the World
// sees it: the evolution library implements it.
class EvaluationTask {
public:
    virtual ~EvaluationTask() = default;

    // The task's interpreter container, which scripts reach as
    // "Interpreters"; null when it has none.
    virtual SymbolSource* getInterpreterSymbols() = 0;
    // Each interpreter is told that a run begins, and then that it has
    // started.
    virtual void prepareForSimulation() = 0;
    virtual void initializeForSimulation() = 0;
    // The run is over: each interpreter lets go of the values it was
    // connected to, which the World is about to take down.
    virtual void releaseAfterSimulation() {}
};
