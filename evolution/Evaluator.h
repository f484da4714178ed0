#pragma once

#include <ostream>
#include <string>
#include <vector>

class EvolvedIndividual;

namespace QXData {
class EvolveParams;
class TaskManager;
} // namespace QXData

// Gives an individual its fitness: every task of the task manager is judged
// by the kind's evaluateTask and the task fitnesses are combined by the task
// manager's accumulation type. Kinds are made by name through
// ClassFactory<Evaluator>. The evolve engine wires the run parameters and
// the task manager before every run.
class Evaluator {
public:
    // The evaluation printout: a header, one line per task, the total.
    static constexpr const char* kPrintoutTitle = "Evaluating individual";
    static constexpr const char* kPrintoutFitnessColumn = "fitness";
    static constexpr const char* kPrintoutTotal = "Total fitness: ";

    Evaluator() = default;
    Evaluator(const Evaluator&) = default;
    Evaluator& operator=(const Evaluator&) = default;
    virtual ~Evaluator();

    // Records the fitness that a script declared and ends the running task.
    virtual void stopWithFitness(float fitness);
    // Judges the individual on the task manager's current task.
    virtual double evaluateTask(EvolvedIndividual& individual, double defaultFitness) = 0;

    // Without a printout stream the combined fitness is stored in the
    // individual (and marks it evaluated); with one it is only printed, the
    // individual keeping its fitness. Without a task manager the individual
    // simply gets the default fitness and nothing is printed.
    void evaluate(EvolvedIndividual& individual, double defaultFitness, std::ostream* printout = nullptr);
    // The printout of an evaluation at default fitness 0, followed by one
    // more line end, into the file at path (created or replaced): the
    // ".csv" file beside a reported generation's best individual. The
    // writer's IOException names the file.
    void writePrintoutFile(EvolvedIndividual& individual, const std::string& path);

    bool isStopRequested() const { return m_stopRequested; }
    double getRecordedFitness() const { return m_recordedFitness; }
    // One entry per task of the last evaluation.
    const std::vector<double>& getTaskFitnesses() const { return m_taskFitnesses; }

    // Not owned; null until wired.
    void setParams(QXData::EvolveParams* params) { m_params = params; }
    QXData::EvolveParams* getParams() const { return m_params; }
    void setTaskManager(QXData::TaskManager* taskManager) { m_taskManager = taskManager; }
    QXData::TaskManager* getTaskManager() const { return m_taskManager; }

    // Registers the evaluator kinds ("Physical") in their factory; part of
    // the evolution layer's registration.
    static void registerKinds();

protected:
    // The combined task fitnesses; the default fitness for an accumulation
    // type that names no rule.
    double accumulate(double defaultFitness) const;

    QXData::EvolveParams* m_params = nullptr;
    QXData::TaskManager* m_taskManager = nullptr;
    std::vector<double> m_taskFitnesses;
    bool m_stopRequested = false;
    double m_recordedFitness = 0.0;
};
