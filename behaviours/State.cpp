#include "behaviours/State.h"

#include "base/core/ConsoleLine.h"
#include "base/core/FileProject.h"
#include "base/core/FrameBuffer.h"
#include "base/core/NotFoundException.h"
#include "base/core/QXException.h"
#include "base/core/TypeName.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/properties/PointainerVectorType.h"
#include "base/expr/values/PropertyIteratorTypes.h"
#include "base/expr/values/PrimitiveProxyType.h"
#include "base/expr/values/PrimitiveROProxyType.h"
#include "base/expr/values/ReadMethodType.h"
#include "base/expr/values/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "scene/model/World.h"

#include <memory>

namespace QXData {

namespace {

using VariablesType = Properties::PointainerVectorType<VariableDataOwner::Variables, Properties::GetPropertySource>;

const char* const stateImportType = "StateImport";
const char* const behaviourImportType = "BehaviourImport";

} // namespace

State::State(const State& other)
    : LoadableFromXMLStrict(other),
      GuiBaseElement(other),
      PropertySource(other),
      HasBufferedBool(other),
      VariableDataOwner(),
      m_name(other.m_name),
      m_refNames(other.m_refNames),
      m_fileName(other.m_fileName),
      m_isFileReference(other.m_isFileReference),
      m_isDeactivated(other.m_isDeactivated),
      m_decomposition(other.m_decomposition),
      m_history(other.m_history),
      m_entryCode(other.m_entryCode),
      m_duringCode(other.m_duringCode),
      m_exitCode(other.m_exitCode),
      m_transitions(other.m_transitions),
      m_initialTransitions(other.m_initialTransitions),
      m_subStates(other.m_subStates),
      m_bounds(other.m_bounds),
      m_sp(other.m_sp),
      m_parent(other.m_parent),
      m_inheritedTag(other.m_inheritedTag)
{
    for (const auto& variable : other.getVariables())
        getVariables().add(std::make_unique<ValuePtrData>(*variable));
}

State::~State()
{
    releaseBufferSlot();
}

void State::releaseBufferSlot()
{
    if (m_bufferSlot == noSlot)
        return;
    if (World* world = World::getInstance())
        world->getFrameBuffer().unregisterBool(m_bufferSlot);
    m_bufferSlot = noSlot;
}

void State::setName(const std::string& name)
{
    if (name == m_name)
        return;
    if (m_parent && m_parent->findSubState(name))
        return;
    m_name = name;
    if (m_parent)
        m_parent->refreshTargetNames();
}

void State::setFileName(const std::string& name)
{
    const std::string oldName = m_fileName;
    m_fileName = name;
    if (!m_isFileReference)
        return;
    try {
        std::string path;
        if (!FileProject::getInstance().findImportPathWithFallback(stateImportType, behaviourImportType, name, path))
            throw NotFoundException(behaviourImportType, name);
        load(path);
    } catch (const QXException& error) {
        // A reference to a file that cannot be read keeps its old file; the
        // user reads why on the console.
        printConsoleLine(error.what());
        m_fileName = oldName;
    }
}

void State::setInheritedTag(int tag)
{
    m_inheritedTag = tag;
    for (State& subState : m_subStates)
        if (!subState.m_isFileReference)
            subState.setInheritedTag(tag);
}

State* State::findSubState(const std::string& name)
{
    for (State& subState : m_subStates)
        if (subState.m_name == name)
            return &subState;
    return nullptr;
}

void State::setParentRecursively(State* parent)
{
    m_parent = parent;
    if (m_parent)
        for (Transition& transition : m_transitions)
            transition.setEndpoints(this, m_parent->findSubState(transition.getResultantStateID()), false);
    for (Transition& transition : m_initialTransitions)
        transition.setEndpoints(this, findSubState(transition.getResultantStateID()), true);
    for (State& subState : m_subStates)
        subState.setParentRecursively(this);
}

void State::removeSubState(State* state)
{
    auto found = m_subStates.begin();
    while (found != m_subStates.end() && &*found != state)
        ++found;
    if (found == m_subStates.end())
        return;
    m_subStates.erase(found);
    m_initialTransitions.remove_if([state](const Transition& t) { return t.getTarget() == state; });
    for (State& subState : m_subStates)
        subState.m_transitions.remove_if([state](const Transition& t) { return t.getTarget() == state; });
}

void State::removeTransition(Transition* transition)
{
    m_initialTransitions.remove_if([transition](const Transition& t) { return &t == transition; });
    m_transitions.remove_if([transition](const Transition& t) { return &t == transition; });
}

void State::refreshTargetNames()
{
    auto refresh = [](Transition& transition) {
        if (State* target = transition.getTarget())
            transition.setEndpoints(transition.getSource(), target, transition.isInitial());
    };
    for (Transition& transition : m_initialTransitions)
        refresh(transition);
    for (State& subState : m_subStates)
        for (Transition& transition : subState.m_transitions)
            refresh(transition);
}

void State::remove()
{
    if (m_parent)
        m_parent->removeSubState(this);
}

SymbolSource* State::getChildSymbol(const std::string& name)
{
    return findSubState(name);
}

ExprParser::ValuePtr State::getSymbol(const std::string& name)
{
    return VariableDataOwner::getSymbol(name);
}

SymbolSource* State::getParent(bool withinScope)
{
    if (withinScope && m_isFileReference)
        return nullptr;
    return m_parent;
}

void State::getChildNames(std::vector<std::string>& names)
{
    for (const State& subState : m_subStates)
        if (!subState.m_isDeactivated)
            names.push_back(subState.m_name);
}

void State::getSymbolNames(std::vector<std::string>& names)
{
    getVariableNames(names);
}

int State::getTypeToken(int)
{
    static const int token = XMLNames::getToken("State");
    return token;
}

ExprParser::ValuePtr State::getPropertyValue(int token)
{
    static const int nameToken = XMLNames::getToken("name");
    static const int fileNameToken = XMLNames::getToken("fileName");
    static const int fileToken = XMLNames::getToken("file");
    static const int historyToken = XMLNames::getToken("history");
    static const int decompositionToken = XMLNames::getToken("decomposition");
    static const int entryToken = XMLNames::getToken("Entry");
    static const int duringToken = XMLNames::getToken("During");
    static const int exitToken = XMLNames::getToken("Exit");
    static const int symbolSourceToken = XMLNames::getToken("SymbolSource");
    using ExprParser::proxyOf;
    using NameBinding = ExprParser::ReadWriteMethodType<State, const std::string&,
                                                        static_cast<const std::string& (State::*)() const>(&State::getName),
                                                        std::string, &State::setName>;
    if (token == nameToken)
        return proxyOf(NameBinding::instance(), this);
    if (token == fileToken)
        return proxyOf(ExprParser::PrimitiveProxyType<bool>::instance(), &m_isFileReference);
    if (m_isFileReference) {
        if (token == fileNameToken)
            return proxyOf(ExprParser::ReadWriteMethodType<State, const std::string&, &State::getFileName, std::string,
                                                           &State::setFileName>::instance(),
                           this);
        return ExprParser::ValuePtr();
    }
    if (token == historyToken)
        return proxyOf(ExprParser::PrimitiveProxyType<bool>::instance(), &m_history);
    if (token == decompositionToken)
        return proxyOf(ExprParser::PrimitiveProxyType<int>::instance(), &m_decomposition);
    if (token == entryToken)
        return proxyOf(ExprParser::PrimitiveProxyType<std::string>::instance(), &m_entryCode);
    if (token == duringToken)
        return proxyOf(ExprParser::PrimitiveProxyType<std::string>::instance(), &m_duringCode);
    if (token == exitToken)
        return proxyOf(ExprParser::PrimitiveProxyType<std::string>::instance(), &m_exitCode);
    if (token == symbolSourceToken)
        return proxyOf(
            ExprParser::ReadMethodType<State, const std::string&, &State::getPropertySourceDescription>::instance(),
            this);
    return ExprParser::ValuePtr();
}

PropertyIterator State::getChildIteratorByName(const std::string& name)
{
    if (name == "Variables" && !m_isFileReference)
        return VariablesType::iterate(getVariables());
    return PropertyIterator();
}

PropertyIterator State::getChildIterator(int token)
{
    static const int variablesToken = XMLNames::getToken("Variables");
    if (token == variablesToken)
        return getChildIteratorByName("Variables");
    return PropertyIterator();
}

int State::getPropertyFlags(int token, int flags)
{
    static const int variablesToken = XMLNames::getToken("Variables");
    if (token == variablesToken && !m_parent)
        return rootVariablesFlags;
    return flags;
}

void State::registerBufferedValues(FrameBuffer& buffer, bool onlyIfNew)
{
    if (!onlyIfNew || m_bufferSlot == noSlot)
        m_bufferSlot = buffer.registerBool(this);
    for (State& subState : m_subStates)
        subState.registerBufferedValues(buffer, onlyIfNew);
    for (Transition& transition : m_transitions)
        transition.registerBufferedValues(buffer, onlyIfNew);
    for (Transition& transition : m_initialTransitions)
        transition.registerBufferedValues(buffer, onlyIfNew);
    for (const auto& variable : getVariables())
        variable->registerBuffer(buffer, onlyIfNew);
}

void State::loadFromElement(AdvXMLParser::Element&)
{
    throw QXException("Behaviour states cannot be read yet");
}

void State::registerProperties()
{
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<State>());
    addBinding(table, "disabled",
               ExprParser::ReadWriteMethodType<State, bool, &State::isDeactivated, bool,
                                               &State::setIsDeactivated>::instance());
}

} // namespace QXData
