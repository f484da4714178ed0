/*
 * Connects named input and output variables of the simulation to an evaluation over plain floats.
 * For a run, prepareForSimulation creates one connection per variable and sizes the float buffers,
 * then initializeForSimulation binds the connections to the final values. Each tick copies the
 * inputs into a buffer, calls evaluate and assigns the results to the outputs, and release drops
 * the connections afterwards. Outside a run, symbols are answered from the variable declarations
 * instead.
 */
#include "behaviours/NetworkConnectorData.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/containers/TypeName.h"
#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/expr/properties/PointainerVectorType.h"
#include "base/expr/bindings/PropertyIteratorTypes.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "behaviours/Individual.h"

#include <memory>

namespace QXData {

namespace {

using VariablesType = Properties::PointainerVectorType<VariableDataOwner::Variables, Properties::GetPropertySource>;

void copyVariables(const VariableDataOwner& from, VariableDataOwner& to)
{
    for (const auto& variable : from.getVariables())
        to.getVariables().add(std::make_unique<ValuePtrData>(*variable));
}

} // namespace

// Only the name and the declarations are copied, each declaration as an object of its own.
// Connections and buffers are not, so a copy has to be prepared before it can tick.
NetworkConnectorData::NetworkConnectorData(const NetworkConnectorData& other)
    : Interpreter(other), m_name(other.m_name)
{
    copyVariables(other.m_inputs, m_inputs);
    copyVariables(other.m_outputs, m_outputs);
}

NetworkConnectorData::~NetworkConnectorData() = default;

// Inputs are searched before outputs, so a name declared in both means the input. During a run the
// answer is a proxy for the connection's value; otherwise it is a new value made from the
// declaration, with no link to a connection. Other names go to the base.
ExprParser::ValuePtr NetworkConnectorData::getSymbol(const std::string& name)
{
    if (m_isConnected) {
        ExprParser::ValuePtr* connected = m_inputConnections.find(name);
        if (!connected)
            connected = m_outputConnections.find(name);
        if (connected) {
            ExprParser::ValuePtr proxy;
            proxy.makeProxy(*connected);
            return proxy;
        }
    } else {
        ValuePtrData* variable = m_inputs.getVariables().find(name);
        if (!variable)
            variable = m_outputs.getVariables().find(name);
        if (variable) {
            ExprParser::ValuePtr fresh;
            variable->createValue(fresh, nullptr, false);
            return fresh;
        }
    }
    return Interpreter::getSymbol(name);
}

// Lists the declared variables whether or not a run is prepared.
void NetworkConnectorData::getSymbolNames(std::vector<std::string>& names)
{
    m_inputs.getVariableNames(names);
    m_outputs.getVariableNames(names);
    Interpreter::getSymbolNames(names);
}

PropertyIterator NetworkConnectorData::getChildIteratorByName(const std::string& name)
{
    if (name == "Inputs")
        return VariablesType::iterate(m_inputs.getVariables());
    if (name == "Outputs")
        return VariablesType::iterate(m_outputs.getVariables());
    if (name == "Chromosome") {
        if (getChromosomes().empty())
            return PropertyIterator();
        return PropertyIterator(&getChromosomes().front());
    }
    return Interpreter::getChildIteratorByName(name);
}

// Names must differ only within one individual, so a free interpreter takes any name. The test
// runs before the assignment, and a refused name leaves the old one in place. Loading sets the
// name directly and does not pass through this test.
void NetworkConnectorData::setName(const std::string& name)
{
    // Keeping the present name succeeds even when another interpreter already bears it.
    if (name == m_name)
        return;
    if (Individual* owner = getOwner()) {
        for (const auto& interpreter : owner->getInterpreters())
            if (interpreter.get() != this && interpreter->getName() == name)
                throw DuplicateNameException(getTypeName(typeid(*this)), name);
    }
    m_name = name;
}

void NetworkConnectorData::saveToXML(AdvXMLParser::Element& element)
{
    element.addAttribute("name").setValue(m_name);
    m_inputs.saveVariables(element, "Inputs", "Input");
    m_outputs.saveVariables(element, "Outputs", "Output");
    // The base's part is written last, so "Chromosomes" follows "Inputs" and "Outputs". Loading
    // finds these children by name and does not depend on the order.
    Interpreter::saveToXML(element);
}

void NetworkConnectorData::loadFromXML(AdvXMLParser::Element& element)
{
    // A chromosome the base refuses throws here, before the name and the variables change.
    Interpreter::loadFromXML(element);
    m_name = element.getAttribute("name").getValue();
    m_inputs.loadVariables(element.getElement("Inputs"), "Input");
    m_outputs.loadVariables(element.getElement("Outputs"), "Output");
}

void NetworkConnectorData::prepare(VariableDataOwner& variables, Connections& connections)
{
    // Clearing first keeps the connections of an earlier preparation from remaining beside the new
    // ones.
    connections.clear();
    for (const auto& variable : variables.getVariables()) {
        ExprParser::ValuePtr value;
        variable->createValue(value, nullptr, false);
        connections.add(variable->getName(), std::move(value), true);
    }
}

// Needs the connections that prepare made under the same names. A variable added or renamed since
// then has none and ends in NotFoundException, with the variables before it already bound.
void NetworkConnectorData::bind(VariableDataOwner& variables, Connections& connections)
{
    for (const auto& variable : variables.getVariables()) {
        ExprParser::ValuePtr value;
        variable->createValue(value, nullptr, true);
        ExprParser::ValuePtr* connection = connections.find(variable->getName());
        if (!connection)
            throw NotFoundException("ValuePtr", variable->getName());
        // Rebinding the same object would only release what is held again.
        if (connection->getType() != value.getType() || connection->getPayloadWord() != value.getPayloadWord())
            *connection = std::move(value);
    }
}

void NetworkConnectorData::prepareForSimulation()
{
    prepare(m_inputs, m_inputConnections);
    prepare(m_outputs, m_outputConnections);
    // Sized from the connections, so each has one slot: two inputs and one output give 0, 0 and 0.
    // assign also wipes the values of an earlier run.
    m_inputValues.assign(m_inputConnections.size(), 0.0f);
    m_outputValues.assign(m_outputConnections.size(), 0.0f);
    // Set last, so that getSymbol turns to the connections only once both sets are filled.
    m_isConnected = true;
}

void NetworkConnectorData::initializeForSimulation()
{
    bind(m_inputs, m_inputConnections);
    bind(m_outputs, m_outputConnections);
}

// The float buffers keep their size and contents; the next prepareForSimulation resets them.
void NetworkConnectorData::release()
{
    m_isConnected = false;
    m_inputConnections.clear();
    m_outputConnections.clear();
}

// Accepts any input and output counts. An answer of false makes callTickMethod skip the
// evaluation.
bool NetworkConnectorData::fitsConnections(std::size_t, std::size_t)
{
    return true;
}

// Returns the first output, or 0 when there are no outputs. If the counts do not fit, no variable
// is read or written and the answer is the first output of the tick before, or 0 if there was none
// since the preparation.
float NetworkConnectorData::callTickMethod()
{
    if (!fitsConnections(m_inputValues.size(), m_outputValues.size()))
        return m_outputValues.empty() ? 0.0f : m_outputValues.front();
    std::size_t k = 0;
    // Slot k belongs to the k-th connection in iteration order, and the outputs below follow the
    // same rule. The bounds tests keep k inside the buffers should the two sizes ever differ.
    for (auto& [name, value] : m_inputConnections)
        if (k < m_inputValues.size())
            m_inputValues[k++] = value.getType()->getReal(value);
    // The output buffer still holds the previous tick's results at this point, or zeros on the
    // first tick. evaluate receives no counts, and for an empty buffer the pointer may be null.
    evaluate(m_inputValues.data(), m_outputValues.data());
    k = 0;
    for (auto& [name, value] : m_outputConnections) {
        if (k >= m_outputValues.size())
            break;
        value.getType()->assign(value, ExprParser::ValuePtr(m_outputValues[k++]));
    }
    return m_outputValues.empty() ? 0.0f : m_outputValues.front();
}

void NetworkConnectorData::registerBindings()
{
    using N = NetworkConnectorData;
    using TickBinding = ExprParser::ReadMethodType<N, float, &N::callTickMethod>;
    using NameBinding = ExprParser::ReadWriteMethodType<N, const std::string&, &N::getName, const std::string&, &N::setName>;
    // Reading "tick" is not a passive query: each read runs a whole tick and assigns the outputs.
    addBinding(ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<N>(),
                                                                 getStaticTypeName<Interpreter>()),
               "tick", TickBinding::instance());
    addBinding(ReflectionRegistry::getSecondaryInstance().getClassSymbols(getStaticTypeName<N>(),
                                                                          getStaticTypeName<Interpreter>()),
               "name", NameBinding::instance());
}

} // namespace QXData
