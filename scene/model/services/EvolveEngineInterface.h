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
    // The individual an ordinary simulation runs with, when the settings ask
    // for the one the user picked among the running population; null for
    // the World's own fall-back.
    virtual EvaluationTask* getIndividualToRun() { return nullptr; }
    // After the World has prepared a run: with withTask, the task the user
    // picked becomes current; either way the current task's values are
    // applied.
    virtual void runTask(bool withTask) { (void)withTask; }
};
