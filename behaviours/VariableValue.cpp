/*
 * Each access to a gene starts from two things the entry holds, its interpreter and a gene index,
 * and looks the gene up anew in the first chromosome of either the interpreter's own list or its
 * best one. No pointer into a gene array is kept between calls, so a list that changes in the
 * meantime does no harm. The script symbols for the two values go through the same getters and
 * setters as C++ callers.
 */
#include "behaviours/VariableValue.h"

#include "base/core/containers/TypeName.h"
#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/expr/bindings/PrimitiveProxyCreator.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "behaviours/Interpreter.h"

#include <utility>

namespace QXData {

namespace {

// Null stands for a gene that cannot be reached: no list, an empty list, or an index past the end.
// With 3 genes, index 2 is found and index 3 gives null.
double* geneIn(Interpreter::Chromosomes* chromosomes, std::uint32_t index)
{
    if (!chromosomes || chromosomes->empty())
        return nullptr;
    DoubleArray& genes = chromosomes->front().getGenes();
    if (index >= genes.size())
        return nullptr;
    return &genes.at(index).value;
}

} // namespace

VariableValue::VariableValue(Interpreter* owner, std::uint32_t geneIndex, std::string name)
    : m_owner(owner), m_geneIndex(geneIndex), m_name(std::move(name))
{
}

// Only the link changes: the name and the detached gene stay, and no gene value is moved.
void VariableValue::tie(Interpreter* owner, std::uint32_t geneIndex)
{
    m_owner = owner;
    m_geneIndex = geneIndex;
}

double* VariableValue::findGene() const
{
    return m_owner ? geneIn(&m_owner->getChromosomes(), m_geneIndex) : nullptr;
}

double* VariableValue::findBestGene() const
{
    return m_owner ? geneIn(m_owner->getBestChromosomes(), m_geneIndex) : nullptr;
}

float VariableValue::getInitialValue() const
{
    const double* gene = findGene();
    // Genes are doubles, so a value read here and written back keeps only float precision.
    return gene ? static_cast<float>(*gene) : 0.0f;
}

void VariableValue::setInitialValue(float value)
{
    if (double* gene = findGene())
        *gene = value;
}

float VariableValue::getBestValue() const
{
    const double* gene = findBestGene();
    return gene ? static_cast<float>(*gene) : 0.0f;
}

void VariableValue::setBestValue(float value)
{
    if (double* gene = findBestGene())
        *gene = value;
}

void VariableValue::loadFromXML(const AdvXMLParser::Element& element)
{
    m_name = element.getAttribute("name").getValue();
}

void VariableValue::saveToXML(AdvXMLParser::Element& element) const
{
    element.addAttribute("name").setValue(m_name);
}

void VariableValue::registerBindings()
{
    using V = VariableValue;
    using NameBinding = ExprParser::PrimitiveProxyCreator<V, std::string, &V::m_name>;
    using InitialBinding =
        ExprParser::ReadWriteMethodType<V, float, &V::getInitialValue, float, &V::setInitialValue>;
    using BestBinding = ExprParser::ReadWriteMethodType<V, float, &V::getBestValue, float, &V::setBestValue>;
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getSecondaryInstance().getClassSymbols(getStaticTypeName<V>());
    addBinding(table, "name", NameBinding::instance());
    addBinding(table, "initialValue", InitialBinding::instance());
    addBinding(table, "bestValue", BestBinding::instance());
}

} // namespace QXData
