#pragma once

class EvaluationTask;
class SymbolSource;

// The evolution settings read from the project, as the World holds them:
// the evolution library implements it.
class EvolveEngineInterface {
public:
    virtual ~EvolveEngineInterface() = default;

    // The settings as scripts reach them ("Evolution").
    virtual SymbolSource& getSymbolSource() = 0;
    // The evolution's task; null when it has none.
    virtual EvaluationTask* getTask() = 0;
};
