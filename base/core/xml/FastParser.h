#pragma once

#include "base/core/xml/Document.h"
#include "base/core/xml/DocumentArena.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace AdvXMLParser {

// The quick reader behind Parser: walks a pointer over the document's
// zero-terminated copy of the input with a byte-class table, and builds
// exactly the nodes, order numbers and positions that the careful reader
// would, all in the document's arena; texts refer to the copy. It knows no error
// messages: at the first byte that is not plainly well-formed it gives up and
// returns null, and the careful reader reads the same bytes again to accept
// them or to raise the exact exception.
class FastParser {
public:
    std::unique_ptr<Document> parse(const char* text, size_t length);

private:
    struct GiveUp {};
    [[noreturn]] static void giveUp() { throw GiveUp{}; }

    const char* scanName(const char* p) const;
    // At a CR or LF: counts the line end (a CR LF pair once) and returns the
    // byte after it.
    const char* lineEnd(const char* p);
    const char* skipSpaceCountingLines(const char* p);
    // The loop of skipSpaceCountingLines, kept apart so that its usual
    // answer (no space at all) is given inline.
    const char* skipSpaceRun(const char* p);
    void declaration(Document& document);
    void misc(NodeContainer& parent);
    Element* element(NodeContainer& parent, int depth);
    void attributeValue(Attribute& attribute);
    void content(Element& element, int depth);
    void comment(NodeContainer& parent);
    void cdata(NodeContainer& parent);
    void processingInstruction(NodeContainer& parent);
    void reference(NodeContainer& parent);
    // Moves the children gathered since mark into the container, sized
    // exactly.
    void adopt(NodeContainer& parent, size_t mark);
    // The document's name for those bytes; short names are looked up in a
    // small cache first.
    const std::string* intern(const char* from, const char* to);

    DocumentArena* m_arena = nullptr;
    const char* m_base = nullptr;
    // Names are kept once per document: this one is told by its address.
    const std::string* m_xmlSpace = nullptr;
    const char* m_p = nullptr;
    const char* m_end = nullptr;
    // Every loop that passes a line end counts it, so the line is known
    // wherever a position is taken.
    ptrdiff_t m_lineStart = -1; // offset of the line's first byte, less one on the first line
    int m_line = 1;
    unsigned m_nodeCounter = 0;
    struct CachedName {
        uint64_t head = 0;
        uint64_t tail = 0;
        size_t length = 0;
        const std::string* name = nullptr;
    };
    static constexpr size_t kNameCacheSize = 256;
    static constexpr size_t kNameProbes = 4;
    CachedName m_names[kNameCacheSize];
    // Children of the open containers, innermost last.
    std::vector<XMLNode*> m_pending;
    // Attributes of the start tag being read.
    std::vector<Attribute*> m_attributes;
};

} // namespace AdvXMLParser
