#pragma once

#include "base/core/persist/LoadableFromXMLStrictCompatible.h"
#include "base/core/containers/PointainerWithUndo.h"
#include "base/core/containers/UndoablePointainerVector.h"
#include "base/expr/values/PropertySource.h"
#include "behaviours/Interpreter.h"
#include "scene/model/services/EvaluationTask.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CharBuffer;

// One candidate controller set: an ordered list of interpreters, stored as
// the element "Individual" with one child per interpreter. The World runs
// its characters' controllers with the interpreters of its current
// individual; scripts reach an interpreter by its name.
class Individual : public LoadableFromXMLStrictCompatible,
                   public PointainerWithUndo<UndoablePointainerVector<Interpreter>>::Owner,
                   public PropertySource,
                   public EvaluationTask {
public:
    using Interpreters = PointainerWithUndo<UndoablePointainerVector<Interpreter>>;

    Individual() = default;
    Individual(const Individual&) = delete;
    Individual& operator=(const Individual&) = delete;
    ~Individual() override;

    // Scripts reach the interpreters by name through the individual itself.
    SymbolSource* getInterpreterSymbols() override { return this; }

    Interpreters& getInterpreters() { return m_interpreters; }
    const Interpreters& getInterpreters() const { return m_interpreters; }
    std::size_t getNumInterpreters() const { return m_interpreters.size(); }
    // The interpreter at the index; std::out_of_range past the end.
    Interpreter& getInterpreter(std::size_t index) const { return *m_interpreters.at(index); }

    // Appends the interpreter and numbers the list.
    void addInterpreter(std::unique_ptr<Interpreter> interpreter);
    // Puts the replacement where the old interpreter is, numbered like it,
    // and keeps the old one detached until this individual goes. Nothing
    // changes when the old one is not in the list (the replacement is
    // dropped) and null is answered; else the replacement.
    Interpreter* replaceInterpreter(Interpreter& old, std::unique_ptr<Interpreter> replacement);

    void initializeChromosomes(int mode);
    // Every interpreter's printout, in order.
    void print(CharBuffer& buffer);
    // The two simulation hooks, on every interpreter in order: a run is
    // being prepared (early), and it has been prepared (late).
    void prepareForSimulation() override;
    void initializeForSimulation() override;
    // After the run: every interpreter in order releases its connections.
    void releaseAfterSimulation() override;

    // Empties the list, then reads every child element, whatever its name,
    // as an interpreter of the kind its "type" names. On an error (an
    // unregistered kind) the list is left as it was.
    void loadFromElement(AdvXMLParser::Element& element) override;
    // One "Interpreter" child per interpreter, in order.
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;
    std::string getElementName() const override;

    // The first interpreter of that name.
    SymbolSource* getChildSymbol(const std::string& name) override;
    // The interpreters' names other than "unnamed".
    void getChildNames(std::vector<std::string>& names) override;
    // "Individual" walks the interpreter list; the grid adds plain
    // interpreters and removes them through the command history.
    PropertyIterator getChildIteratorByName(const std::string& name) override;

    // Keep owner and index of the list's interpreters true; a removed one
    // becomes free.
    void elementAdded(Interpreter* interpreter, std::size_t index) override;
    void elementRemoved(Interpreter* interpreter, std::size_t index) override;

protected:
    // The interpreters read from the element, owned by nobody yet.
    static std::vector<std::unique_ptr<Interpreter>> readInterpreters(AdvXMLParser::Element& element);
    // Replaces the list by the interpreters and numbers them; cannot fail.
    void takeInterpreters(std::vector<std::unique_ptr<Interpreter>> interpreters);
    void numberInterpreters();

private:
    Interpreters m_interpreters;
    // Interpreters that setType replaced: handles to them may still exist.
    std::vector<std::unique_ptr<Interpreter>> m_replaced;
};
