/*
 * Parses a whole XML text in one forward pass over the arena's zero-terminated copy, making the
 * nodes in that arena. parse() resets the state, then reads the declaration, the root element and
 * whatever surrounds it; element() and content() call each other for nested elements. Finished
 * children wait on the shared stack m_pending until adopt() hands those above a mark to their
 * parent. Methods pass the position on in m_p but scan with a local pointer, so m_p must be stored
 * before each call that reads it. Input that is not accepted raises GiveUp, which parse() turns
 * into null.
 */
#include "base/core/xml/FastParser.h"

#include "base/core/util/StringUtils.h"
#include "base/core/xml/CData.h"
#include "base/core/xml/CharRef.h"
#include "base/core/xml/Comment.h"
#include "base/core/xml/EntityRef.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/Pi.h"
#include "base/core/xml/Text.h"
#include "base/core/xml/XMLCharacters.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <utility>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace AdvXMLParser {

namespace {

// Each class is one bit, so a single table lookup can test several at once, as in TEXT_STOP |
// LINE_END.
enum : unsigned char {
    NAME_START = 1,
    NAME = 2,
    SPACE = 4,
    // Ends a run of character data: markup, references, "]" (of a "]]>"),
    // and every control byte, the terminator included.
    TEXT_STOP = 8,
    // Ends a run of an attribute value, besides the quotes.
    VALUE_STOP = 16,
    // Ends a run of comment, CDATA or instruction text.
    MARKUP_STOP = 32,
    DIGIT = 64,
    // CR and LF, which the scanning loops stop at to count lines.
    LINE_END = 128,
};

constexpr std::array<unsigned char, 256> makeClasses()
{
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        unsigned char bits = 0;
        if (isNameStartByte(static_cast<unsigned char>(c)))
            bits |= NAME_START | NAME;
        if (isNameByte(static_cast<unsigned char>(c)))
            bits |= NAME;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            bits |= SPACE;
        // Byte 0 counts as a control byte, which is how the scans stop at the terminator without
        // comparing against an end pointer.
        const bool control = c < 32 && c != '\t' && c != '\n' && c != '\r';
        if (control || c == '<' || c == '&' || c == ']')
            bits |= TEXT_STOP;
        if (control || c == '<' || c == '&' || c == '"' || c == '\'')
            bits |= VALUE_STOP;
        if (control || c == '-' || c == ']' || c == '?')
            bits |= MARKUP_STOP;
        if (c >= '0' && c <= '9')
            bits |= DIGIT;
        if (c == '\n' || c == '\r')
            bits |= LINE_END;
        table[static_cast<size_t>(c)] = bits;
    }
    return table;
}

constexpr std::array<unsigned char, 256> kClasses = makeClasses();

inline bool is(char c, unsigned char bits)
{
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would otherwise give a
    // negative index.
    return (kClasses[static_cast<unsigned char>(c)] & bits) != 0;
}

// Compares with the literal byte by byte, so that the terminator stops it.
inline bool startsWith(const char* p, const char* literal)
{
    for (; *literal; ++p, ++literal)
        if (*p != *literal)
            return false;
    return true;
}

inline bool sameBytes(const char* a, const char* b, size_t length)
{
    // Has no terminator check of its own, so the caller must know that both ranges hold length
    // bytes.
    for (size_t i = 0; i < length; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

#ifdef __SSE2__
// The first of sixteen bytes that is one of the four or a control byte other
// than tab, as a bit mask.
inline int stopMask(const char* p, char a, char b, char c, char d)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // The unsigned minimum with 0x1F equals the byte itself just for values up to 0x1F: 0x0A stays
    // 0x0A and matches, while 'A' becomes 0x1F and does not. Tab is taken out again; LF and CR
    // stay in, so that the callers can count lines.
    const __m128i control = _mm_andnot_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')),
                                             _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes));
    const __m128i listed = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(a)), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(b))),
                                        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(d))));
    return _mm_movemask_epi8(_mm_or_si128(control, listed));
}
#endif

// Names, runs of character data and attribute values are searched sixteen
// bytes at a time: each ends before the terminator, and the copy is padded
// after it.
static_assert(DocumentArena::kTextPadding >= 15, "a load of sixteen bytes at the terminator stays in the copy");
inline const char* findTextStop(const char* p)
{
#ifdef __SSE2__
    // Bit i of the mask stands for p[i], so the lowest set bit is the first stop: a mask of 8
    // returns p + 3. '<' is passed twice because three bytes are enough here. The terminator is a
    // control byte and ends the loop at the latest.
    for (;; p += 16)
        if (const int mask = stopMask(p, '<', '&', ']', '<'))
            return p + __builtin_ctz(static_cast<unsigned>(mask));
#else
    // LINE_END is added to match the vector version, whose control test also stops at CR and LF.
    while (!is(*p, TEXT_STOP | LINE_END))
        ++p;
    return p;
#endif
}

inline const char* findValueStop(const char* p)
{
#ifdef __SSE2__
    // Stops at both kinds of quote; the caller knows which one closes the value.
    for (;; p += 16)
        if (const int mask = stopMask(p, '<', '&', '"', '\''))
            return p + __builtin_ctz(static_cast<unsigned>(mask));
#else
    while (!is(*p, VALUE_STOP | LINE_END))
        ++p;
    return p;
#endif
}

// The first byte at or after p that cannot continue a name.
inline const char* findNameEnd(const char* p)
{
#ifdef __SSE2__
    for (;; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // An unsigned "less than or equal", which SSE2 lacks for bytes: the smaller of offset and
        // limit is the offset itself.
        const auto atMost = [](__m128i offsets, char limit) {
            return _mm_cmpeq_epi8(_mm_min_epu8(offsets, _mm_set1_epi8(limit)), offsets);
        };
        // Letters of either case, digits, "_", ":", ".", "-" and the bytes of
        // UTF-8 sequences.
        const __m128i letter = atMost(_mm_sub_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8('a')), 'z' - 'a');
        const __m128i digit = atMost(_mm_sub_epi8(bytes, _mm_set1_epi8('0')), 9);
        const __m128i punctuation = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(':'))),
                                                 _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-'))));
        // As signed numbers the bytes from 0x80 up are negative, so one comparison finds them.
        const __m128i high = _mm_cmplt_epi8(bytes, _mm_setzero_si128());
        const int name = _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), _mm_or_si128(punctuation, high)));
        // A clear bit marks a byte outside the name, so the mask is inverted before its lowest set
        // bit is taken. With all sixteen bits set the name runs on into the next block.
        if (name != 0xFFFF)
            return p + __builtin_ctz(static_cast<unsigned>(~name));
    }
#else
    while (is(*p, NAME))
        ++p;
    return p;
#endif
}

inline const char* skipSpace(const char* p)
{
    // Does not count lines, so it suits declaration(), which counts them in a separate pass at its
    // end.
    while (is(*p, SPACE))
        ++p;
    return p;
}

} // namespace

std::unique_ptr<Document> FastParser::parse(const char* text, size_t length)
{
    if (!text || length == 0)
        return nullptr;
    auto document = std::make_unique<Document>();
    // The document owns the arena, so nodes and names live as long as the document; the parser's
    // m_arena is a plain pointer to it.
    document->m_arena = std::make_unique<DocumentArena>(text, length);
    m_arena = document->m_arena.get();
    m_base = m_arena->text();
    // Interned up front so that element() can recognise the attribute by comparing addresses.
    m_xmlSpace = m_arena->intern("xml:space");
    // Cached entries point to names in the arena of an earlier parse and must not be found in this
    // one.
    for (CachedName& cached : m_names)
        cached = CachedName{};
    m_p = m_base;
    m_end = m_p + length;
    m_lineStart = -1;
    m_line = 1;
    m_nodeCounter = 0;
    m_pending.clear();
    m_attributes.clear();
    try {
        // Numbers go to the document, then to elements and attributes in the order in which they
        // are met.
        document->m_orderNumber = m_nodeCounter++;
        if (startsWith(m_p, "<?xml"))
            declaration(*document);
        misc(*document);
        if (*m_p != '<')
            giveUp();
        Element* root = element(*document, 1);
        if (!root)
            giveUp();
        document->m_root = root;
        misc(*document);
        // A zero byte within the input halts the scans just as the terminator does; comparing with
        // the real end tells the two apart.
        if (m_p != m_end)
            giveUp();
        // Takes all that is left on the stack: the root and the comments and instructions around
        // it.
        adopt(*document, 0);
        return document;
    } catch (const GiveUp&) {
        // The nodes made so far die with the arena.
        m_pending.clear();
        m_attributes.clear();
        m_arena = nullptr;
        return nullptr;
    }
}

const std::string* FastParser::intern(const char* from, const char* to)
{
    const size_t length = static_cast<size_t>(to - from);
    // Names of up to 16 bytes go through a small cache keyed by their bytes, which saves the
    // arena's hashing and comparing for repeated names; longer ones go straight to the arena.
    if (length > 16)
        return m_arena->intern(std::string_view(from, length));
    // The input's copy is padded, so sixteen bytes can always be loaded.
    uint64_t head;
    uint64_t tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + 8, 8);
    // Clears the loaded bytes that follow the name, so that a name has the same key wherever it
    // stands. On a little-endian machine length 2 keeps 0xFFFF of head, and length 10 keeps 0xFFFF
    // of tail. Lengths 8 and 16 keep a full word unmasked, since a shift by 64 bits is undefined.
    if (length < 8) {
        head &= (uint64_t(1) << (8 * length)) - 1;
        tail = 0;
    } else if (length < 16) {
        tail &= (uint64_t(1) << (8 * (length - 8))) - 1;
    }
    // A few neighbouring slots are tried, so that two names of one hash do
    // not push each other out at every use.
    const size_t first = ((head ^ tail * 31 ^ length) * 0x9E3779B97F4A7C15ull) >> 56;
    for (size_t i = 0; i < kNameProbes; ++i) {
        CachedName& cached = m_names[(first + i) % kNameCacheSize];
        // Slots are filled in probe order and not emptied during a parse, so a free slot proves
        // that the name is not cached further on.
        if (!cached.name)
            return (cached = CachedName{head, tail, length, m_arena->intern(std::string_view(from, length))}).name;
        if (cached.head == head && cached.tail == tail && cached.length == length)
            return cached.name;
    }
    // All probed slots hold other names, so the first is overwritten. The displaced name stays in
    // the arena, which returns the same pointer when it is asked again.
    CachedName& cached = m_names[first];
    cached = CachedName{head, tail, length, m_arena->intern(std::string_view(from, length))};
    return cached.name;
}

const char* FastParser::scanName(const char* p) const
{
    // The first byte has its own, narrower class. This test also keeps a name from being empty.
    if (!is(*p, NAME_START))
        giveUp();
    return findNameEnd(p + 1);
}

const char* FastParser::lineEnd(const char* p)
{
    // A CR LF pair is one line end, like a lone CR.
    if (*p == '\r' && p[1] == '\n')
        ++p;
    // p is now on the last byte of the line end, so a CR LF pair counts once and the new line
    // starts behind both bytes.
    ++m_line;
    m_lineStart = (p + 1) - m_base;
    return p + 1;
}

const char* FastParser::skipSpaceCountingLines(const char* p)
{
    // Mostly there is no space to skip.
    return is(*p, SPACE) ? skipSpaceRun(p) : p;
}

const char* FastParser::skipSpaceRun(const char* p)
{
    for (;;) {
        const unsigned char bits = kClasses[static_cast<unsigned char>(*p)];
        if (!(bits & SPACE))
            return p;
        // Line ends are spaces too, but they must go through lineEnd() to keep the line number
        // right.
        p = (bits & LINE_END) ? lineEnd(p) : p + 1;
    }
}

void FastParser::adopt(NodeContainer& parent, size_t mark)
{
    using Handle = NodeContainer::Children::value_type;
    // Nested elements have already taken their own children, so what lies above the mark are the
    // direct children of parent, in document order. With mark 3 and five pending nodes, two are
    // adopted.
    const size_t count = m_pending.size() - mark;
    if (count == 0)
        return;
    auto* items = static_cast<Handle*>(m_arena->allocate(count * sizeof(Handle), alignof(Handle)));
    // The memory is raw, so each handle is constructed in place; the array belongs to the arena
    // and the parent merely borrows it.
    for (size_t i = 0; i < count; ++i)
        new (items + i) Handle(m_pending[mark + i]);
    parent.m_children.borrow(items, static_cast<uint32_t>(count));
    // Cutting back to the mark leaves the nodes of the enclosing levels in place for their own
    // adopt().
    m_pending.resize(mark);
}

void FastParser::declaration(Document& document)
{
    // Steps over the five characters of "<?xml", which parse() has matched.
    const char* p = m_p + 5;
    if (!is(*p, SPACE))
        giveUp();
    p = skipSpace(p);
    // Moves p past the equals sign and the opening quote, and returns that quote so that the value
    // can be required to end with the same one.
    auto equalsAndQuote = [&p]() {
        p = skipSpace(p);
        if (*p != '=')
            giveUp();
        p = skipSpace(p + 1);
        if (*p != '"' && *p != '\'')
            giveUp();
        return *p++;
    };
    if (!startsWith(p, "version"))
        giveUp();
    p += 7;
    char quote = equalsAndQuote();
    const char* from = p;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || is(*p, DIGIT) || *p == '_' || *p == '.'
           || *p == ':' || *p == '-')
        ++p;
    // Refuses an empty version and one cut short by a character outside the allowed set.
    if (p == from || *p != quote)
        giveUp();
    document.m_version.assign(from, p);
    ++p;

    const char* optional = skipSpace(p);
    // Without a space before it the word is not taken as an attribute; p then stays behind the
    // version, and the test for "?>" fails. The order is fixed: encoding must come before
    // standalone.
    if (optional != p && startsWith(optional, "encoding")) {
        p = optional + 8;
        quote = equalsAndQuote();
        from = p;
        if (!((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')))
            giveUp();
        while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || is(*p, DIGIT) || *p == '_' || *p == '.'
               || *p == '-')
            ++p;
        if (*p != quote)
            giveUp();
        document.m_encoding.assign(from, p);
        ++p;
    }

    optional = skipSpace(p);
    if (optional != p && startsWith(optional, "standalone")) {
        p = optional + 10;
        quote = equalsAndQuote();
        // Matches just the beginning; the quote test that follows is what rejects a longer word
        // such as "yesterday".
        if (startsWith(p, "yes")) {
            document.m_standalone = true;
            p += 3;
        } else if (startsWith(p, "no")) {
            document.m_standalone = false;
            p += 2;
        } else {
            giveUp();
        }
        if (*p != quote)
            giveUp();
        ++p;
    }

    p = skipSpace(p);
    if (!startsWith(p, "?>"))
        giveUp();
    // Some spaces above were looked at twice; the lines are counted once here.
    const char* end = p + 2;
    for (const char* q = m_p; q < end;)
        q = is(*q, LINE_END) ? lineEnd(q) : q + 1;
    m_p = end;
}

void FastParser::misc(NodeContainer& parent)
{
    // Stops without an error at the first thing that is neither space, instruction nor comment.
    // The caller decides whether that is the root element, the end or a reason to give up.
    for (;;) {
        m_p = skipSpaceCountingLines(m_p);
        if (m_p[0] != '<')
            return;
        if (m_p[1] == '?')
            processingInstruction(parent);
        else if (startsWith(m_p + 1, "!--"))
            comment(parent);
        else
            return;
    }
}

Element* FastParser::element(NodeContainer& parent, int depth)
{
    // At "<" followed by neither "/", "!" nor "?".
    const char* start = m_p;
    const char* nameEnd = scanName(start + 1);
    // Each level of nesting uses a call of element() and one of content(), so the limit bounds the
    // use of the call stack. The root has depth 1.
    if (depth > Parser::kMaxDepth)
        giveUp();
    Element* element = m_arena->make<Element>(&parent, intern(start + 1, nameEnd), XMLNode::InArena{});
    // Pushed before its content is read, so it lies below the mark that content() takes and stays
    // there for the parent.
    m_pending.push_back(element);
    element->m_orderNumber = m_nodeCounter++;
    element->m_position.startOffset = static_cast<int>(start - m_base);
    element->m_position.startLine = m_line;
    element->m_position.startColumn = static_cast<int>((start - m_base) - m_lineStart);

    const char* p = nameEnd;
    if (is(*p, SPACE)) {
        p = skipSpaceCountingLines(p);
        while (is(*p, NAME_START)) {
            const char* attributeEnd = scanName(p);
            Attribute* attribute = m_arena->make<Attribute>(element, intern(p, attributeEnd), XMLNode::InArena{});
            attribute->m_orderNumber = m_nodeCounter++;
            p = skipSpaceCountingLines(attributeEnd);
            if (*p != '=')
                giveUp();
            // attributeValue() starts at m_p and leaves it behind the closing quote.
            m_p = skipSpaceCountingLines(p + 1);
            attributeValue(*attribute);
            p = m_p;
            // Compares addresses, not text, which works because both names come from the same
            // arena's intern(). Any value other than "preserve" leaves the flag off.
            if (&attribute->getName() == m_xmlSpace)
                element->m_preserveSpace = attribute->getValue() == "preserve";
            m_attributes.push_back(attribute);
            // Attributes must be separated by space; without it the loop ends and just "/>" or ">"
            // is accepted next.
            if (!is(*p, SPACE))
                break;
            p = skipSpaceCountingLines(p);
        }
        if (!m_attributes.empty()) {
            using Handle = Element::Attributes::value_type;
            const size_t count = m_attributes.size();
            auto* items = static_cast<Handle*>(m_arena->allocate(count * sizeof(Handle), alignof(Handle)));
            for (size_t i = 0; i < count; ++i)
                new (items + i) Handle(m_attributes[i]);
            element->m_attributes.borrow(items, static_cast<uint32_t>(count));
            // m_attributes is shared by all elements, so it must be empty before content() reads a
            // child that has attributes of its own.
            m_attributes.clear();
        }
    }

    // An element closed here gets no children, whereas a start tag directly followed by its end
    // tag gets one empty Text from content().
    if (*p == '/') {
        if (p[1] != '>')
            giveUp();
        m_p = p + 2;
        element->m_position.endOffset = static_cast<int>(m_p - m_base);
        element->m_position.endLine = m_line;
        return element;
    }
    if (*p != '>')
        giveUp();
    m_p = p + 1;
    content(*element, depth);
    return element;
}

void FastParser::attributeValue(Attribute& attribute)
{
    const char quote = *m_p;
    if (quote != '"' && quote != '\'')
        giveUp();
    const char* p = m_p + 1;
    const char* from = p;
    p = findValueStop(p);
    // A line end, a reference or the other kind of quote stops the search first and leads to the
    // general loop below.
    if (*p == quote) {
        // Most values are one run of text: its one child is given its place
        // at once.
        Text* text = m_arena->make<Text>(&attribute, std::string_view(from, static_cast<size_t>(p - from)), XMLNode::InArena{});
        using Handle = NodeContainer::Children::value_type;
        attribute.m_children.borrow(new (m_arena->allocate(sizeof(Handle), alignof(Handle))) Handle(text), 1);
        m_p = p + 1;
        return;
    }
    // The pieces of the value go on the same stack as element content, above this mark, until
    // adopt() collects them.
    const size_t mark = m_pending.size();
    for (;;) {
        if (*p == quote) {
            m_pending.push_back(m_arena->make<Text>(&attribute, std::string_view(from, static_cast<size_t>(p - from)), XMLNode::InArena{}));
            m_p = p + 1;
            break;
        }
        // The text before a reference becomes a child even when it is empty. A value of "a", an
        // ampersand reference and "b" gives Text, EntityRef, Text.
        if (*p == '&') {
            m_pending.push_back(m_arena->make<Text>(&attribute, std::string_view(from, static_cast<size_t>(p - from)), XMLNode::InArena{}));
            m_p = p + 1;
            reference(attribute);
            p = from = m_p;
        } else if (*p == '"' || *p == '\'') {
            ++p; // the other quote
        } else if (is(*p, LINE_END)) {
            // Line ends are counted but stay part of the value, since from does not move.
            p = lineEnd(p);
        } else {
            giveUp(); // "<", a control byte or the end
        }
        p = findValueStop(p);
    }
    adopt(attribute, mark);
}

void FastParser::content(Element& element, int depth)
{
    // The element itself and its earlier siblings lie below this mark; its own children are pushed
    // above it.
    const size_t mark = m_pending.size();
    const char* p = m_p;
    const char* from = p;
    for (;;) {
        p = findTextStop(p);
        switch (*p) {
        case '\n':
        case '\r':
            // from stays where it is, so one Text spans several lines.
            p = lineEnd(p);
            break;
        case '<':
            // An empty Text child stands before every markup item.
            m_pending.push_back(m_arena->make<Text>(&element, std::string_view(from, static_cast<size_t>(p - from)), XMLNode::InArena{}));
            m_p = p;
            switch (p[1]) {
            case '/': {
                const char* nameEnd = scanName(p + 2);
                const std::string& name = element.getName();
                // The lengths are compared first, so that "ab" cannot close "a" and sameBytes()
                // stays within both names.
                if (static_cast<size_t>(nameEnd - (p + 2)) != name.size()
                    || !sameBytes(p + 2, name.data(), name.size()))
                    giveUp();
                p = skipSpaceCountingLines(nameEnd);
                if (*p != '>')
                    giveUp();
                element.m_position.endOffset = static_cast<int>(p - m_base);
                element.m_position.endLine = m_line;
                m_p = p + 1;
                adopt(element, mark);
                return;
            }
            case '!':
                if (startsWith(p + 2, "--"))
                    comment(element);
                else if (startsWith(p + 2, "[CDATA["))
                    cdata(element);
                else
                    giveUp();
                break;
            case '?':
                processingInstruction(element);
                break;
            default:
                // The parameter hides the method of the same name, hence the explicit this.
                this->element(element, depth + 1);
                break;
            }
            // Each of the calls above leaves m_p behind the item it read, and the next run of text
            // starts there.
            p = from = m_p;
            break;
        case '&':
            m_pending.push_back(m_arena->make<Text>(&element, std::string_view(from, static_cast<size_t>(p - from)), XMLNode::InArena{}));
            m_p = p + 1;
            reference(element);
            p = from = m_p;
            break;
        case ']':
            // XML forbids "]]>" in character data, but a lone "]" is text, as in "a]b". The
            // terminator and the padding make it possible to look two bytes ahead.
            if (p[1] == ']' && p[2] == '>')
                giveUp();
            ++p;
            break;
        default:
            giveUp(); // a control byte or the end
        }
    }
}

void FastParser::comment(NodeContainer& parent)
{
    // At "<!--".
    const char* p = m_p + 4;
    const char* from = p;
    for (;;) {
        // MARKUP_STOP serves comments, CDATA sections and instructions alike, so each of these
        // loops steps over the stops that mean nothing to it.
        while (!is(*p, MARKUP_STOP | LINE_END))
            ++p;
        if (*p == '-') {
            if (p[1] == '-') {
                // Two hyphens must be followed by ">". Text ending in a hyphen is therefore
                // refused, which matches what Comment::write() accepts.
                if (p[2] != '>')
                    giveUp();
                m_pending.push_back(m_arena->make<Comment>(&parent, std::string_view(from, static_cast<size_t>(p - from)), XMLNode::InArena{}));
                m_p = p + 3;
                return;
            }
            ++p;
        } else if (*p == ']' || *p == '?') {
            ++p;
        } else if (is(*p, LINE_END)) {
            p = lineEnd(p);
        } else {
            giveUp();
        }
    }
}

void FastParser::cdata(NodeContainer& parent)
{
    // At "<![CDATA[".
    const char* p = m_p + 9;
    const char* from = p;
    for (;;) {
        while (!is(*p, MARKUP_STOP | LINE_END))
            ++p;
        if (*p == ']') {
            if (p[1] == ']' && p[2] == '>') {
                m_pending.push_back(m_arena->make<CData>(&parent, std::string_view(from, static_cast<size_t>(p - from)), XMLNode::InArena{}));
                m_p = p + 3;
                return;
            }
            // Advances by one byte so that an overlapping end is found: in "]]]>" the first
            // bracket is text and the other two belong to the end.
            ++p;
        } else if (*p == '-' || *p == '?') {
            ++p;
        } else if (is(*p, LINE_END)) {
            p = lineEnd(p);
        } else {
            giveUp();
        }
    }
}

void FastParser::processingInstruction(NodeContainer& parent)
{
    // At "<?".
    const char* targetStart = m_p + 2;
    const char* p = scanName(targetStart);
    // Bit 0x20 folds the case, so "XML" is caught like "xml": the target is reserved, and a
    // declaration is read in declaration() alone. The length test lets longer targets such as
    // "xml-stylesheet" through.
    if (p - targetStart == 3 && (targetStart[0] | 0x20) == 'x' && (targetStart[1] | 0x20) == 'm'
        && (targetStart[2] | 0x20) == 'l')
        giveUp();
    const char* targetEnd = p;
    // The space between target and text is dropped, so the text starts at its first other
    // character.
    p = skipSpaceCountingLines(p);
    const char* from = p;
    for (;;) {
        while (!is(*p, MARKUP_STOP | LINE_END))
            ++p;
        if (*p == '?') {
            if (p[1] == '>') {
                m_pending.push_back(m_arena->make<Pi>(&parent, intern(targetStart, targetEnd),
                                                      std::string_view(from, static_cast<size_t>(p - from)),
                                                      XMLNode::InArena{}));
                m_p = p + 2;
                return;
            }
            // A "?" without ">" after it is part of the text.
            ++p;
        } else if (*p == '-' || *p == ']') {
            ++p;
        } else if (is(*p, LINE_END)) {
            p = lineEnd(p);
        } else {
            giveUp();
        }
    }
}

void FastParser::reference(NodeContainer& parent)
{
    // After "&".
    const char* p = m_p;
    if (*p == '#') {
        // Values beyond the last code point stop growing, so that a long
        // number cannot wrap around into a valid character.
        const unsigned long ceiling = 0x110000;
        unsigned long value = 0;
        const char* digits;
        if (p[1] == 'x') {
            p += 2;
            digits = p;
            // For "x41" the value goes from 4 to 4 * 16 + 1 = 65, the letter A. The ceiling is one
            // above the last code point, so a number cut off there is still refused below.
            for (int digit; (digit = hexDigitValue(*p)) >= 0; ++p)
                value = std::min(ceiling, value * 16 + static_cast<unsigned long>(digit));
        } else {
            p += 1;
            digits = p;
            for (; is(*p, DIGIT); ++p)
                value = std::min(ceiling, value * 10 + static_cast<unsigned long>(*p - '0'));
        }
        // p equals digits when no digit was read, as in a reference with nothing between "#" and
        // ";".
        if (p == digits || *p != ';' || !isAllowedCodePoint(value))
            giveUp();
        m_pending.push_back(m_arena->make<CharRef>(&parent, static_cast<char32_t>(value), XMLNode::InArena{}));
        m_p = p + 1;
        return;
    }
    const char* nameEnd = scanName(p);
    if (*nameEnd != ';')
        giveUp();
    char character = '\0';
    // The length is settled first, so comparing the beginning is enough to match the whole name.
    switch (nameEnd - p) {
    case 2:
        if (p[1] == 't' && (p[0] == 'l' || p[0] == 'g'))
            character = p[0] == 'l' ? '<' : '>';
        break;
    case 3:
        if (p[0] == 'a' && p[1] == 'm' && p[2] == 'p')
            character = '&';
        break;
    case 4:
        if (startsWith(p, "apos"))
            character = '\'';
        else if (startsWith(p, "quot"))
            character = '"';
        break;
    default:
        break;
    }
    // Other entity names end the parse, so the EntityRef made below gets one of the five
    // predefined characters, as its constructor needs.
    if (character == '\0')
        giveUp();
    m_pending.push_back(m_arena->make<EntityRef>(&parent, character, XMLNode::InArena{}));
    m_p = nameEnd + 1;
}

} // namespace AdvXMLParser
