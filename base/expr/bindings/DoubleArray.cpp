/*
 * Moves a list of doubles to and from XML children and exposes the same list, uncopied, as a
 * property sequence.
 */
#include "base/expr/bindings/DoubleArray.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/persist/ExactNumbers.h"
#include "base/expr/bindings/PropertyIteratorTypes.h"

void DoubleArray::save(AdvXMLParser::Element& element, const std::string& childName) const
{
    // Children already in the element stay, and load would read those too, since it ignores names.
    for (const DoubleWithProperties& number : m_values)
        writeDoubleAttribute(number.value, element.addElement(childName));
}

void DoubleArray::load(const AdvXMLParser::Element& element)
{
    m_values.clear();
    for (AdvXMLParser::ElementIterator it(element); !it.atEnd(); ++it)
        m_values.push_back(DoubleWithProperties{readDoubleAttribute(*it)});
}

PropertyIterator DoubleArray::getPropertyIterator()
{
    using Type = Properties::SequenceType<std::vector<DoubleWithProperties>,
                                          Properties::GetTerminalParent<DoubleWithProperties>, Properties::DeRefValue>;
    // The iterator gets the address of m_values, so this array must outlive it.
    return PropertyIterator(Type::instance(), &m_values);
}
