/*
 * Reads the same XML text through two readers and requires equal trees. Each tree is flattened
 * into one string by describe, and the strings are compared, so a difference in nesting, values,
 * order numbers or source positions fails the test. Some tests go through Parser::parse; others
 * call FastParser directly and can therefore also see a null result, which means that it gave up
 * on the text. The careful reader is the measure in each comparison, except in the test that
 * states its line numbers outright.
 */
#include "base/core/xml/Document.h"
#include "base/core/xml/FastParser.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLFormatter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <exception>
#include <memory>
#include <string>
#include <vector>

using namespace AdvXMLParser;

namespace {

// Kinds, names, raw values, order numbers and element positions of a tree.
void describe(const XMLNode& node, std::string& out)
{
    // The parenthesis stays open until the children are written, so a child and a following
    // sibling give different strings.
    out += "(" + node.getName() + "|" + node.getRawValue();
    if (node.isKindOf(XMLNode::ELEMENT_NODE)) {
        const auto& element = static_cast<const Element&>(node);
        const SourcePosition& at = element.getSourcePosition();
        // The leading space keeps neighbouring numbers apart; without it 1 and 12 would read the
        // same as 11 and 2.
        for (int value : {at.startOffset, at.startLine, at.startColumn, at.endOffset, at.endLine})
            out += " " + std::to_string(value);
        if (element.getPreserveSpace())
            out += " preserve";
        for (const auto& attribute : element.getAttributes())
            describe(*attribute, out);
    }
    // The cast to NodeContainer is unchecked, so the kind test must come first. Other nodes end
    // after their name and raw value.
    if (node.isKindOf(XMLNode::ELEMENT_NODE) || node.isKindOf(XMLNode::ATTRIBUTE_NODE)
        || node.isKindOf(XMLNode::DOCUMENT_NODE)) {
        const auto& container = static_cast<const NodeContainer&>(node);
        out += " #" + std::to_string(container.getOrderNumber());
        for (const auto& child : container.getChildren())
            describe(*child, out);
    }
    out += ")";
}

std::string describe(const Document& document)
{
    std::string out = document.getVersion() + " " + document.getEncoding() + (document.isStandalone() ? " yes" : " no");
    describe(document, out);
    return out;
}

} // namespace

TEST(XMLQuickScanner, ReadsWhatTheCarefulReaderReads)
{
    const std::vector<std::string> documents = {
        "<a/>",
        "<?xml version=\"1.0\" encoding='ISO-8859-1' standalone=\"no\"?>\n<!-- c -->\n<?p data?>\n<a/>\n<!--x-->",
        "<a>\n\t<b x=\"1\" y = '2'/>\n\t<c>x &amp; y &#65;&#x42;&#x1F600;</c >\n</a>",
        "<a>\r\n\t<b/>\r\n\t<c\r\n d='&lt;&gt;&quot;&apos;'>t</c>\r</a>",
        "<a xml:space=' preserve '>  x  <![CDATA[ <b> ]]]><?pi ?-?><!--- - --></a>",
        "<a>]] ></a>",
        "<r\xc3\xa9 n\xc3\xa9='caf\xc3\xa9'>\xe6\x97\xa5</r\xc3\xa9>",
        "<a b='\"' c=\"'\">&amp;</a>",
    };
    for (const auto& text : documents) {
        SCOPED_TRACE(text);
        auto quick = Parser().parse(text);
        auto careful = Parser().parseCarefully(text.data(), text.size());
        EXPECT_EQ(describe(*quick), describe(*careful));
    }
}

TEST(XMLQuickScanner, CountsLoneCRAndCRLFAsOneLineEnd)
{
    const std::string text = "<a>\r\n<b/>\r<c/>\n\r\n<d/></a>";
    auto document = Parser().parse(text);
    Element& a = document->getRootElement();
    EXPECT_EQ(a.getElement("b").getSourcePosition().startLine, 2);
    EXPECT_EQ(a.getElement("b").getSourcePosition().startColumn, 0);
    EXPECT_EQ(a.getElement("c").getSourcePosition().startLine, 3);
    EXPECT_EQ(a.getElement("d").getSourcePosition().startLine, 5);
    EXPECT_EQ(a.getSourcePosition().endLine, 5);
}

TEST(XMLQuickScanner, CountsLineEndsWhereverTheyStand)
{
    // "~" stands for the line end; each place is read by the quick scanner
    // itself (it must not give up) and must give the careful reader's tree,
    // positions included.
    const std::vector<std::string> places = {
        "<?xml~version='1.0'~encoding='UTF-8'~standalone='yes'~?>~<a/>",
        "~<!--~c~-->~<?p~d~?>~<a~/>~<!--~-->~",
        "<a~x~=~'1'~y='~2~'~>~t~<b~/>~</a~>",
        "<a x='1&amp;~&#65;~'>~&lt;~<![CDATA[~]]>~</a>",
        "<a>x~~y<b~>~~</b>~</a>",
        "<a x='~'~>~</a>",
    };
    // LF followed by CR is two line ends, not one. Where two tildes stand together it becomes LF,
    // CRLF, CR, which is three.
    for (const char* lineEnd : {"\n", "\r", "\r\n", "\n\r"}) {
        // The loop takes a copy because the text is edited, and the places must keep their tildes
        // for the next line end.
        for (std::string text : places) {
            // The search starts again from the front each time and ends because no replacement
            // contains a tilde.
            for (size_t at; (at = text.find('~')) != std::string::npos;)
                text.replace(at, 1, lineEnd);
            SCOPED_TRACE(testing::PrintToString(text));
            auto quick = FastParser().parse(text.data(), text.size());
            ASSERT_NE(quick, nullptr);
            auto careful = Parser().parseCarefully(text.data(), text.size());
            EXPECT_EQ(describe(*quick), describe(*careful));
        }
    }
}

TEST(XMLQuickScanner, EndsNamesWhereTheCarefulReaderDoes)
{
    // Every ASCII byte after the first letter of an element and an attribute
    // name, at each place of a sixteen-byte block.
    for (int byte = 1; byte < 128; ++byte) {
        // Counted from the start of the name, the tested byte lands at index 1, 15 or 16: inside a
        // block, on its last byte, or on the first byte of the next.
        for (const std::string& prefix : {std::string("a"), std::string(15, 'a'), std::string(16, 'a')}) {
            const std::string name = prefix + static_cast<char>(byte) + "b";
            for (const std::string& text : {"<" + name + "/>", "<r " + name + "='1'/>"}) {
                SCOPED_TRACE(testing::PrintToString(text));
                auto quick = FastParser().parse(text.data(), text.size());
                std::unique_ptr<Document> careful;
                try {
                    careful = Parser().parseCarefully(text.data(), text.size());
                } catch (const std::exception&) {
                }
                // If the careful reader throws, the quick one must return null. If it succeeds,
                // the quick one may still give up, but a tree that it does return must match.
                if (!careful) {
                    EXPECT_EQ(quick, nullptr);
                } else if (quick) {
                    EXPECT_EQ(describe(*quick), describe(*careful));
                }
                // For these bytes, which may continue a name, giving up is not accepted either.
                if (std::isalnum(byte) || byte == '_' || byte == ':' || byte == '.' || byte == '-') {
                    EXPECT_NE(quick, nullptr);
                }
            }
        }
    }
}
