#pragma once

#include "base/core/persist/LoadableFromXML.h"
#include "base/core/xml/Element.h"

// Loads one part of an object: the element loaded (or its child named by
// the first name, then that one's child named by the second; a missing child
// gives the null element) is handed to a member of the object. It writes
// nothing. Reading several parts of one object from different documents
// takes one loader per part.
template <typename T, void (T::*Member)(AdvXMLParser::Element&)>
class GenericLoader : public LoadableFromXML {
public:
    explicit GenericLoader(T& object, const char* firstChild = nullptr, const char* secondChild = nullptr)
        : m_object(&object), m_firstChild(firstChild), m_secondChild(secondChild)
    {
    }

    void loadFromElement(AdvXMLParser::Element& element) override
    {
        AdvXMLParser::Element* reached = &element;
        for (const char* child : {m_firstChild, m_secondChild})
            if (child)
                reached = &reached->getElement(child);
        (m_object->*Member)(*reached);
    }

private:
    T* m_object;
    const char* m_firstChild;
    const char* m_secondChild;
};
