/*
 * Turns the version-control preferences into XML text and back through two inverse lookups over
 * fixed name tables, one from name to index and one from index to name. Loading and saving pass
 * the same fallback indices, so a value that loads is a known one and a value that is saved can be
 * read again.
 */
#include "runtime/VersionControlManager.h"

#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"

#include <iterator>
#include <string>

namespace {

template <std::size_t N>
int indexOf(const char* const (&names)[N], const std::string& name, int otherwise)
{
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i])
            return static_cast<int>(i);
    return otherwise;
}

template <std::size_t N>
const char* nameOf(const char* const (&names)[N], int index, int otherwise)
{
    // The setters accept any int, so the range is checked before the table is indexed: an action
    // of 7 is written with the name at ASK, index 1.
    const bool known = index >= 0 && index < static_cast<int>(N);
    return names[known ? index : otherwise];
}

} // namespace

VersionControlManager::~VersionControlManager() = default;

void VersionControlManager::loadFromElement(AdvXMLParser::Element& element)
{
    m_system = indexOf(kSystemNames, element.getAttribute(kSystemAttribute).getValue(), NONE);
    AdvXMLParser::Element& actions = element.getElement(kActionsElementName);
    for (int operation = 0; operation < OPERATION_COUNT; ++operation)
        m_actions[operation] = indexOf(kActionNames, actions.getAttribute(kOperationNames[operation]).getValue(), ASK);
}

AdvXMLParser::Element& VersionControlManager::saveToElement(AdvXMLParser::Element& element)
{
    // A value set outside the known ones is written as the one it reads as.
    element.addAttribute(kSystemAttribute).setValue(nameOf(kSystemNames, m_system, NONE));
    AdvXMLParser::Element& actions = element.addElement(kActionsElementName);
    for (int operation = 0; operation < OPERATION_COUNT; ++operation)
        actions.addAttribute(kOperationNames[operation]).setValue(nameOf(kActionNames, m_actions[operation], ASK));
    return element;
}
