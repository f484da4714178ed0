/*
 * Steps through the child list so that the position is either on an element or at the end, which
 * is what makes the cast in operator* valid before the end.
 */
#include "base/core/xml/ElementIterator.h"

namespace AdvXMLParser {

ElementIterator::ElementIterator(const NodeContainer& container)
    : m_position(container.getChildren().begin())
    , m_end(container.getChildren().end())
{
    skipToElement();
}

void ElementIterator::skipToElement()
{
    while (m_position != m_end && !(*m_position)->isKindOf(XMLNode::ELEMENT_NODE))
        ++m_position;
}

ElementIterator& ElementIterator::operator++()
{
    if (m_position != m_end)
        ++m_position;
    skipToElement();
    return *this;
}

} // namespace AdvXMLParser
