#pragma once

class SymbolSource;

// A task a run evaluates (an individual of the evolution, say), as the World
// sees it: the evolution library implements it.
class EvaluationTask {
public:
    virtual ~EvaluationTask() = default;

    // The task's interpreter container, which scripts reach as
    // "Interpreters"; null when it has none.
    virtual SymbolSource* getInterpreters() = 0;
};
