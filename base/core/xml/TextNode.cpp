/*
 * Hands out the held text as strings independent of the node.
 */
#include "base/core/xml/TextNode.h"

namespace AdvXMLParser {

std::string TextNode::getRawValue() const
{
    return m_text.str();
}

std::string TextNode::getValue() const
{
    return m_text.str();
}

} // namespace AdvXMLParser
