/*
 * Copies text into a byte array that the object frees itself, while borrowed bytes are left alone.
 */
#include "base/core/xml/NodeText.h"

#include <cstring>

namespace AdvXMLParser {

NodeText::NodeText(const std::string& text)
{
    // Empty text needs no array.
    if (text.empty())
        return;
    char* copy = new char[text.size()];
    std::memcpy(copy, text.data(), text.size());
    m_data = copy;
    m_size = static_cast<uint32_t>(text.size());
    m_owned = true;
}

NodeText::~NodeText()
{
    if (m_owned)
        delete[] m_data;
}

} // namespace AdvXMLParser
