/*
 * Keeps a list of named variables in step with the genes of the first chromosome and writes those
 * genes into the variables when a run starts. Entries and genes are matched by position alone. The
 * list callbacks therefore move a single gene along with its entry, and both they and the load
 * finish with initializeChromosomes, which ties the entries again and sets the chromosome size. An
 * entry that is off the list carries its gene itself until it is added back.
 */
#include "behaviours/InitialVariableValues.h"

#include "base/core/util/CharBuffer.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/expr/properties/PointainerVectorType.h"
#include "base/expr/bindings/PropertyIteratorTypes.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/SymbolResolver.h"

#include <memory>

namespace {

using VariablesType =
    Properties::PointainerVectorType<InitialVariableValues::Variables, Properties::GetPropertySource>;

} // namespace

// The base copies the chromosomes; the entries are built anew with this object as their owner,
// since the other's entries are tied to the other's genes.
InitialVariableValues::InitialVariableValues(const InitialVariableValues& other) : Interpreter(other)
{
    for (const auto& entry : other.m_variables)
        m_variables.add(std::make_unique<QXData::VariableValue>(this, entry->getGeneIndex(), entry->getNameText()));
}

InitialVariableValues::~InitialVariableValues() = default;

// Null until there is a chromosome, so callers test it. The pointer leads into the chromosome
// vector and must not be kept while chromosomes are added or replaced.
DoubleArray* InitialVariableValues::firstGenes()
{
    return getChromosomes().empty() ? nullptr : &getChromosomes().front().getGenes();
}

PropertyIterator InitialVariableValues::getChildIteratorByName(const std::string& name)
{
    if (name == "Variables")
        return VariablesType::iterate(m_variables);
    if (name == "Chromosome") {
        if (getChromosomes().empty())
            return PropertyIterator();
        return PropertyIterator(&getChromosomes().front());
    }
    return Interpreter::getChildIteratorByName(name);
}

void InitialVariableValues::saveToXML(AdvXMLParser::Element& element)
{
    if (m_variables.size() > 0) {
        AdvXMLParser::Element& variables = element.addElement("Variables");
        for (const auto& entry : m_variables)
            entry->saveToXML(variables.addElement("Variable"));
    }
    Interpreter::saveToXML(element);
}

void InitialVariableValues::loadFromXML(AdvXMLParser::Element& element)
{
    // The base goes first: if it refuses a chromosome, the exception leaves the entries as they
    // were.
    Interpreter::loadFromXML(element);
    while (m_variables.size() > 0)
        m_variables.remove(m_variables.at(m_variables.size() - 1));
    for (AdvXMLParser::ElementIterator it(element.getElement("Variables")); !it.atEnd(); ++it) {
        if (it->getName() != "Variable")
            continue;
        auto entry = std::make_unique<QXData::VariableValue>();
        entry->loadFromXML(*it);
        m_variables.add(std::move(entry));
    }
    // Ties the entries just read to their genes by position. It also provides the chromosome when
    // the file had none.
    initializeChromosomes(Chromosome::kKeepGenesMode);
}

// Three entries are tied to genes 0, 1 and 2 and the chromosome size becomes 3. An empty list
// still gets a chromosome, of size 0. Chromosomes after the first are left alone.
void InitialVariableValues::initializeChromosomes(int mode)
{
    std::uint32_t index = 0;
    for (const auto& entry : m_variables)
        entry->tie(this, index++);
    Chromosomes& chromosomes = getChromosomes();
    if (chromosomes.empty())
        chromosomes.emplace_back();
    Chromosome& chromosome = chromosomes.front();
    // Set before initialize runs, so that it works with the present number of entries.
    chromosome.getDescriptor().setChromosomeSize(static_cast<int>(m_variables.size()));
    chromosome.getDescriptor().setName("InitialVariableValues");
    chromosome.initialize(mode);
}

void InitialVariableValues::print(CharBuffer& buffer)
{
    const DoubleArray* genes = firstGenes();
    std::size_t index = 0;
    for (const auto& entry : m_variables) {
        // An entry without a gene prints as 0. An entry "speed" with gene 1.5 gives the line
        // "speed :1.500".
        const double gene = genes && index < genes->size() ? (*genes)[index] : 0.0;
        buffer.appendFormat("%s :%5.3f\n", entry->getNameText().c_str(), gene);
        ++index;
    }
}

std::string InitialVariableValues::getElementName(int index)
{
    // The negative test comes before the cast, which would turn -1 into a huge index. Out of range
    // gives an empty name.
    if (index < 0 || static_cast<std::size_t>(index) >= m_variables.size())
        return std::string();
    return m_variables.at(static_cast<std::size_t>(index))->getNameText();
}

void InitialVariableValues::initializeForSimulation()
{
    const DoubleArray* genes = firstGenes();
    std::size_t index = 0;
    for (const auto& entry : m_variables) {
        // Counts on before either continue below, so a skipped entry does not shift the rest: if
        // the second name resolves to nothing, the third still takes gene 2.
        const std::size_t gene = index++;
        const std::string& name = entry->getNameText();
        ExprParser::ValuePtr value = SymbolResolver::getCurrent().resolveValue(name, nullptr, nullptr);
        if (isNullValue(value)) {
            printConsoleLine("Error resolving initialVariableValue " + name);
            continue;
        }
        // The variable keeps the value it has when there is no gene for it.
        if (!genes || gene >= genes->size())
            continue;
        // The gene is a double but is assigned as a float, so it loses precision here.
        value.getType()->assign(value, ExprParser::ValuePtr(static_cast<float>((*genes)[gene])));
    }
}

// Runs with the entry already in the list. If b returns at index 1 between a and c while the genes
// are 1, 3, there are two genes for three entries, so its 2 goes back in and gives 1, 2, 3. When
// the genes are not fewer than the entries, none is inserted.
void InitialVariableValues::elementAdded(QXData::VariableValue* element, std::size_t index)
{
    // The entry brings its gene back (0 for a new one) at its own place.
    if (DoubleArray* genes = firstGenes(); genes && index <= genes->size() && genes->size() < m_variables.size()) {
        auto& values = genes->elements();
        values.insert(values.begin() + static_cast<std::ptrdiff_t>(index), DoubleWithProperties{element->getDetachedGene()});
    }
    element->setDetachedGene(0.0);
    initializeChromosomes(Chromosome::kKeepGenesMode);
}

// Runs with the entry already off the list. Taking b out of a, b, c with genes 1, 2, 3 leaves two
// entries and three genes, so gene 1 moves into b and 1, 3 remain. The size test keeps a gene from
// being taken when there is none to spare.
void InitialVariableValues::elementRemoved(QXData::VariableValue* element, std::size_t index)
{
    // The entry takes its gene along, so the others keep theirs.
    if (DoubleArray* genes = firstGenes(); genes && index < genes->size() && genes->size() > m_variables.size()) {
        auto& values = genes->elements();
        element->setDetachedGene(values[index].value);
        values.erase(values.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // The entry may outlive its place in the list, so it must no longer point to this interpreter.
    element->tie(nullptr, 0);
    initializeChromosomes(Chromosome::kKeepGenesMode);
}

void InitialVariableValues::registerBindings()
{
    Interpreter::registerKind<InitialVariableValues>();
}
