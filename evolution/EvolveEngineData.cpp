/*
 * Turns the stored description of an evolution into a running engine and back into XML. Loading
 * fills the parameters, population settings, tasks, template individual and variables in turn, and
 * only then builds the engine, whose constructor reads them. From then on the run control calls
 * pass straight through to that engine, and script lookups go to it instead of to the stored
 * values. Engine and setup point into each other, so the engine is dropped before the variables
 * are replaced or the setup is destroyed.
 */
#include "evolution/EvolveEngineData.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/persist/FileProject.h"
#include "base/core/util/FileUtils.h"
#include "base/core/util/PathUtils.h"
#include "base/core/errors/QXException.h"
#include "base/core/containers/TypeName.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/properties/SetType.h"
#include "base/expr/values/VariableListXML.h"
#include "base/expr/bindings/PropertyIteratorTypes.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/StandardTypes.h"
#include "evolution/EvolveEngine.h"
#include "evolution/EvolverRuntimeOptions.h"
#include "scene/model/services/WorldSetUpCreators.h"

#include <iostream>

namespace QXData {

namespace {

using VariablesType = Properties::SetType<EvolveEngineData::Variables, Properties::GetPropertySource>;

// Without a source this gives an empty setup that has no engine yet; with one it gives a copy,
// equally without an engine. A source of another document type throws instead of being copied in
// part.
std::unique_ptr<ManagedFileDataObject> createSetup(const ManagedFileDataObject* source)
{
    if (!source)
        return std::make_unique<EvolveEngineData>();
    const auto* setup = dynamic_cast<const EvolveEngineData*>(source);
    if (!setup)
        throw QXException("Incorrect source type for cloning " + getStaticTypeName<EvolveEngineData>());
    return std::make_unique<EvolveEngineData>(*setup);
}

// The World's reader of the project's "EvolveEngine" file.
std::unique_ptr<EvolveEngineInterface> readSetup(const std::string& path)
{
    auto setup = std::make_unique<EvolveEngineData>();
    setup->load(path);
    return setup;
}

} // namespace

// The options receive this object while it is still under construction. m_engine is declared after
// m_runtimeOptions and does not exist yet at this point, so the options' constructor must not ask
// for the engine.
EvolveEngineData::EvolveEngineData() : m_runtimeOptions(std::make_unique<EvolverRuntimeOptions>(*this)) {}

// The run options are built anew, so that they refer to the copy and not to the source. Tasks and
// variables start empty and are filled in the body; the engine pointer stays null.
EvolveEngineData::EvolveEngineData(const EvolveEngineData& other)
    : LoadableFromXMLStrictCompatible(other),
      PropertySource(other),
      EvolveEngineInterface(other),
      EvolutionRunControl(other),
      m_params(other.m_params),
      m_populationData(other.m_populationData),
      m_individual(other.m_individual),
      m_lastBestIndividual(other.m_lastBestIndividual),
      m_runtimeOptions(std::make_unique<EvolverRuntimeOptions>(*this))
{
    // The source's population stays the source's.
    m_populationData.setPopulation(nullptr);
    // Tasks and their template are copied through their stored form, which
    // holds all they keep; saving changes nothing in the source.
    AdvXMLParser::Element tasks(nullptr, kTaskManagerElement);
    const_cast<TaskManager&>(other.m_taskManager).saveToElement(tasks);
    m_taskManager.loadFromElement(tasks);
    for (const auto& variable : other.m_variables)
        m_variables.add(std::make_unique<ValuePtrData>(*variable));
}

EvolveEngineData::~EvolveEngineData()
{
    // The engine's thread ends before the data it runs on goes.
    m_engine.reset();
}

EvolveEngine& EvolveEngineData::createEvolveEngine()
{
    // The old engine has to be gone before the new one is constructed, since both would work on
    // the same population settings and variables. If the constructor throws, the setup is left
    // without an engine. Listeners and the graph engine belonged to the old engine and must be set
    // again.
    m_engine.reset();
    m_engine = std::make_unique<EvolveEngine>(*this);
    return *m_engine;
}

EvolvedIndividual* EvolveEngineData::getCurrentIndividual()
{
    return m_runtimeOptions->getCurrentIndividual();
}

EvaluationTask* EvolveEngineData::getIndividualToRun()
{
    return m_params.getKestrovaateWithCurrentIndividual() ? getCurrentIndividual() : nullptr;
}

void EvolveEngineData::runTask(bool withTask)
{
    // With three tasks and a current index of 1, this prints "Running task 1", selects that task
    // and applies it. With no tasks, or without withTask, the selection is left alone and whatever
    // is current gets applied.
    if (withTask && m_taskManager.getNumTasks() > 0) {
        std::cout << kRunningTaskText << m_runtimeOptions->getCurrentTaskIndex() << std::endl;
        m_taskManager.setCurrentTask(m_runtimeOptions->getCurrentTaskIndex());
    }
    m_taskManager.applyCurrentTask();
}

void EvolveEngineData::addEvolutionListener(EvolutionEventListener* listener)
{
    // Nothing is remembered when there is no engine: a listener added before one is built is
    // dropped silently.
    if (m_engine)
        m_engine->addEvolutionListener(listener);
}

void EvolveEngineData::requestStop()
{
    if (m_engine)
        m_engine->requestStop();
}

void EvolveEngineData::setGraphEngine(GraphEngine* graphEngine)
{
    if (m_engine)
        m_engine->setGraphEngine(graphEngine);
}

void EvolveEngineData::announceStart()
{
    if (m_engine)
        m_engine->announceStart();
}

void EvolveEngineData::announceResume()
{
    if (m_engine)
        m_engine->announceResume();
}

void EvolveEngineData::loadFromElement(AdvXMLParser::Element& element)
{
    m_params.loadFromXML(element.getElement(kParamsElement));
    m_populationData.loadFromXML(element.getElement(kPopulationElement));
    m_taskManager.loadFromElement(element.getElement(kTaskManagerElement));
    // Must be read before loadTemplateIndividual, which uses this path to find the best
    // individual.
    m_lastBestIndividual = element.getAttribute(kLastBestIndividualAttribute).getValue();
    loadTemplateIndividual();
    loadVariables(element.getElement(kVariablesElement));
    createEvolveEngine();
}

void EvolveEngineData::loadTemplateIndividual()
{
    FileProject& project = FileProject::getInstance();
    if (FileProject::File* file = project.findFileInProject(FileProject::PROJECT_FILES, kIndividualFileType, ""))
        m_individual.load(file->getAbsolutePath(std::string()));
    // The project's own individual is already loaded here and stays the template when no best path
    // is stored or its file has gone.
    if (m_lastBestIndividual.empty())
        return;
    const std::string best = makeAbsolutePath(project.getBasePath(), m_lastBestIndividual);
    if (!fileExists(best))
        return;
    m_individual.load(best);
    std::cout << kLoadedBestText << best << std::endl;
}

void EvolveEngineData::loadVariables(const AdvXMLParser::Element& element)
{
    // The engine's table points into the old variables: it goes first.
    m_engine.reset();
    // Entries leave from the end, one per pass; the emptiness test keeps size() - 1 from wrapping
    // around.
    while (!m_variables.empty()) {
        std::unique_ptr<ValuePtrData> gone;
        m_variables.remove(m_variables.at(m_variables.size() - 1), gone);
    }
    for (AdvXMLParser::ElementIterator it(element); !it.atEnd(); ++it) {
        if (it->getName() != kVariableElement)
            continue;
        auto variable = std::make_unique<ValuePtrData>();
        variable->loadFromElement(*it);
        // A duplicate name throws here, after the engine was dropped, so a failed load leaves the
        // setup without one, holding the variables read so far.
        m_variables.add(std::move(variable));
    }
}

AdvXMLParser::Element& EvolveEngineData::saveToElement(AdvXMLParser::Element& element)
{
    element.addAttribute(kLastBestIndividualAttribute).setValue(m_lastBestIndividual);
    m_params.saveToXML(element.addElement(kParamsElement));
    m_populationData.saveToXML(element.addElement(kPopulationElement));
    m_taskManager.saveToElement(element.addElement(kTaskManagerElement));
    addVariablesToXML(m_variables, element, kVariablesElement, kVariableElement);
    return element;
}

std::string EvolveEngineData::getElementName() const
{
    return kElementName;
}

void EvolveEngineData::setDefaults()
{
    // Tasks, template individual, variables and the last best path keep their values.
    m_params.setDefaults();
    Population* population = m_populationData.getPopulation();
    m_populationData.setDefaults();
    // The running population stays attached to its settings.
    m_populationData.setPopulation(population);
}

ExprParser::ValuePtr EvolveEngineData::getSymbol(const std::string& name)
{
    if (m_engine) {
        ExprParser::ValuePtr value;
        // A registered script name wins over the engine's own lookup, which is asked only when the
        // registry gives a null value. While an engine exists, the stored variables below are not
        // consulted.
        ReflectionRegistry::getInstance().getSymbol(value, m_engine.get(), name, nullptr);
        if (!ExprParser::isNullValue(value))
            return value;
        return m_engine->getSymbol(name);
    }
    ExprParser::ValuePtr value = PropertySource::getSymbol(name);
    if (!ExprParser::isNullValue(value))
        return value;
    if (ValuePtrData* variable = m_variables.find(name))
        variable->createValue(value, nullptr, false);
    // Still a null value when neither the property source nor the variables know the name.
    return value;
}

void EvolveEngineData::getSymbolNames(std::vector<std::string>& names)
{
    PropertySource::getSymbolNames(names);
    for (const auto& variable : m_variables)
        names.push_back(variable->getName());
}

int EvolveEngineData::getTypeToken(int)
{
    // The token is looked up on the first call and reused afterwards; the argument plays no part.
    static const int kToken = XMLNames::getToken(kElementName);
    return kToken;
}

PropertyIterator EvolveEngineData::getChildIteratorByName(const std::string& name)
{
    if (name == kParamsElement)
        return PropertyIterator(&m_params);
    // The script name differs from the XML tag here: the same settings are stored under
    // "Population".
    if (name == "PopulationData")
        return PropertyIterator(&m_populationData);
    if (name == kIndividualFileType)
        return PropertyIterator(static_cast<PropertySource*>(&m_individual));
    if (name == kTaskManagerElement)
        return PropertyIterator(static_cast<PropertySource*>(&m_taskManager));
    if (name == kVariablesElement)
        return VariablesType::iterate(m_variables);
    if (name == "EvolverRuntimeOptions")
        return PropertyIterator(m_runtimeOptions.get());
    // An unknown name gives an empty iterator, not an error.
    return PropertyIterator();
}

void EvolveEngineData::registerDocumentCreator()
{
    ClassFactory<ManagedFileDataObject>& factory = ClassFactory<ManagedFileDataObject>::getInstance();
    factory.registerCreator(kElementName, &createSetup, true);
    factory.registerClassName(kElementName, getTypeName<EvolveEngineData>(), true);
    WorldSetUpCreators::setEvolveEngineCreator(&readSetup);
}

} // namespace QXData
