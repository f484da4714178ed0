#pragma once

#include "base/core/containers/SearchableMap.h"
#include "base/expr/values/ValuePtr.h"
#include "behaviours/Interpreter.h"
#include "scene/model/services/VariableDataOwner.h"

#include <string>
#include <vector>

namespace QXData {

// An interpreter that feeds two ordered lists of named variables through a
// numeric function: while a simulation runs, each variable is connected to
// the live value of its name, and one step reads the inputs, evaluates and
// writes the outputs back. Input k of the function is the connection with
// the k-th smallest name (the same for outputs), not the k-th list entry.
class NetworkConnectorData : public Interpreter {
public:
    using Connections = SearchableMap<ExprParser::ValuePtr>;

    NetworkConnectorData() = default;
    // Copies the lists, the name and the chromosomes; the copy is not
    // connected.
    NetworkConnectorData(const NetworkConnectorData& other);
    ~NetworkConnectorData() override;

    VariableDataOwner& getInputs() { return m_inputs; }
    VariableDataOwner& getOutputs() { return m_outputs; }
    const Connections& getInputConnections() const { return m_inputConnections; }
    const Connections& getOutputConnections() const { return m_outputConnections; }
    bool isConnected() const { return m_isConnected; }

    // While connected, a proxy on the connected value of an input (else an
    // output) of that name; while not, a fresh value made by that variable;
    // other names go to the reflection registry.
    ExprParser::ValuePtr getSymbol(const std::string& name) override;
    // Inputs, then outputs in list order, then the registered members.
    void getSymbolNames(std::vector<std::string>& names) override;
    const std::string& getName() override { return m_name; }
    // Scripts reach an individual's interpreters by name: a name another
    // interpreter of the same individual has is refused with
    // DuplicateNameException, nothing changed.
    void setName(const std::string& name);

    // "Inputs", "Outputs" and "Chromosome" (the first chromosome).
    PropertyIterator getChildIteratorByName(const std::string& name) override;

    // "name" and the two lists after the base's content.
    void loadFromXML(AdvXMLParser::Element& element) override;
    void saveToXML(AdvXMLParser::Element& element) override;

    // Connects every variable to a value of its own (early in the start):
    // DuplicateNameException for a second variable of one name.
    void prepareForSimulation() override;
    // Connects every variable to the value its name resolves to now that
    // the world is set up; NotFoundException ("ValuePtr") for a variable
    // without a prepared connection.
    void initializeForSimulation() override;
    // Drops the connections (at simulation stop); the value arrays keep
    // their size.
    void release() override;

    // One step: inputs in, evaluate, outputs back. Answers the first
    // output, or 0 without outputs. Nothing is read or written while the
    // function does not fit the prepared connections.
    float callTickMethod();

    // Fills outputs from inputs; both arrays are in connection order.
    virtual void evaluate(const float* inputs, float* outputs) = 0;

    // "tick" for scripts and "name" for the property grid; part of the
    // behaviour layer's registration.
    static void registerBindings();

protected:
    // Whether the function may run on value arrays of these lengths; a step
    // that may not leaves the outputs alone.
    virtual bool fitsConnections(std::size_t numInputValues, std::size_t numOutputValues);

private:
    static void prepare(VariableDataOwner& variables, Connections& connections);
    static void bind(VariableDataOwner& variables, Connections& connections);

    VariableDataOwner m_inputs;
    VariableDataOwner m_outputs;
    Connections m_inputConnections;
    Connections m_outputConnections;
    std::vector<float> m_inputValues;
    std::vector<float> m_outputValues;
    bool m_isConnected = false;
    std::string m_name;
};

} // namespace QXData
