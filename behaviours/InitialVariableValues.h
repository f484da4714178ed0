#pragma once

#include "base/core/containers/PointainerWithUndo.h"
#include "base/core/containers/UndoablePointainerVector.h"
#include "behaviours/Interpreter.h"
#include "behaviours/VariableValue.h"

#include <cstddef>
#include <string>

// An interpreter whose chromosome holds one starting value per named
// variable: at simulation start each gene is assigned to whatever its
// entry's name resolves to, so that the evolution can tune starting values.
// Entry i stands for gene i; adding or removing an entry through the grid
// adds or removes that entry's gene, so every name keeps its value, also
// across undo and redo.
class InitialVariableValues : public Interpreter,
                              public PointainerWithUndo<UndoablePointainerVector<QXData::VariableValue>>::Owner {
public:
    using Variables = PointainerWithUndo<UndoablePointainerVector<QXData::VariableValue>>;

    InitialVariableValues() = default;
    // Copies the entries, tied to the copy.
    InitialVariableValues(const InitialVariableValues& other);
    InitialVariableValues& operator=(const InitialVariableValues&) = delete;
    ~InitialVariableValues() override;

    Variables& getVariables() { return m_variables; }

    // "Variables" (editable through the command history) and "Chromosome".
    PropertyIterator getChildIteratorByName(const std::string& name) override;
    void loadFromXML(AdvXMLParser::Element& element) override;
    void saveToXML(AdvXMLParser::Element& element) override;
    // Ties every entry to its gene, keeps one chromosome sized to the list
    // and initialises it with the mode.
    void initializeChromosomes(int mode) override;
    // "<name> :<value>" per entry.
    void print(CharBuffer& buffer) override;
    // The name of the entry at the index.
    std::string getElementName(int index) override;
    // Assigns each gene to the value its entry's name resolves to; a name
    // that resolves to nothing gets a console line and is skipped.
    void initializeForSimulation() override;

    void elementAdded(QXData::VariableValue* element, std::size_t index) override;
    void elementRemoved(QXData::VariableValue* element, std::size_t index) override;

    // Registers the kind; part of the behaviour layer's registration.
    static void registerBindings();

private:
    DoubleArray* firstGenes();

    Variables m_variables;
};
