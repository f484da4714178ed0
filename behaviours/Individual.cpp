/*
 * Holds the interpreters of one individual and passes each simulation phase, printout and
 * chromosome initialisation on to them in list order. An interpreter's owner and index mirror its
 * place in the list, so the paths that change the list finish with numberInterpreters. Loading
 * runs in two steps, reading into a free list and then swapping it in, so that a failed read
 * changes nothing. Replaced interpreters move to a second list that keeps them alive but
 * ownerless.
 */
#include "behaviours/Individual.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/expr/properties/PointainerVectorType.h"
#include "base/expr/bindings/PropertyIteratorTypes.h"

#include <utility>

namespace {

using InterpretersType = Properties::PointainerVectorType<Individual::Interpreters, Properties::GetPropertySource>;

// The name of an interpreter that has none of its own.
const std::string kUnnamed = "unnamed";

} // namespace

Individual::~Individual() = default;

void Individual::addInterpreter(std::unique_ptr<Interpreter> interpreter)
{
    m_interpreters.add(std::move(interpreter));
    numberInterpreters();
}

// With A, B, C and B replaced by X, the index is 1, the release leaves A, C and the insert at 1
// gives A, X, C, numbered 0, 1, 2.
Interpreter* Individual::replaceInterpreter(Interpreter& old, std::unique_ptr<Interpreter> replacement)
{
    // Looked up before the release, which would lose the place.
    const std::size_t index = m_interpreters.indexOf(&old);
    if (index == Interpreters::npos || !replacement)
        return nullptr;
    std::unique_ptr<Interpreter> detached;
    m_replaced.reserve(m_replaced.size() + 1); // nothing can fail once the list changes
    m_interpreters.release(&old, detached);
    // Taken before the move, which leaves the unique_ptr null.
    Interpreter* added = replacement.get();
    m_interpreters.insert(index, std::move(replacement));
    // Without an owner, a later setType on the old interpreter only stores the name and
    // getBestChromosomes answers null.
    detached->setOwner(nullptr, 0);
    m_replaced.push_back(std::move(detached));
    numberInterpreters();
    return added;
}

void Individual::initializeChromosomes(int mode)
{
    for (const auto& interpreter : m_interpreters)
        interpreter->initializeChromosomes(mode);
}

void Individual::print(CharBuffer& buffer)
{
    for (const auto& interpreter : m_interpreters)
        interpreter->print(buffer);
}

void Individual::prepareForSimulation()
{
    for (const auto& interpreter : m_interpreters)
        interpreter->prepareForSimulation();
}

void Individual::initializeForSimulation()
{
    for (const auto& interpreter : m_interpreters)
        interpreter->initializeForSimulation();
}

void Individual::releaseAfterSimulation()
{
    for (const auto& interpreter : m_interpreters)
        interpreter->release();
}

// An exception from createFromXML destroys what was read so far along with the local vector; no
// member has been touched by then.
std::vector<std::unique_ptr<Interpreter>> Individual::readInterpreters(AdvXMLParser::Element& element)
{
    std::vector<std::unique_ptr<Interpreter>> interpreters;
    for (AdvXMLParser::ElementIterator it(element); !it.atEnd(); ++it)
        interpreters.push_back(Interpreter::createFromXML(*it));
    return interpreters;
}

void Individual::takeInterpreters(std::vector<std::unique_ptr<Interpreter>> interpreters)
{
    while (!m_interpreters.empty()) {
        // Owns the released interpreter until the end of this pass and then destroys it. Unlike in
        // replaceInterpreter, pointers to it do not survive.
        std::unique_ptr<Interpreter> gone;
        m_interpreters.release(m_interpreters.at(m_interpreters.size() - 1), gone);
    }
    for (std::unique_ptr<Interpreter>& interpreter : interpreters)
        m_interpreters.insert(m_interpreters.size(), std::move(interpreter));
    // Comes before the dispatch, so that views reading the list find the owners and indices
    // already set.
    numberInterpreters();
    // Views of the list read it again.
    m_interpreters.getDispatcher().dispatch(1);
}

// Renumbers the whole list from 0: once the first of three is gone, the former 1 and 2 become 0
// and 1.
void Individual::numberInterpreters()
{
    int index = 0;
    for (const auto& interpreter : m_interpreters)
        interpreter->setOwner(this, index++);
}

void Individual::loadFromElement(AdvXMLParser::Element& element)
{
    takeInterpreters(readInterpreters(element));
}

AdvXMLParser::Element& Individual::saveToElement(AdvXMLParser::Element& element)
{
    for (const auto& interpreter : m_interpreters)
        interpreter->saveToXML(element.addElement("Interpreter"));
    return element;
}

std::string Individual::getElementName() const
{
    return "Individual";
}

// Compares in list order, so the earliest of several equal names wins. An interpreter called
// "unnamed" can be found here although getChildNames leaves it out.
SymbolSource* Individual::getChildSymbol(const std::string& name)
{
    for (const auto& interpreter : m_interpreters) {
        if (interpreter->getName() == name)
            return interpreter.get();
    }
    return nullptr;
}

void Individual::getChildNames(std::vector<std::string>& names)
{
    for (const auto& interpreter : m_interpreters) {
        const std::string& name = interpreter->getName();
        if (name != kUnnamed)
            names.push_back(name);
    }
}

PropertyIterator Individual::getChildIteratorByName(const std::string& name)
{
    if (name == "Individual")
        return InterpretersType::iterate(m_interpreters);
    return PropertyIterator();
}

void Individual::elementAdded(Interpreter*, std::size_t)
{
    numberInterpreters();
}

void Individual::elementRemoved(Interpreter* interpreter, std::size_t)
{
    // The interpreter has left the list, so numberInterpreters no longer reaches it and its owner
    // must be cleared here.
    interpreter->setOwner(nullptr, 0);
    numberInterpreters();
}
