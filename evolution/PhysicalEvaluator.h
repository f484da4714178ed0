#pragma once

#include "evolution/Evaluator.h"
#include "evolution/EvolveParams.h"

// Judges a task by simulation: the individual's controllers run the World
// from the start of the scene until a script declares the fitness through
// "StopWithFitness", the tick limit runs out or the evolution run is asked
// to stop. Runs on the thread that evaluates; the World must not be edited
// meanwhile.
class PhysicalEvaluator : public Evaluator {
public:
    // The factory name of this kind.
    static constexpr const char* kKindName = "Physical";
    // Tasks not simulated in real time tick as fast as the engine can.
    static constexpr float kFastTimerRate = 1000.0f;
    static constexpr const char* kTimeoutLineStart = "evaluateTask timed out after ";
    static constexpr const char* kTimeoutLineEnd = " physics ticks!";
    static constexpr const char* kErrorLineStart = "Error in evaluateTask: ";
    static constexpr const char* kNoEngineMessage = "The runtime engine is not set up.";

    // Stopped, with recorded fitness 0, until a task clears the flag.
    PhysicalEvaluator();
    PhysicalEvaluator(const PhysicalEvaluator&) = default;
    PhysicalEvaluator& operator=(const PhysicalEvaluator&) = default;
    ~PhysicalEvaluator() override;

    // Also stops the runtime engine.
    void stopWithFitness(float fitness) override;
    // The declared fitness, or the default one when the task timed out, was
    // stopped by a stop request of the run, or failed (a QXException, which
    // is printed). The World gets its default individual back in every case.
    double evaluateTask(EvolvedIndividual& individual, double defaultFitness) override;

    // The limit of the task evaluated last; 0 means none.
    int getTickLimit() const { return m_tickLimit; }

private:
    // Ticks until a fitness is declared, the limit runs out or the run is
    // asked to stop.
    void tickUntilDone();

    int m_tickLimit = QXData::EvolveParams::kDefaultMaxNumPhysicsTicks;
};
