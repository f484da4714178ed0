#pragma once

#include "base/core/xml/Document.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace AdvXMLParser {

// One-pass recursive-descent reader of the XML subset that the program's
// files use: declaration, comments, processing instructions, elements,
// attributes, character data, CDATA sections, character references and the
// five predefined entities. Bytes of 128 and above are UTF-8 text.
class Parser {
public:
    // Deeper nesting is refused rather than risking the stack.
    static constexpr int kMaxDepth = 1000;

    virtual ~Parser();

    // Reads exactly length bytes (no terminator needed). Throws
    // ParsingException on the first error; nothing is returned then.
    // Well-formed text is read by the quick scanner; anything else is read
    // again carefully, which yields the same document or names the error.
    std::unique_ptr<Document> parse(const char* text, size_t length);
    std::unique_ptr<Document> parse(std::string_view text) { return parse(text.data(), text.size()); }
    // The careful reader alone, byte by byte; parse() must agree with it.
    std::unique_ptr<Document> parseCarefully(const char* text, size_t length);

private:
    struct Mark {
        size_t position;
        int line;
        int column;
        int previousColumn;
    };

    int get();
    // Moves over a run of bytes of 32 and above that stop() does not pick
    // out, keeping the column as get() would; the hot path of text.
    template <typename Stop>
    void skipRun(Stop stop);
    Mark mark() const { return {m_position, m_line, m_column, m_previousColumn}; }
    void reset(const Mark& mark);
    // The raw bytes from the mark to here, less the given trailing bytes.
    std::string cut(const Mark& from, size_t less) const;
    [[noreturn]] void fail(int code) const;
    // Moves on while accept() takes the next byte (0 at the end of input);
    // the first byte it refuses is left unread.
    template <typename Accept>
    void takeWhile(Accept accept);
    // Reads the body of a comment, CDATA section or processing instruction
    // until atEnd, given each byte read, answers that it has also read the
    // closing delimiter; the end of input or a byte XML does not allow fails.
    template <typename AtEnd>
    void scanToMarkupEnd(AtEnd atEnd);

    bool whitespace();
    bool literal(std::string_view text);
    bool eq();
    bool name(std::string& out);
    bool versionNumber(std::string& out);
    bool encodingName(std::string& out);
    bool number(int base, unsigned long& value);

    // The '=' and opening quote of a declaration value; answers the quote.
    int openDeclarationValue(int notQuotedCode);
    void declaration(Document& document);
    void misc(NodeContainer& parent);
    Element* element(NodeContainer& parent, int depth);
    bool attribute(Element& element);
    bool attributeValue(Attribute& attribute);
    void content(Element& element, int depth);
    bool endTag(Element& element);
    bool comment(NodeContainer& parent);
    bool cdata(NodeContainer& parent);
    bool processingInstruction(NodeContainer& parent);
    bool reference(NodeContainer& parent);

    const unsigned char* m_text = nullptr;
    size_t m_position = 0;
    size_t m_length = 0;
    int m_line = 1;
    int m_column = 1;
    int m_previousColumn = 1;
    unsigned m_nodeCounter = 0;
};

} // namespace AdvXMLParser
