#pragma once

#include "base/core/xml/Element.h"

namespace AdvXMLParser {

// Walks a container's children in order, stopping only at elements.
class ElementIterator {
public:
    // Positioned on the first element child, or at the end.
    explicit ElementIterator(const NodeContainer& container);

    bool atEnd() const { return m_position == m_end; }
    // Moves forward from the current position to the next element child.
    void skipToElement();
    ElementIterator& operator++();

    Element& operator*() const { return static_cast<Element&>(**m_position); }
    Element* operator->() const { return &**this; }

private:
    NodeContainer::Children::const_iterator m_position;
    NodeContainer::Children::const_iterator m_end;
};

} // namespace AdvXMLParser
