#pragma once

#include "base/core/commands/EventDispatcher.h"
#include "base/core/threads/Thread.h"
#include "base/expr/values/SymbolSource.h"
#include "base/expr/values/ValuePtr.h"
#include "evolution/Population.h"
#include "runtime/EvolutionEventListener.h"
#include "runtime/EvolutionRunControl.h"
#include "runtime/EvolveEngineFlags.h"

#include <atomic>
#include <map>
#include <string>

class CharBuffer;
class GraphEngine;

namespace QXData {
class EvolveEngineData;
class EvolveParams;
} // namespace QXData

// Runs the genetic algorithm of a scene on a thread of its own, built from
// the scene's evolution setup, which owns it. Each generation asks the
// population for one more; a generation worth reporting has its best
// individual written to "<prefix>_<generation>.qxi" with its evaluation
// printout in ".csv", and every generation feeds the fitness graph. Stops on
// request, at the setup's generation limit or when the population reaches
// its target. Scripts reach the run's statistics through the script names
// registered by registerScriptMethods.
class EvolveEngine : public Thread, public SymbolSource, public EvolveEngineFlags, public EvolutionRunControl {
public:
    // The export entry that names the output prefix.
    static constexpr const char* kOutputExportType = "Individuals";
    static constexpr const char* kVariableKind = "ValuePtr";
    static constexpr const char* kStartingText = "Starting evolution";
    static constexpr const char* kResumingText = "Resuming evolution";
    static constexpr const char* kStoppingText = "stopping evolution, please wait for current run to finish...";
    static constexpr const char* kStartingRunText = "Starting run of EvolveEngine";
    static constexpr const char* kStoppedText = "Evolution stopped.";
    static constexpr const char* kGenerationLimitText =
        "Maximum generation count reached for this run. Stopping evolution.";
    static constexpr const char* kGraphErrorText = "Error during initialization of GraphEngine: ";
    // A failure that ended a run: the text, then the error's message.
    static constexpr const char* kRunFailedText = "Evolution run failed: ";
    // The message of a failure that carries none.
    static constexpr const char* kUnknownErrorText = "unknown error";
    static constexpr const char* kGenerationFormat = "Generation: %u  Best Fitness: %g:\n";
    // At least two digits: "_07", "_12", "_123".
    static constexpr const char* kGenerationSuffixFormat = "_%.2u";
    static constexpr const char* kIndividualExtension = ".qxi";
    static constexpr const char* kPrintoutExtension = ".csv";
    // The graph entries a run adds, each naming a script name of the engine.
    static constexpr const char* kGraphEntries[] = {"BestFitness", "AverageFitness", "WorstFitness"};
    static constexpr int kReportBufferSize = 128;
    static constexpr int kPrintoutTabWidth = 8;
    // Thread::setPriority's setting for the lowest priority.
    static constexpr int kLowestPriority = 2;

    // Where the report rule stands between generations.
    struct ReportState {
        float previousBest = 0.0f;
        int generationsSinceReport = 0;
    };

    // Builds the population from the setup's settings and template, takes
    // the output prefix from the current project's "Individuals" export (its
    // NotFoundException leaves the constructor) and creates its folders, and
    // fills the variable table from the setup's variables
    // (DuplicateNameException for a name entered twice).
    explicit EvolveEngine(QXData::EvolveEngineData& setup);
    // Ends a running thread first; gives the genetic algorithm its shared
    // generator back.
    ~EvolveEngine() override;
    EvolveEngine(const EvolveEngine&) = delete;
    EvolveEngine& operator=(const EvolveEngine&) = delete;

    // EvolutionRunControl: called on the GUI thread.
    void announceStart() override;
    void announceResume() override;
    // Blocks until the current generation has been cut short or finished.
    void requestStop() override;
    void addEvolutionListener(EvolutionEventListener* listener) override;
    void setGraphEngine(GraphEngine* graphEngine) override { m_graphEngine = graphEngine; }

    // One generation; false once the population reached its target fitness.
    bool step();
    float getBestFitness() const;
    float getAverageFitness() const;
    float getWorstFitness() const;
    int getGenerationCount() const;
    // Hands a script's fitness to the evaluator, which ends the running task.
    void stopWithFitness(float fitness);

    // A variable of the table answers a proxy of its live value; any other
    // name goes to the registered script names.
    ExprParser::ValuePtr getSymbol(const std::string& name) override;

    // Whether the generation that just ended is reported, updating the
    // counter of generations since the last report: a relative change of the
    // best fitness of at least fitnessDeltaForLogging reports, else the
    // counter reaching forceLogAfter, the population reaching its target
    // (more false) or a real-time run does. The caller resets the state
    // after a report.
    static bool isReported(const QXData::EvolveParams& params, float best, bool more, ReportState& state);

    const std::string& getOutputPrefix() const { return m_outputPrefix; }
    // The base name of a generation's files: the prefix and the suffix.
    std::string getGenerationBaseName(unsigned generation) const;
    Population& getPopulation() { return m_population; }

    // "StopWithFitness", "BestFitness", "AverageFitness", "WorstFitness",
    // "Generation"; part of the evolution layer's registration.
    static void registerScriptMethods();

protected:
    void run() override;

private:
    using Listeners = EventDispatcher<EvolutionEventListener, &EvolutionEventListener::onEvolutionFinished>;

    // Ends a look-ahead pass in progress: from the run's start to its end
    // the World and the variables its scripts read are the run's.
    void endLookAhead();
    void startRun();
    // Points the World back at its fallback task when its current one is an
    // individual of this population, before the population frees it.
    void claimWorldForRun();
    void runGenerations();
    void reportGeneration(CharBuffer& buffer, double bestFitness);
    // Removes the files earlier runs wrote beside the prefix, and nothing
    // else in that folder.
    void clearOutput();
    void seedGenerator();
    void setUpGraph();
    // Empties the table and enters every variable of the setup with a value
    // made from its initial value, then points each variable at its entry.
    void fillVariables();
    void unlinkVariables();

    QXData::EvolveEngineData* m_setup;
    GraphEngine* m_graphEngine = nullptr;
    Listeners m_listeners;
    Population m_population;
    std::map<std::string, ExprParser::ValuePtr> m_variables;
    std::string m_outputPrefix;
    // Written on the GUI thread, read and cleared by the run.
    std::atomic<bool> m_resume{false};
};
