#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace AdvXMLParser {

// The text of a text-like node: a copy of its own, or bytes of a parsed
// document's copy of its input, which lives as long as the node.
class NodeText {
public:
    explicit NodeText(const std::string& text);
    // Refers to the bytes; nothing is copied.
    struct Borrowed {};
    NodeText(std::string_view text, Borrowed)
        : m_data(text.data())
        , m_size(static_cast<uint32_t>(text.size()))
    {
    }
    NodeText(const NodeText&) = delete;
    NodeText& operator=(const NodeText&) = delete;
    ~NodeText();

    std::string_view view() const { return std::string_view(m_data, m_size); }
    std::string str() const { return std::string(m_data, m_size); }

private:
    const char* m_data = nullptr;
    uint32_t m_size = 0;
    bool m_owned = false;
};

} // namespace AdvXMLParser
