#pragma once

#include "base/expr/values/PropertySource.h"

#include <string>

class EvolvedIndividual;

namespace QXData {

class EvolveEngineData;

// The run-time selectors of an evolution setup: the individual of the
// running population and the task the user picks in the property grid, and
// the operations that print or evaluate that individual. Not stored.
class EvolverRuntimeOptions : public PropertySource {
public:
    static constexpr const char* kIndividualLabel = "Individual ";
    static constexpr const char* kTaskLabel = "Task ";
    static constexpr const char* kPrintingText = "Printing individual ";
    static constexpr const char* kEvaluatingText = "Evaluating individual ";
    static constexpr const char* kFitnessText = " (Fitness: ";
    static constexpr int kPrintBufferSize = 128;
    static constexpr int kPrintoutTabWidth = 8;

    explicit EvolverRuntimeOptions(EvolveEngineData& setup) : m_setup(&setup) {}
    EvolverRuntimeOptions(const EvolverRuntimeOptions&) = delete;
    EvolverRuntimeOptions& operator=(const EvolverRuntimeOptions&) = delete;

    int getCurrentTaskIndex() const { return m_currentTaskIndex; }
    void setCurrentTaskIndex(int index) { m_currentTaskIndex = index; }
    int getCurrentIndividualIndex() const { return m_currentIndividualIndex; }
    void setCurrentIndividualIndex(int index) { m_currentIndividualIndex = index; }

    // Only while the engine's population is initialised and holds
    // individuals: an index past the population goes back to 0, and the
    // individual at the index is answered (and kept); otherwise null.
    EvolvedIndividual* getCurrentIndividual();

    // With a current individual: its printout, or its evaluation printout
    // at default fitness 0 (its fitness unchanged), on the console.
    void printCurrentIndividual();
    void evaluateCurrentIndividual();

    // The choices of "CurrentIndividual": one per place of the population
    // setting "size"; a place the population holds adds the individual's
    // population index and, once evaluated, its fitness.
    int getIndividualChoiceCount() const;
    std::string getIndividualChoiceName(int index) const;
    // The choices of "CurrentTask": one per task.
    int getTaskChoiceCount() const;
    std::string getTaskChoiceName(int index) const;

    // "CurrentIndividual", "CurrentTask", "printIndividual",
    // "evaluateCurrentIndividual"; part of the evolution layer's
    // registration.
    static void registerBindings();

private:
    // Scripts write any value to run an operation.
    void printWithValue(float) { printCurrentIndividual(); }
    void evaluateWithValue(float) { evaluateCurrentIndividual(); }

    EvolveEngineData* m_setup;
    int m_currentTaskIndex = 0;
    int m_currentIndividualIndex = 0;
    EvolvedIndividual* m_currentIndividual = nullptr;
};

} // namespace QXData
