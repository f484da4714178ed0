#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace AdvXMLParser {
class XMLNode;
}

// Rendering state of the XML writer: layout switches, the output and where
// the writer stands in it.
class XMLFormatter {
public:
    enum Flags : unsigned {
        COMPACT = 1,  // no line breaks and no indentation
        VERBATIM = 2, // character data as held; otherwise whitespace runs become one blank
    };

    // Without an indentation unit a tab is used; an empty unit gives line
    // breaks without indentation.
    XMLFormatter(std::string& output, std::optional<std::string> indentUnit = std::nullopt, unsigned flags = 0);

    bool isCompact() const { return (m_flags & COMPACT) != 0; }
    bool isVerbatim() const { return (m_flags & VERBATIM) != 0; }

    void append(std::string_view text);
    // Appends character data or an attribute value with the five special
    // characters replaced by their entity references.
    void appendEscaped(std::string_view text);

    void lineEnd();
    void indent();
    void beginNode();
    void endNode();
    void beforeClosingTag();

    // Throws QXException naming the node's element, for content that the
    // parser would refuse or read back differently.
    [[noreturn]] static void refuse(const AdvXMLParser::XMLNode& node, std::string_view problem);
    // Whether XML can carry every byte of the text.
    static bool canCarry(std::string_view text);
    // Refuses text holding a byte that XML cannot carry.
    static void checkText(const AdvXMLParser::XMLNode& node, std::string_view text, std::string_view what);
    static void checkName(const AdvXMLParser::XMLNode& node, std::string_view name, std::string_view what);

private:
    unsigned m_flags;
    std::string m_indentUnit;
    std::string* m_output;
    int m_depth = 0;
    bool m_closed = false;
    bool m_lineStart = false;
};
