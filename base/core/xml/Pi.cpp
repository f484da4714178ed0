/*
 * Stores, copies and writes processing instructions, such as <?target data?>. The data is either
 * owned by the node or borrowed from the parsed document, and raw value and value are both that
 * data unchanged. Writing validates first and appends afterwards.
 */
#include "base/core/xml/Pi.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/XMLFormatter.h"

#include <utility>

namespace AdvXMLParser {

namespace {

// Matches any mix of cases, such as "xMl", but not longer names like "xml-stylesheet", because the
// size must be 3.
bool isReservedTarget(const std::string& target)
{
    return target.size() == 3 && (target[0] == 'x' || target[0] == 'X') && (target[1] == 'm' || target[1] == 'M')
        && (target[2] == 'l' || target[2] == 'L');
}

} // namespace

// A node made on its own gets the null element as parent, not a null pointer.
Pi::Pi(std::string target, std::string data)
    : Pi(&nullElement(), std::move(target), std::move(data))
{
}

Pi::Pi(XMLNode* parent, std::string target, std::string data)
    : XMLNode(parent, std::move(target))
    , m_data(data)
{
}

// Borrows the data, so the bytes behind the view must outlive the node.
Pi::Pi(XMLNode* parent, const std::string* target, std::string_view data, InArena)
    : XMLNode(parent, target, InArena{})
    , m_data(data, NodeText::Borrowed{})
{
}

std::string Pi::getRawValue() const
{
    return m_data.str();
}

std::string Pi::getValue() const
{
    return m_data.str();
}

bool Pi::isKindOf(int kind) const
{
    return kind == PROCESSING_INSTRUCTION_NODE;
}

// Passes a string of the data to the owning constructor, so the copy does not borrow the
// document's bytes.
std::unique_ptr<XMLNode> Pi::clone(XMLNode* parent) const
{
    return std::make_unique<Pi>(parent, getName(), m_data.str());
}

void Pi::write(XMLFormatter& formatter) const
{
    // All checks come before the first append, so a refused instruction adds nothing to the
    // output.
    XMLFormatter::checkName(*this, getName(), "the processing-instruction target");
    if (isReservedTarget(getName()))
        XMLFormatter::refuse(*this, "the processing-instruction target 'xml' is reserved.");
    XMLFormatter::checkText(*this, m_data.view(), "a processing instruction");
    // The first '?>' ends an instruction, so data such as "a?>b" would be read back cut off after
    // "a".
    if (m_data.view().find("?>") != std::string_view::npos)
        XMLFormatter::refuse(*this, "a processing instruction holds '?>'.");
    formatter.beginNode();
    formatter.append("<?");
    formatter.append(getName());
    // Without data the blank is left out as well, giving <?target?>.
    if (!m_data.view().empty()) {
        formatter.append(" ");
        formatter.append(m_data.view());
    }
    formatter.append("?>");
    formatter.lineEnd();
    formatter.endNode();
}

} // namespace AdvXMLParser
