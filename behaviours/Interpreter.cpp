/*
 * Gives every kind of interpreter its creation by name, its chromosome storage and its link to the
 * individual that holds it. The kind name drives the class factory: createFromXML and setType ask
 * it for a default object, clone for a copy of this one. The name is also what saveToXML writes,
 * so a saved interpreter comes back as the same kind. Owner and index are set from outside through
 * setOwner and also locate the counterpart in the best individual.
 */
#include "behaviours/Interpreter.h"

#include "base/core/util/CharBuffer.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/expr/bindings/PropertyIteratorTypes.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "behaviours/EvolvedIndividual.h"
#include "behaviours/Individual.h"

namespace {

using I = Interpreter;
using TypeBinding = ExprParser::ReadWriteMethodType<I, const std::string&, &I::getType, const std::string&, &I::setType>;
using PrintBinding = ExprParser::ReadWriteMethodType<I, int, &I::bogus, int, &I::printThroughProperties>;
using ChromosomesType =
    Properties::SequenceType<Interpreter::Chromosomes, Properties::GetPropertySource, Properties::DeRefValue>;

constexpr std::uint32_t kPrintBufferCapacity = 128;

} // namespace

Interpreter::~Interpreter() = default;

void Interpreter::setType(const std::string& type)
{
    // A free interpreter changes only its name here; the object itself stays of its old kind.
    m_type = type;
    if (!m_owner)
        return;
    // Made before the list is touched, so an unregistered kind throws while this interpreter is
    // still in its place. The replacement starts with default content: chromosomes are not carried
    // over.
    std::unique_ptr<Interpreter> replacement = ClassFactory<Interpreter>::getInstance().create(type, nullptr, true);
    replacement->m_type = type;
    // The grid shows the list again: the object it showed is detached now.
    if (m_owner->replaceInterpreter(*this, std::move(replacement)))
        if (CommandHistory* history = CommandHistory::getInstance())
            history->refreshViews();
}

void Interpreter::setOwner(Individual* owner, int index)
{
    m_owner = owner;
    m_index = index;
}

// The base copy takes the owner and index along, so the clone names an individual whose list does
// not hold it until setOwner is called.
std::unique_ptr<Interpreter> Interpreter::clone() const
{
    return ClassFactory<Interpreter>::getInstance().create(m_type, this, true);
}

std::unique_ptr<Interpreter> Interpreter::createFromXML(AdvXMLParser::Element& element)
{
    const std::string type = element.getAttribute("type").getValue();
    std::unique_ptr<Interpreter> interpreter = ClassFactory<Interpreter>::getInstance().create(type, nullptr, true);
    // The factory is given no source object and loadFromXML does not read "type", so without this
    // line a later save would write an empty kind.
    interpreter->m_type = type;
    interpreter->loadFromXML(element);
    return interpreter;
}

void Interpreter::loadFromXML(AdvXMLParser::Element& element)
{
    // Read into a new list so that a refused chromosome leaves the old ones.
    Chromosomes chromosomes;
    for (AdvXMLParser::ElementIterator it(element.getElement("Chromosomes")); !it.atEnd(); ++it) {
        if (it->getName() != "Chromosome")
            continue;
        chromosomes.emplace_back().loadFromXML(*it);
    }
    // Reached only when every chromosome was read. An element without any "Chromosome" child
    // empties the list.
    m_chromosomes = std::move(chromosomes);
}

void Interpreter::saveToXML(AdvXMLParser::Element& element)
{
    element.addAttribute("type").setValue(m_type);
    if (m_chromosomes.empty())
        return;
    AdvXMLParser::Element& chromosomes = element.addElement("Chromosomes");
    for (const Chromosome& chromosome : m_chromosomes)
        chromosome.saveToXML(chromosomes);
}

void Interpreter::initializeChromosomes(int mode)
{
    for (Chromosome& chromosome : m_chromosomes)
        chromosome.initialize(mode);
}

void Interpreter::print(CharBuffer&) {}

std::string Interpreter::getElementName(int)
{
    return "Element";
}

// The hooks are empty so that a kind overrides just the phases it needs: InitialVariableValues
// uses one, NetworkConnectorData all three.
void Interpreter::prepareForSimulation() {}

void Interpreter::initializeForSimulation() {}

void Interpreter::release() {}

// Matches by position, not by name or kind. Index 2 with a best individual of two interpreters
// gives null. The pointer leads into that individual's interpreter and is not owned by the caller.
Interpreter::Chromosomes* Interpreter::getBestChromosomes() const
{
    EvolvedIndividual* best = EvolvedIndividual::getBest();
    if (!m_owner || !best || m_index < 0 || static_cast<std::size_t>(m_index) >= best->getNumInterpreters())
        return nullptr;
    return &best->getInterpreter(static_cast<std::size_t>(m_index)).getChromosomes();
}

// The written value is ignored. print is virtual, so the text is that of the actual kind.
void Interpreter::printThroughProperties(int)
{
    CharBuffer buffer(kPrintBufferCapacity);
    print(buffer);
    printConsoleLine(buffer.c_str());
}

PropertyIterator Interpreter::getChildIteratorByName(const std::string& name)
{
    if (name == "Chromosomes")
        return PropertyIterator(ChromosomesType::instance(), &m_chromosomes);
    return PropertyIterator();
}

// Binding both names to the base class is enough, because registerKind records Interpreter as the
// base of each kind it registers.
void Interpreter::registerBindings()
{
    addBinding(ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<Interpreter>()), "print",
               PrintBinding::instance());
    addBinding(ReflectionRegistry::getSecondaryInstance().getClassSymbols(getStaticTypeName<Interpreter>()), "type",
               TypeBinding::instance());
}
