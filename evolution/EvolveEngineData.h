#pragma once

#include "base/core/persist/LoadableFromXMLStrictCompatible.h"
#include "base/core/containers/PointainerSet.h"
#include "base/core/containers/PointainerWithUndo.h"
#include "base/expr/values/PropertySource.h"
#include "base/expr/values/ValuePtrData.h"
#include "behaviours/EvolvedIndividual.h"
#include "evolution/EvolveParams.h"
#include "evolution/PopulationData.h"
#include "evolution/TaskManager.h"
#include "runtime/EvolutionRunControl.h"
#include "scene/model/services/EvolveEngineInterface.h"

#include <memory>
#include <string>
#include <vector>

class EvolveEngine;

namespace QXData {

class EvolverRuntimeOptions;

// The stored description of one evolution (the document "EvolveEngine"):
// run parameters, population settings, tasks, the template individual whose
// interpreters are evolved, the evolution's own variables and the path of
// the last run's best individual. It owns the engine built from it and the
// run options. The World publishes it to scripts as "Evolution"; the engine
// facade drives the engine through it.
class EvolveEngineData : public LoadableFromXMLStrictCompatible,
                         public PropertySource,
                         public EvolveEngineInterface,
                         public EvolutionRunControl {
public:
    // The evolution's variables, kept by name; edits from the property grid
    // go through the command history.
    using Variables = PointainerWithUndo<PointainerSet<ValuePtrData>>;

    static constexpr const char* kElementName = "EvolveEngine";
    static constexpr const char* kLastBestIndividualAttribute = "lastBestIndividual";
    static constexpr const char* kParamsElement = "EvolveParams";
    static constexpr const char* kPopulationElement = "Population";
    static constexpr const char* kTaskManagerElement = "TaskManager";
    static constexpr const char* kVariablesElement = "Variables";
    static constexpr const char* kVariableElement = "Variable";
    // The project file that gives the template individual.
    static constexpr const char* kIndividualFileType = "Individual";
    static constexpr const char* kLoadedBestText = "Loaded best individual from previous run: ";
    static constexpr const char* kRunningTaskText = "Running task ";

    EvolveEngineData();
    // A copy of the stored description; the copy has no engine until it is
    // loaded or createEvolveEngine is called.
    EvolveEngineData(const EvolveEngineData& other);
    EvolveEngineData& operator=(const EvolveEngineData&) = delete;
    // Deletes the engine first, which ends its thread.
    ~EvolveEngineData() override;

    // Deletes the engine and builds a new one from this setup.
    EvolveEngine& createEvolveEngine();
    EvolveEngine* getEvolveEngine() const { return m_engine.get(); }

    // The run options' current individual, or null.
    EvolvedIndividual* getCurrentIndividual();
    // With withTask and at least one task: prints "Running task <index>" and
    // makes the run options' task current (none when out of range); then the
    // current task, if any, is applied.
    void runTask(bool withTask) override;

    // EvolveEngineInterface.
    SymbolSource& getSymbolSource() override { return *this; }
    EvaluationTask* getTask() override { return &m_individual; }
    // The current individual, while kestrovaateWithCurrentIndividual is set.
    EvaluationTask* getIndividualToRun() override;

    // EvolutionRunControl: forwarded to the engine; nothing without one.
    void addEvolutionListener(EvolutionEventListener* listener) override;
    void requestStop() override;
    void setGraphEngine(GraphEngine* graphEngine) override;
    void announceStart() override;
    void announceResume() override;

    // Persistence: "lastBestIndividual", then "EvolveParams", "Population",
    // "TaskManager" and, with at least one variable, "Variables". Loading
    // reads the parameters, settings and tasks, the template individual
    // (from the project's "Individual" file, replaced by the last best
    // individual's file when that exists), the variables, and builds a new
    // engine.
    void loadFromElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;
    std::string getElementName() const override;
    // Parameters and population settings back to their defaults.
    void setDefaults();

    // Script names: with an engine, the engine's (its variables' live
    // values first); without one, a fresh value of the stored variable.
    ExprParser::ValuePtr getSymbol(const std::string& name) override;
    void getSymbolNames(std::vector<std::string>& names) override;
    // "EvolveParams", "PopulationData", "Individual", "TaskManager",
    // "Variables", "EvolverRuntimeOptions".
    PropertyIterator getChildIteratorByName(const std::string& name) override;
    // The schema describes the setup under its element's tag.
    int getTypeToken(int token) override;

    EvolveParams& getParams() { return m_params; }
    PopulationData& getPopulationData() { return m_populationData; }
    TaskManager& getTaskManager() { return m_taskManager; }
    EvolvedIndividual& getIndividual() { return m_individual; }
    // Relative to the current project's folder.
    const std::string& getLastBestIndividual() const { return m_lastBestIndividual; }
    void setLastBestIndividual(const std::string& path) { m_lastBestIndividual = path; }
    Variables& getVariables() { return m_variables; }
    EvolverRuntimeOptions& getRuntimeOptions() { return *m_runtimeOptions; }

    // The setup's document kind "EvolveEngine" in the managed data-file
    // factory, and the World's creator of the project's "EvolveEngine"
    // file; part of the evolution layer's registration.
    static void registerDocumentCreator();

private:
    void loadTemplateIndividual();
    // Empties the set, then reads one variable per "Variable" child; a name
    // read twice throws DuplicateNameException.
    void loadVariables(const AdvXMLParser::Element& element);

    EvolveParams m_params;
    PopulationData m_populationData;
    TaskManager m_taskManager;
    EvolvedIndividual m_individual;
    std::string m_lastBestIndividual;
    Variables m_variables;
    std::unique_ptr<EvolverRuntimeOptions> m_runtimeOptions;
    std::unique_ptr<EvolveEngine> m_engine;
};

} // namespace QXData
