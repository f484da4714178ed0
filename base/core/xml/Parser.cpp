/*
 * Builds a Document tree from XML text, first with FastParser and, when that yields no document,
 * byte by byte with the methods here. They share one cursor of position, line and columns, which
 * get() and skipRun() advance and reset() rewinds to an earlier mark(). A markup method such as
 * comment() or element() that answers false or null has put the cursor back, so its caller can try
 * the next kind of markup. Once an item's opening is recognised, an error goes to fail(), which
 * throws. Nesting comes from content() and element() calling each other, and nodes are appended in
 * reading order.
 */
#include "base/core/xml/Parser.h"

#include "base/core/xml/CData.h"
#include "base/core/xml/CharRef.h"
#include "base/core/xml/Comment.h"
#include "base/core/xml/EntityRef.h"
#include "base/core/xml/FastParser.h"
#include "base/core/xml/ParsingException.h"
#include "base/core/xml/Pi.h"
#include "base/core/xml/XMLCharacters.h"

#include <algorithm>

namespace AdvXMLParser {

namespace {

bool isLetter(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

int digitValue(int c, int base)
{
    if (isDigit(c))
        return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isQuote(int c)
{
    return c == '"' || c == '\'';
}

} // namespace

Parser::~Parser() = default;

std::unique_ptr<Document> Parser::parse(const char* text, size_t length)
{
    if (auto document = FastParser().parse(text, length))
        return document;
    return parseCarefully(text, length);
}

std::unique_ptr<Document> Parser::parseCarefully(const char* text, size_t length)
{
    // All cursor fields are set again here, so one Parser can read several inputs in turn. A null
    // text counts as length 0 and ends in kNoRootElement.
    m_text = reinterpret_cast<const unsigned char*>(text);
    m_position = 0;
    m_length = text ? length : 0;
    m_line = 1;
    m_column = 1;
    m_previousColumn = 1;
    m_nodeCounter = 0;

    auto document = std::make_unique<Document>();
    // The counter numbers the document, the elements and the attributes in reading order, but not
    // text or comments: for a root a with attribute x and child b, the document gets 0, a gets 1,
    // x gets 2 and b gets 3.
    document->m_orderNumber = m_nodeCounter++;
    if (literal("<?xml"))
        declaration(*document);
    misc(*document);
    Element* root = element(*document, 1);
    if (!root)
        fail(ParsingException::kNoRootElement);
    document->m_root = root;
    misc(*document);
    if (get() != 0)
        fail(ParsingException::kDataAfterRoot);
    return document;
}

// Answers 0 at the end of input. A "\r\n" or a lone "\r" comes back as one '\n', so callers test
// for '\n' alone and a line break counts as one line.
int Parser::get()
{
    if (m_position >= m_length) {
        // One past the length records that the end was read. Further calls leave it there, and
        // cut() clamps it.
        m_position = m_length + 1;
        return 0;
    }
    int c = m_text[m_position++];
    if (c == '\r') {
        c = '\n';
        if (m_position < m_length && m_text[m_position] == '\n')
            ++m_position;
    }
    m_previousColumn = m_column;
    if (c == '\n') {
        ++m_line;
        m_column = 0;
    } else {
        ++m_column;
    }
    return c;
}

// Looks ahead with a local index and moves the cursor in one step. Bytes below 32 end the run,
// because get() has to count line breaks and the callers have to check control bytes.
template <typename Stop>
void Parser::skipRun(Stop stop)
{
    size_t end = m_position;
    while (end < m_length && m_text[end] >= 32 && !stop(m_text[end]))
        ++end;
    if (end == m_position)
        return;
    // Gives what the same number of get() calls would: from column 5, a run of 3 bytes leads to
    // column 8 and previous column 7.
    m_column += static_cast<int>(end - m_position);
    m_previousColumn = m_column - 1;
    m_position = end;
}

// Line and columns must go back together with the position, or an error after a failed attempt
// would name the wrong place.
void Parser::reset(const Mark& mark)
{
    m_position = mark.position;
    m_line = mark.line;
    m_column = mark.column;
    m_previousColumn = mark.previousColumn;
}

std::string Parser::cut(const Mark& from, size_t less) const
{
    size_t end = std::min(m_position, m_length);
    // The subtraction below is unsigned, so a range shorter than the bytes to drop must be caught
    // here and gives an empty string.
    if (end < from.position + less)
        return std::string();
    return std::string(reinterpret_cast<const char*>(m_text) + from.position, end - from.position - less);
}

void Parser::fail(int code) const
{
    throw ParsingException(code, m_line, m_column, static_cast<int>(m_position));
}

bool Parser::whitespace()
{
    bool any = false;
    for (;;) {
        Mark before = mark();
        int c = get();
        // '\r' needs no test, since get() has already turned it into '\n'.
        if (c != ' ' && c != '\t' && c != '\n') {
            reset(before);
            return any;
        }
        any = true;
    }
}

// All or nothing: a partial match rewinds to the start, so callers can try one delimiter after
// another.
bool Parser::literal(std::string_view text)
{
    Mark start = mark();
    for (char expected : text) {
        if (get() != static_cast<unsigned char>(expected)) {
            reset(start);
            return false;
        }
    }
    return true;
}

bool Parser::eq()
{
    Mark start = mark();
    whitespace();
    if (get() != '=') {
        reset(start);
        return false;
    }
    whitespace();
    return true;
}

// Checks the first byte by a test of its own, then takes the whole name in one cut. The byte that
// ends the name stays unread, and out changes only on success.
bool Parser::name(std::string& out)
{
    Mark start = mark();
    int c = get();
    if (c == 0 || !isNameStartByte(static_cast<unsigned char>(c))) {
        reset(start);
        return false;
    }
    for (;;) {
        skipRun([](unsigned char b) { return !isNameByte(b); });
        Mark before = mark();
        c = get();
        if (c == 0 || !isNameByte(static_cast<unsigned char>(c))) {
            reset(before);
            break;
        }
    }
    out = cut(start, 0);
    return true;
}

template <typename Accept>
void Parser::takeWhile(Accept accept)
{
    for (;;) {
        Mark before = mark();
        if (!accept(get())) {
            reset(before);
            return;
        }
    }
}

bool Parser::versionNumber(std::string& out)
{
    Mark start = mark();
    takeWhile([](int c) { return isLetter(c) || isDigit(c) || c == '_' || c == '.' || c == ':' || c == '-'; });
    out = cut(start, 0);
    // An empty result needs no reset, because takeWhile() leaves a refused first byte unread.
    return !out.empty();
}

bool Parser::encodingName(std::string& out)
{
    Mark start = mark();
    if (!isLetter(get())) {
        reset(start);
        return false;
    }
    takeWhile([](int c) { return isLetter(c) || isDigit(c) || c == '_' || c == '.' || c == '-'; });
    out = cut(start, 0);
    return true;
}

bool Parser::number(int base, unsigned long& value)
{
    // Values beyond the last code point stop growing, so that a long number
    // cannot wrap around into a valid character.
    const unsigned long ceiling = 0x110000;
    value = 0;
    bool any = false;
    for (;;) {
        Mark before = mark();
        int digit = digitValue(get(), base);
        if (digit < 0) {
            reset(before);
            return any;
        }
        // As value is at most 0x110000 beforehand, the largest result before clamping is
        // 0x110000F, which fits in 32 bits. Hexadecimal "41" gives 4, then 4 * 16 + 1 = 65.
        value = std::min(ceiling, value * static_cast<unsigned long>(base) + static_cast<unsigned long>(digit));
        any = true;
    }
}

int Parser::openDeclarationValue(int notQuotedCode)
{
    if (!eq())
        fail(ParsingException::kNoEqualSign);
    const int quote = get();
    if (!isQuote(quote))
        fail(notQuotedCode);
    // Callers compare this with the closing quote, so both must be the same character.
    return quote;
}

void Parser::declaration(Document& document)
{
    if (!whitespace() || !literal("version"))
        fail(ParsingException::kInvalidXmlDeclaration);
    int quote = openDeclarationValue(ParsingException::kInvalidXmlDeclaration);
    std::string version;
    if (!versionNumber(version) || get() != quote)
        fail(ParsingException::kInvalidXmlDeclaration);
    document.m_version = version;

    Mark optional = mark();
    if (whitespace() && literal("encoding")) {
        quote = openDeclarationValue(ParsingException::kInvalidEncodingDeclaration);
        std::string encoding;
        if (!encodingName(encoding) || get() != quote)
            fail(ParsingException::kInvalidEncodingName);
        document.m_encoding = encoding;
    } else {
        // The white space read in the attempt must be given back too: when encoding is absent, the
        // test for standalone needs that same space in front of it.
        reset(optional);
    }

    optional = mark();
    if (whitespace() && literal("standalone")) {
        quote = openDeclarationValue(ParsingException::kInvalidStandaloneDeclaration);
        if (literal("yes"))
            document.m_standalone = true;
        else if (literal("no"))
            document.m_standalone = false;
        else
            fail(ParsingException::kInvalidStandaloneValue);
        if (get() != quote)
            fail(ParsingException::kInvalidStandaloneValue);
    } else {
        reset(optional);
    }

    whitespace();
    if (!literal("?>"))
        fail(ParsingException::kInvalidEndOfXmlDeclaration);
}

void Parser::misc(NodeContainer& parent)
{
    // A true answer means that at least one byte was consumed, so the loop ends. White space is
    // dropped here, while comments and processing instructions become children of the parent.
    while (comment(parent) || processingInstruction(parent) || whitespace()) {
    }
}

// Answers null, with nothing consumed, when no element starts here. After '<' and a byte other
// than '!' or '?' it returns a finished element or throws.
Element* Parser::element(NodeContainer& parent, int depth)
{
    Mark start = mark();
    if (get() != '<') {
        reset(start);
        return nullptr;
    }
    // "<!" and "<?" open other markup, never an element.
    Mark afterOpen = mark();
    int next = get();
    reset(afterOpen);
    if (next == '!' || next == '?') {
        reset(start);
        return nullptr;
    }
    std::string tag;
    if (!name(tag))
        fail(ParsingException::kInvalidTagName);
    // Checked before content() can recurse any deeper. The root has depth 1, so 1000 nested levels
    // pass and the next one is refused.
    if (depth > kMaxDepth)
        fail(ParsingException::kNestingTooDeep);

    // The parent owns the element from here on; the plain pointer serves to fill in the rest.
    auto* element = static_cast<Element*>(parent.addChild(std::make_unique<Element>(&parent, tag)));
    element->m_orderNumber = m_nodeCounter++;
    element->m_position.startOffset = static_cast<int>(start.position);
    element->m_position.startLine = start.line;
    element->m_position.startColumn = start.column;

    // An attribute needs white space before it: in x="1"y="2" the loop stops after x, and the 'y'
    // then fails as kInvalidEndTag. Space before the closing '>' does no harm, as attribute() then
    // answers false without consuming anything.
    if (whitespace()) {
        while (attribute(*element))
            if (!whitespace())
                break;
    }

    int c = get();
    if (c == '/') {
        if (get() != '>')
            fail(ParsingException::kInvalidEmptyTag);
        element->m_position.endOffset = static_cast<int>(m_position);
        element->m_position.endLine = m_line;
        return element;
    }
    if (c != '>')
        fail(ParsingException::kInvalidEndTag);
    content(*element, depth);
    return element;
}

bool Parser::attribute(Element& element)
{
    std::string attributeName;
    if (!name(attributeName))
        return false;
    if (!eq())
        fail(ParsingException::kNoEqualSign);
    element.m_attributes.push_back(Element::Attributes::value_type(new Attribute(&element, attributeName)));
    Attribute& attribute = *element.m_attributes.back();
    attribute.m_orderNumber = m_nodeCounter++;
    if (!attributeValue(attribute))
        fail(ParsingException::kInvalidAttributeValue);
    // This has to wait until the value is complete. Text other than "preserve" sets the flag to
    // false.
    if (attributeName == "xml:space")
        element.m_preserveSpace = attribute.getValue() == "preserve";
    return true;
}

// False means only that the opening quote is missing; later errors throw. References split the
// value into children: a&lt;b becomes the Text "a", the reference and the Text "b". An empty value
// still gets one empty Text child.
bool Parser::attributeValue(Attribute& attribute)
{
    int quote = get();
    if (!isQuote(quote))
        return false;
    Mark from = mark();
    for (;;) {
        skipRun([quote](unsigned char b) { return b == quote || b == '<' || b == '&'; });
        int c = get();
        if (c == quote) {
            attribute.appendText(cut(from, 1));
            return true;
        }
        if (c == 0)
            fail(ParsingException::kUnexpectedEnd);
        if (c == '<')
            fail(ParsingException::kUnexpectedTag);
        if (c == '&') {
            attribute.appendText(cut(from, 1));
            if (!reference(attribute))
                fail(ParsingException::kInvalidReference);
            // The next piece of text starts after the ';', or the reference would be stored a
            // second time as raw text.
            from = mark();
            continue;
        }
        if (!isAllowedCharByte(static_cast<unsigned char>(c)))
            fail(ParsingException::kInvalidCharacter);
    }
}

// Reads up to and including the matching end tag. Throughout, from marks the start of the text not
// yet stored, so it must move on after each reference or markup item.
void Parser::content(Element& element, int depth)
{
    Mark from = mark();
    for (;;) {
        skipRun([](unsigned char b) { return b == '<' || b == '&' || b == ']'; });
        Mark before = mark();
        int c = get();
        if (c == 0)
            fail(ParsingException::kUnexpectedEnd);
        if (c == '&') {
            element.appendText(cut(from, 1));
            if (!reference(element))
                fail(ParsingException::kInvalidReference);
            from = mark();
            continue;
        }
        if (c == ']') {
            // A failed match rewinds to just after the first ']', which stays in the pending text.
            // Overlaps are therefore found: in "]]]>" it is the second ']' that matches.
            if (literal("]>"))
                fail(ParsingException::kCdataEndNotAllowed);
            continue;
        }
        if (c == '<') {
            // The '<' is put back because the methods tried next match their opening delimiter
            // from its first byte.
            reset(before);
            // An empty Text child stands before every markup item.
            element.appendText(cut(from, 0));
            if (endTag(element))
                return;
            // element() comes last because it throws on a bad name instead of answering false. It
            // answers null here only for a "<!" that neither comment() nor cdata() took.
            if (!comment(element) && !cdata(element) && !processingInstruction(element)
                && !this->element(element, depth + 1))
                fail(ParsingException::kInvalidMarkup);
            from = mark();
            continue;
        }
        if (!isAllowedCharByte(static_cast<unsigned char>(c)))
            fail(ParsingException::kInvalidCharacter);
    }
}

bool Parser::endTag(Element& element)
{
    if (!literal("</"))
        return false;
    std::string tag;
    if (!name(tag))
        fail(ParsingException::kInvalidTagName);
    if (tag != element.getName())
        fail(ParsingException::kEndTagMismatch);
    whitespace();
    element.m_position.endOffset = static_cast<int>(m_position);
    element.m_position.endLine = m_line;
    if (get() != '>')
        fail(ParsingException::kInvalidEndTag);
    return true;
}

// The predicate sees the byte first and may read further. When it answers false it must have
// rewound, or the bytes it looked at would miss the check for allowed characters.
template <typename AtEnd>
void Parser::scanToMarkupEnd(AtEnd atEnd)
{
    for (;;) {
        int c = get();
        if (c == 0)
            fail(ParsingException::kUnexpectedEnd);
        if (atEnd(c))
            return;
        if (!isAllowedCharByte(static_cast<unsigned char>(c)))
            fail(ParsingException::kInvalidCharacter);
    }
}

bool Parser::comment(NodeContainer& parent)
{
    if (!literal("<!--"))
        return false;
    Mark from = mark();
    scanToMarkupEnd([this](int c) {
        if (c != '-')
            return false;
        Mark afterDash = mark();
        // Two dashes may appear only as part of the closing delimiter, so "a--b" is refused while
        // "a-b" passes.
        if (get() == '-') {
            if (get() != '>')
                fail(ParsingException::kDoubleHyphenInComment);
            return true;
        }
        reset(afterDash);
        return false;
    });
    parent.addChild(std::make_unique<Comment>(&parent, cut(from, 3)));
    return true;
}

bool Parser::cdata(NodeContainer& parent)
{
    if (!literal("<![CDATA["))
        return false;
    Mark from = mark();
    // With "x]]]>" the first ']' fails to match and is kept, so the text is "x]".
    scanToMarkupEnd([this](int c) { return c == ']' && literal("]>"); });
    parent.addChild(std::make_unique<CData>(&parent, cut(from, 3)));
    return true;
}

bool Parser::processingInstruction(NodeContainer& parent)
{
    if (!literal("<?"))
        return false;
    std::string target;
    if (!name(target))
        fail(ParsingException::kInvalidPiTarget);
    // Setting bit 0x20 turns 'X' into 'x', so the name is refused in any mix of case. An XML
    // declaration preceded by white space also ends here, since parseCarefully() looks for one
    // only at the very start.
    if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l')
        fail(ParsingException::kReservedPiTarget);
    whitespace();
    Mark from = mark();
    scanToMarkupEnd([this](int c) { return c == '?' && literal(">"); });
    parent.addChild(std::make_unique<Pi>(&parent, target, cut(from, 2)));
    return true;
}

// Expects the '&' to have been read already. False means that neither '#' nor a name follows;
// other errors throw.
bool Parser::reference(NodeContainer& parent)
{
    Mark start = mark();
    if (get() == '#') {
        Mark afterHash = mark();
        unsigned long value = 0;
        if (get() == 'x') {
            if (!number(16, value))
                fail(ParsingException::kInvalidHexadecimalNumber);
        } else {
            // The byte just read may be the first decimal digit, so number() must see it again.
            // Only a small 'x' selects hexadecimal; 'X' ends in kInvalidDecimalNumber.
            reset(afterHash);
            if (!number(10, value))
                fail(ParsingException::kInvalidDecimalNumber);
        }
        if (get() != ';')
            fail(ParsingException::kInvalidReference);
        // Both "65" and "x41" arrive here as 65. A number that was clamped to 0x110000 is refused
        // here.
        if (!isAllowedCodePoint(value))
            fail(ParsingException::kInvalidCharacter);
        parent.addChild(std::make_unique<CharRef>(&parent, static_cast<char32_t>(value)));
        return true;
    }
    reset(start);
    std::string entity;
    if (!name(entity))
        return false;
    if (get() != ';')
        fail(ParsingException::kInvalidReference);
    auto ref = std::make_unique<EntityRef>(&parent, entity);
    // '\0' marks a name without a known character; testing it before addChild() keeps such a node
    // out of the tree.
    if (ref->getCharacter() == '\0')
        fail(ParsingException::kUnknownEntityReference);
    parent.addChild(std::move(ref));
    return true;
}

} // namespace AdvXMLParser
