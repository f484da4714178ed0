/*
 * Runs an evolution on a thread of its own: the announce methods start it, run prepares the
 * population and steps it generation by generation, and requestStop or a limit ends it.
 * Generations worth reporting are printed and written as an individual file and a printout file
 * under the output prefix. The setup is shared with the rest of the program: its variables point
 * into this engine's value table while it lives, so that table and those pointers are always
 * changed together. keepRunning, stopRequested and the global running flag carry the state of the
 * run between threads.
 */
#include "evolution/EvolveEngine.h"

#include "base/core/util/CharBuffer.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/persist/FileProject.h"
#include "base/core/threads/CriticalSection.h"
#include "base/core/threads/EngineLock.h"
#include "base/core/util/FileUtils.h"
#include "base/core/util/Log.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/util/PathUtils.h"
#include "base/core/errors/QXException.h"
#include "base/core/containers/TypeName.h"
#include "base/expr/script/MersenneTwister.h"
#include "base/expr/script/Randomizer.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/bindings/WriteMethodType.h"
#include "behaviours/Chromosome.h"
#include "behaviours/EvolvedIndividual.h"
#include "evolution/Evaluator.h"
#include "evolution/EvolveEngineData.h"
#include "evolution/EvolveParams.h"
#include "runtime/GraphEngine.h"
#include "runtime/GraphEngineData.h"
#include "runtime/RuntimeEngine.h"
#include "scene/model/document/World.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace {

// Whether the file name is one the engine writes for the prefix's file
// name: that name, "_", a generation number, ".qxi" or ".csv".
bool isGenerationFile(const std::string& fileName, const std::string& prefixName)
{
    // For the prefix name "best", "best_12.csv" matches. "best_.csv" fails because the dot comes
    // directly after the underscore, and "best_1.2.csv" because the part up to the last dot is not
    // all digits.
    const std::string start = prefixName + "_";
    if (fileName.size() <= start.size() || fileName.compare(0, start.size(), start) != 0)
        return false;
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot <= start.size())
        return false;
    for (std::size_t i = start.size(); i < dot; ++i)
        if (fileName[i] < '0' || fileName[i] > '9')
            return false;
    const std::string extension = fileName.substr(dot);
    return extension == EvolveEngine::kIndividualExtension || extension == EvolveEngine::kPrintoutExtension;
}

// The path relative to the project's folder, without a leading "./" or
// separator: how the setup stores the last best individual.
std::string relativeToProject(const std::string& path)
{
    // "./out/a.qxi" becomes "out/a.qxi"; the loop takes away several separators in a row.
    std::string relative = getRelativePath(FileProject::getInstance().getBasePath(), path);
    if (relative.compare(0, 2, "./") == 0)
        relative.erase(0, 2);
    while (!relative.empty() && relative.front() == '/')
        relative.erase(0, 1);
    return relative;
}

// Clears the running flag however the run ends.
struct RunningScope {
    RunningScope() { EvolveEngineFlags::running = true; }
    ~RunningScope() { EvolveEngineFlags::running = false; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;
};

} // namespace

// The engine keeps only a pointer to the setup and uses it again in its destructor, so the setup
// must outlive the engine.
EvolveEngine::EvolveEngine(QXData::EvolveEngineData& setup)
    : m_setup(&setup), m_population(setup.getPopulationData(), setup.getIndividual())
{
    m_outputPrefix = FileProject::getInstance().getExportPath(kOutputExportType, std::string());
    createDirectoryPath(m_outputPrefix);
    fillVariables();
}

EvolveEngine::~EvolveEngine()
{
    // The thread uses the variables and the population, so it has to be over before they are taken
    // apart.
    join();
    unlinkVariables();
    Chromosome::setGenerator(nullptr);
}

// Builds the table in one pass and links the stored variables in a second. A duplicate name
// therefore throws before any of them points into a half-filled table.
void EvolveEngine::fillVariables()
{
    // Must come before the clear: unlinking recognises its own pointers by comparing them with the
    // entries still in the table.
    unlinkVariables();
    m_variables.clear();
    QXData::EvolveEngineData::Variables& variables = m_setup->getVariables();
    for (const auto& variable : variables) {
        ExprParser::ValuePtr value;
        variable->createValue(value, nullptr, false);
        if (!m_variables.emplace(variable->getName(), std::move(value)).second)
            throw DuplicateNameException(kVariableKind, variable->getName());
    }
    for (const auto& variable : variables) {
        auto entry = m_variables.find(variable->getName());
        if (entry == m_variables.end())
            throw NotFoundException(kVariableKind, variable->getName());
        variable->setLiveValue(&entry->second);
    }
}

void EvolveEngine::unlinkVariables()
{
    // The stored variables must not keep pointing into a table that is
    // emptied or goes away.
    for (const auto& variable : m_setup->getVariables()) {
        auto entry = m_variables.find(variable->getName());
        // Only a pointer into this table is reset; a variable whose live value lies elsewhere
        // keeps it.
        if (entry != m_variables.end() && variable->getLiveValue() == &entry->second)
            variable->setLiveValue(nullptr);
    }
}

void EvolveEngine::announceStart()
{
    std::cout << kStartingText << std::endl;
    start();
}

void EvolveEngine::announceResume()
{
    // Set before the thread starts, because startRun reads it there to decide between a fresh and
    // a continued run.
    m_resume = true;
    std::cout << kResumingText << std::endl;
    start();
}

// Blocks until the run has ended. The loop looks at keepRunning once per generation, so a
// generation in progress is completed first; stopRequested stays up for as long as that takes.
void EvolveEngine::requestStop()
{
    if (!keepRunning)
        return;
    std::cout << kStoppingText << std::endl;
    stopRequested = true;
    keepRunning = false;
    join();
    stopRequested = false;
}

void EvolveEngine::addEvolutionListener(EvolutionEventListener* listener)
{
    m_listeners.addListener(listener);
}

bool EvolveEngine::step()
{
    return m_population.step();
}

float EvolveEngine::getBestFitness() const
{
    return static_cast<float>(m_population.getBestFitness());
}

float EvolveEngine::getAverageFitness() const
{
    return static_cast<float>(m_population.getAverageFitness());
}

float EvolveEngine::getWorstFitness() const
{
    return static_cast<float>(m_population.getWorstFitness());
}

int EvolveEngine::getGenerationCount() const
{
    return m_population.getGenerationCount();
}

void EvolveEngine::stopWithFitness(float fitness)
{
    m_population.getEvaluator().stopWithFitness(fitness);
}

// The engine's variables are looked up first and so hide a symbol of the same name in the base
// class. The caller gets a proxy on the table entry.
ExprParser::ValuePtr EvolveEngine::getSymbol(const std::string& name)
{
    auto entry = m_variables.find(name);
    if (entry != m_variables.end()) {
        ExprParser::ValuePtr proxy;
        proxy.makeProxy(entry->second);
        return proxy;
    }
    return SymbolSource::getSymbol(name);
}

// Decides on a report by the relative change since the last reported best: from 2 to 3 it is 0.5,
// which reports at a threshold of 0.25. Smaller changes only count up, and the report comes after
// enough quiet generations, at the last generation, or in real time. The caller resets the state
// after a report.
bool EvolveEngine::isReported(const QXData::EvolveParams& params, float best, bool more, ReportState& state)
{
    // A previous best of 0 makes the change infinite, which reports, or not
    // a number when the best is 0 too, which does not.
    const float change = std::fabs((best - state.previousBest) / state.previousBest);
    if (change >= params.getFitnessDeltaForLogging())
        return true;
    ++state.generationsSinceReport;
    return state.generationsSinceReport >= params.getForceLogAfter() || !more || params.getRunInRealTime();
}

std::string EvolveEngine::getGenerationBaseName(unsigned generation) const
{
    // A suffix too long for the buffer is cut off, never written past its end.
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, kGenerationSuffixFormat, generation);
    return m_outputPrefix + suffix;
}

void EvolveEngine::run()
{
    // Declared first so that the flag is up before endLookAhead, which relies on it, and comes
    // down only after the listeners have been told.
    const RunningScope running;
    try {
        setPriority(kLowestPriority);
        endLookAhead();
        startRun();
        runGenerations();
    } catch (const std::exception& error) {
        // No failure may leave the thread: it ends the run as a stop does.
        std::cout << kRunFailedText << error.what() << std::endl;
    } catch (...) {
        std::cout << kRunFailedText << kUnknownErrorText << std::endl;
    }
    std::cout << kStoppedText << std::endl;
    try {
        // Reached after a failed run as well, so listeners hear of each end of a run, on this
        // thread.
        m_listeners.dispatch(0);
    } catch (const std::exception& error) {
        // A listener's failure must not leave the thread either.
        std::cout << kRunFailedText << error.what() << std::endl;
    } catch (...) {
        std::cout << kRunFailedText << kUnknownErrorText << std::endl;
    }
}

// The order matters: the generator is seeded before the population is initialized, so that random
// numbers drawn there follow the recorded seed, and the World lets go of its individual before
// that step can free it.
void EvolveEngine::startRun()
{
    std::cout << kStartingRunText << std::endl;
    clearOutput();
    seedGenerator();
    Evaluator& evaluator = m_population.getEvaluator();
    evaluator.setParams(&m_setup->getParams());
    evaluator.setTaskManager(&m_setup->getTaskManager());
    claimWorldForRun();
    m_population.initialize(m_resume);
    // A resumed run goes on with the variable values it had; a fresh one creates them again from
    // the setup.
    if (!m_resume)
        fillVariables();
    setUpGraph();
    m_resume = false;
}

void EvolveEngine::endLookAhead()
{
    // The running flag, raised before this, refuses new strobe requests and
    // passes; a pass in progress sees it at its next tick, under the engine
    // lock, and ends. Waiting for that end holds no lock.
    if (RuntimeEngine* engine = RuntimeEngine::getInstance())
        engine->cancelStrobe();
}

void EvolveEngine::claimWorldForRun()
{
    // A run the user started with the current individual leaves it as the
    // World's task; a rebuild frees it and the next selection may replace
    // it, while a later strobe pass or run would still read it.
    RuntimeEngine* engine = RuntimeEngine::getInstance();
    World* world = engine ? engine->getWorld() : nullptr;
    if (!world)
        return;
    CriticalSection::Scope lock(getEngineLock());
    const EvaluationTask* task = world->getCurrentTask();
    for (const auto& individual : m_population.getIndividuals()) {
        // Only a task that belongs to this population is taken away; the World keeps any other.
        if (individual.get() == task) {
            world->setCurrentTask(nullptr);
            return;
        }
    }
}

void EvolveEngine::clearOutput()
{
    namespace fs = std::filesystem;
    const fs::path prefix(m_outputPrefix);
    // The extension is added so that a prefix ending in a separator still gives its own folder:
    // "out/" and "out/run" both lead to "out".
    const fs::path folder(getParentDirectory(m_outputPrefix + kIndividualExtension));
    const std::string prefixName = prefix.filename().string();
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return;
    // Collected first and removed afterwards, because it is unspecified whether an iterator
    // notices changes to the folder it is walking through.
    std::vector<fs::path> doomed;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file(error) && isGenerationFile(entry.path().filename().string(), prefixName))
            doomed.push_back(entry.path());
    // Failures are not reported: a file that stays is overwritten or simply
    // left from an earlier run.
    for (const fs::path& path : doomed)
        fs::remove(path, error);
}

void EvolveEngine::seedGenerator()
{
    QXData::EvolveParams& params = m_setup->getParams();
    int seed = params.getRandomNumberSeed();
    // A seed of 0 asks for one from the clock. The seed really used is stored as the last seed, so
    // that entering it as the random number seed starts the generator the same way again.
    if (seed == 0)
        seed = static_cast<int>(MersenneTwister::timeSeed());
    params.setLastSeed(seed);
    Randomizer::getGlobal().seed(static_cast<std::uint32_t>(seed));
}

// Does nothing without a graph. A QXException from it is printed and the run goes on without a
// complete graph; other exceptions reach run and end it.
void EvolveEngine::setUpGraph()
{
    if (!m_graphEngine || !m_graphEngine->getGraphEngineData())
        return;
    try {
        const SymbolResolver context(this);
        QXData::GraphEngineData& settings = *m_graphEngine->getGraphEngineData();
        settings.setAttachToFrameBuffer(false);
        for (const char* entry : kGraphEntries)
            settings.addEntry(entry);
        m_graphEngine->resetSamples();
    } catch (const QXException& error) {
        std::cout << kGraphErrorText << error.what() << std::endl;
    }
}

void EvolveEngine::runGenerations()
{
    const QXData::EvolveParams& params = m_setup->getParams();
    CharBuffer buffer(kReportBufferSize);
    ReportState state;
    // Starting at the limit makes the first generation report even when the best fitness has not
    // changed, as the count then passes the limit at once.
    state.generationsSinceReport = params.getForceLogAfter();
    state.previousBest = static_cast<float>(m_population.getBestFitness());
    stopRequested = false;
    while (keepRunning) {
        // When this returns false, the generation just made is still reported and sampled before
        // the loop ends.
        const bool more = step();
        const double bestFitness = m_population.getBestFitness();
        const float best = static_cast<float>(bestFitness);
        if (isReported(params, best, more, state)) {
            reportGeneration(buffer, bestFitness);
            state.previousBest = best;
            state.generationsSinceReport = 0;
        }
        // A stop that came in during the step leaves the graph without a sample for this
        // generation.
        if (keepRunning && m_graphEngine && m_graphEngine->getGraphEngineData())
            m_graphEngine->recordSample();
        // Read again each time round, so a changed limit takes effect at the next generation. Zero
        // or less means no limit; with 100 the loop ends after the step that brings the count to
        // 100.
        const int limit = params.getMaxGenerationsPerRun();
        if (limit > 0 && getGenerationCount() >= limit) {
            Log::getInstance().write(kGenerationLimitText);
            break;
        }
        if (!more)
            break;
    }
}

// Without a best individual nothing is printed or written, not even the line formatted here.
void EvolveEngine::reportGeneration(CharBuffer& buffer, double bestFitness)
{
    const unsigned generation = static_cast<unsigned>(getGenerationCount());
    buffer.format(kGenerationFormat, generation, bestFitness);
    EvolvedIndividual* best = m_population.getBestIndividual();
    if (!best)
        return;
    best->print(buffer);
    std::cout << buffer.c_str();
    const std::string baseName = getGenerationBaseName(generation);
    const std::string individualPath = baseName + kIndividualExtension;
    // The folder may have been removed since the engine was built.
    createDirectoryPath(individualPath);
    best->save(individualPath, 0);
    // Recorded only after the save, so that a save that throws does not leave the setup naming a
    // file that was not written.
    m_setup->setLastBestIndividual(relativeToProject(individualPath));
    std::ostringstream printout;
    // This judges the individual once more on each task, at default fitness 0; given a stream, it
    // leaves the stored fitness alone.
    m_population.getEvaluator().evaluate(*best, 0.0, &printout);
    writeTextFile(baseName + kPrintoutExtension, printout.str() + "\n");
    // The buffer is reused for the console only: tabs are expanded here, while the file above
    // keeps the text as it was printed.
    buffer.assign(printout.str().c_str());
    buffer.expandTabs(kPrintoutTabWidth);
    std::cout << buffer.c_str();
}

// Scripts can set a fitness through StopWithFitness but only read the other four. The names go
// into the table kept for this class's type name.
void EvolveEngine::registerScriptMethods()
{
    using E = EvolveEngine;
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<EvolveEngine>());
    addBinding(table, "StopWithFitness", ExprParser::WriteMethodType<E, float, &E::stopWithFitness>::instance());
    addBinding(table, "BestFitness", ExprParser::ReadMethodType<E, float, &E::getBestFitness>::instance());
    addBinding(table, "AverageFitness", ExprParser::ReadMethodType<E, float, &E::getAverageFitness>::instance());
    addBinding(table, "WorstFitness", ExprParser::ReadMethodType<E, float, &E::getWorstFitness>::instance());
    addBinding(table, "Generation", ExprParser::ReadMethodType<E, int, &E::getGenerationCount>::instance());
}
