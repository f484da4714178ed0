/*
 * Feeds XML text to the parser and looks at what comes out: the order of child nodes, order
 * numbers, source positions, and the code and position of each failure. Most tests are tables of
 * input and expected result, run through layout(), which flattens a node's children into strings,
 * or failureOf(), which turns a thrown ParsingException into plain numbers. Later tests read
 * fixture files from the test data directory, and the last one covers the helpers that turn a
 * whole text into a number.
 */
#include "base/core/xml/CharRef.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/EntityRef.h"
#include "base/core/xml/NodeContainer.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/ParsingException.h"
#include "base/core/xml/Text.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>

#include <string>
#include <vector>

using namespace AdvXMLParser;

namespace {

std::unique_ptr<Document> parseXMLTestText(const std::string& text)
{
    return Parser().parse(text);
}

// "Text:x" for a text node, the tag for an element, "Ref:amp", "CharRef:A".
std::vector<std::string> layout(const NodeContainer& container)
{
    std::vector<std::string> result;
    // The CharRef test has to come before the one for references: a CharRef is of the reference
    // kind too but has an empty name, so it would come out as "Ref:" instead of "CharRef:A".
    for (const auto& child : container.getChildren()) {
        if (child->isKindOf(XMLNode::TEXT_NODE))
            result.push_back("Text:" + child->getRawValue());
        else if (dynamic_cast<const CharRef*>(child.get()))
            result.push_back("CharRef:" + child->getRawValue());
        else if (child->isKindOf(XMLNode::REFERENCE_NODE))
            result.push_back("Ref:" + child->getName());
        else if (child->isKindOf(XMLNode::COMMENT_NODE))
            result.push_back("Comment:" + child->getRawValue());
        else if (child->isKindOf(XMLNode::CDATA_SECTION_NODE))
            result.push_back("CData:" + child->getRawValue());
        else if (child->isKindOf(XMLNode::PROCESSING_INSTRUCTION_NODE))
            result.push_back("Pi:" + child->getName() + "|" + child->getRawValue());
        else
            result.push_back(child->getName());
    }
    return result;
}

using Layout = std::vector<std::string>;

// All zeros stand for a parse that threw no ParsingException.
struct Failure {
    int code = 0, line = 0, column = 0, offset = 0;
};

Failure failureOf(const std::string& text)
{
    try {
        Parser().parse(text);
    } catch (const ParsingException& e) {
        return {e.getCode(), e.getLine(), e.getColumn(), e.getOffset()};
    }
    return {};
}

} // namespace

TEST(XMLParser, ChildLayoutOfParsedDocuments)
{
    struct Case {
        std::string xml;
        Layout root;
    };
    // Inside an element with separate start and end tags, a text node stands before, between and
    // after the pieces of markup, even when empty. Two references in a row thus give five
    // children: "", lt, "", gt, "". <a/> has no children, whereas <a></a> has one empty text. Line
    // ends are kept as read, so \r\n stays two characters.
    const std::vector<Case> cases = {
        {"<a/>", {}},
        {"<a></a>", {"Text:"}},
        {"<a><b/></a>", {"Text:", "b", "Text:"}},
        {"<a>x &amp; y</a>", {"Text:x ", "Ref:amp", "Text: y"}},
        {"<a>&lt;&gt;</a>", {"Text:", "Ref:lt", "Text:", "Ref:gt", "Text:"}},
        {"<a>&#65;&#x42;</a>", {"Text:", "CharRef:A", "Text:", "CharRef:B", "Text:"}},
        {"<a>\n\t<b>t</b>\n</a>", {"Text:\n\t", "b", "Text:\n"}},
        {"<a>x<!--c--><![CDATA[<&>]]><?p d?>y</a>",
         {"Text:x", "Comment:c", "Text:", "CData:<&>", "Text:", "Pi:p|d", "Text:y"}},
        {"<a>r\r\ns</a>", {"Text:r\r\ns"}},
        {"<a>-- fine --</a>", {"Text:-- fine --"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        auto document = parseXMLTestText(c.xml);
        EXPECT_EQ(layout(document->getRootElement()), c.root);
        EXPECT_EQ(document->getChildren().size(), 1u);
    }
    auto document = parseXMLTestText("<a>x &amp; y</a>");
    EXPECT_EQ(document->getRootElement().getValue(), "x & y");
}

TEST(XMLParser, AttributeValuesBecomeTextAndReferenceChildren)
{
    auto document = parseXMLTestText("<a v='x&apos;y' w=\"\" u=\"a\r\nb\"/>");
    Element& root = document->getRootElement();
    EXPECT_EQ(layout(root.getAttribute("v")), (Layout{"Text:x", "Ref:apos", "Text:y"}));
    EXPECT_EQ(layout(root.getAttribute("w")), (Layout{"Text:"}));
    EXPECT_EQ(root.getAttribute("u").getRawValue(), "a\r\nb");
}

TEST(XMLParser, DocumentLevelMiscAndDeclaration)
{
    // The declaration sets properties of the document and is not a child, and whitespace between
    // top-level nodes is dropped, which leaves four children here.
    auto document = parseXMLTestText("<?xml version='1.0' encoding=\"ISO-8859-1\" standalone='no' ?>\n"
                          "<!--before--><?style x?>\n<root/>\n<!--after-->\n");
    EXPECT_EQ(document->getVersion(), "1.0");
    EXPECT_EQ(document->getEncoding(), "ISO-8859-1");
    EXPECT_FALSE(document->isStandalone());
    EXPECT_EQ(layout(*document), (Layout{"Comment:before", "Pi:style|x", "root", "Comment:after"}));
    EXPECT_EQ(document->getRootElement().getName(), "root");

    auto minimal = parseXMLTestText("<?xml version=\"1.0\"?><r/>");
    EXPECT_EQ(minimal->getEncoding(), "UTF-8");
    EXPECT_TRUE(minimal->isStandalone());
    // Spaces around the equal sign are accepted, and the version is stored as given, not checked
    // against 1.0.
    EXPECT_EQ(parseXMLTestText("<?xml version = \"2\" standalone=\"yes\"?><r/>")->getVersion(), "2");
}

TEST(XMLParser, OrderNumbersFollowReadingOrder)
{
    auto document = parseXMLTestText("<a x=\"1\" y=\"2\"><b z=\"3\"/><c/></a>");
    Element& a = document->getRootElement();
    EXPECT_EQ(document->getOrderNumber(), 0u);
    EXPECT_EQ(a.getOrderNumber(), 1u);
    EXPECT_EQ(a.getAttribute("x").getOrderNumber(), 2u);
    EXPECT_EQ(a.getAttribute("y").getOrderNumber(), 3u);
    EXPECT_EQ(a.getElement("b").getOrderNumber(), 4u);
    EXPECT_EQ(a.getElement("b").getAttribute("z").getOrderNumber(), 5u);
    // An element is numbered before its attributes, and those before its children. Text nodes take
    // no number: an empty one lies between b and c, yet c follows z directly, 5 then 6.
    EXPECT_EQ(a.getElement("c").getOrderNumber(), 6u);
}

TEST(XMLParser, ElementsRecordWhereTheyWereRead)
{
    const std::string text = "<a>\n\t<b/>\n\t<c>x</c >\n</a>";
    auto document = parseXMLTestText(text);
    Element& a = document->getRootElement();
    const SourcePosition& pa = a.getSourcePosition();
    EXPECT_EQ(pa.startOffset, 0);
    EXPECT_EQ(pa.startLine, 1);
    EXPECT_EQ(pa.startColumn, 1);
    // endOffset means two things. For an element with an end tag it is the index of the closing
    // ">", but for an empty tag such as b it is one past it. Code that cuts an element out of the
    // text must add one in the first case only.
    EXPECT_EQ(pa.endOffset, static_cast<int>(text.size()) - 1); // before the closing ">"
    EXPECT_EQ(pa.endLine, 4);

    const SourcePosition& pb = a.getElement("b").getSourcePosition();
    EXPECT_EQ(pb.startOffset, 5);
    EXPECT_EQ(pb.startLine, 2);
    // Columns start at 1 on the first line but at 0 after a line break. The tab is column 0 here
    // and "<" column 1, the same number the root gets at the very start.
    EXPECT_EQ(pb.startColumn, 1);
    EXPECT_EQ(pb.endOffset, 9); // after "/>"
    EXPECT_EQ(pb.endLine, 2);

    const SourcePosition& pc = a.getElement("c").getSourcePosition();
    EXPECT_EQ(text.substr(static_cast<size_t>(pc.startOffset), 3), "<c>");
    EXPECT_EQ(pc.startLine, 3);
    EXPECT_EQ(text[static_cast<size_t>(pc.endOffset)], '>');
}

TEST(XMLParser, ErrorCodesOnSmallInputs)
{
    struct Case {
        std::string xml;
        int code;
    };
    // The first problem met decides the code, which explains some less obvious rows. Without a
    // space after x="1", the y stands where the tag should end, so the code is kInvalidEndTag. A
    // space before <?xml means it is no longer at the start of the text, so it is read as a
    // processing instruction with a reserved target. Character references are checked by value:
    // surrogates such as D800 and anything above 10FFFF are refused, as are control characters
    // such as 1.
    const std::vector<Case> cases = {
        {"<a>", ParsingException::kUnexpectedEnd},
        {"<a x=\"1", ParsingException::kUnexpectedEnd},
        {"<a><!-- open", ParsingException::kUnexpectedEnd},
        {std::string("<a>\x01</a>"), ParsingException::kInvalidCharacter},
        {"<a>&#1;</a>", ParsingException::kInvalidCharacter},
        {"<a>&#0;</a>", ParsingException::kInvalidCharacter},
        {"<a>&#xD800;</a>", ParsingException::kInvalidCharacter},
        {"<a>&#x110000;</a>", ParsingException::kInvalidCharacter},
        {"<a>&#4294967361;</a>", ParsingException::kInvalidCharacter}, // would wrap to 'A' in 32 bits
        {"<a x/>", ParsingException::kNoEqualSign},
        {"<?xml version\"1.0\"?><a/>", ParsingException::kNoEqualSign},
        {"<a x=1/>", ParsingException::kInvalidAttributeValue},
        {"<a x=\"<\"/>", ParsingException::kUnexpectedTag},
        {"<a>& b</a>", ParsingException::kInvalidReference},
        {"<a>&amp b</a>", ParsingException::kInvalidReference},
        {"<a x=\"&;\"/>", ParsingException::kInvalidReference},
        {"<a>&#xZ;</a>", ParsingException::kInvalidHexadecimalNumber},
        {"<a>&#Z;</a>", ParsingException::kInvalidDecimalNumber},
        {"<a>&nbsp;</a>", ParsingException::kUnknownEntityReference},
        {"<1a/>", ParsingException::kInvalidTagName},
        {"<a></>", ParsingException::kInvalidTagName},
        {"<a/ >", ParsingException::kInvalidEmptyTag},
        {"<a></a x>", ParsingException::kInvalidEndTag},
        {"<a x=\"1\"y=\"2\"/>", ParsingException::kInvalidEndTag},
        {"<a></b>", ParsingException::kEndTagMismatch},
        {"<a><!DOCTYPE a></a>", ParsingException::kInvalidMarkup},
        {"<a>]]></a>", ParsingException::kCdataEndNotAllowed},
        {"", ParsingException::kNoRootElement},
        {" \n\t ", ParsingException::kNoRootElement},
        {"<!--only a comment-->", ParsingException::kNoRootElement},
        {"<?xml encoding=\"UTF-8\"?><a/>", ParsingException::kInvalidXmlDeclaration},
        {"<?xml version=\"1.0?><a/>", ParsingException::kInvalidXmlDeclaration},
        {"<?xml version=\"1.0\" ><a/>", ParsingException::kInvalidEndOfXmlDeclaration},
        {"<?xml version=\"1.0\" encoding=UTF-8?><a/>", ParsingException::kInvalidEncodingDeclaration},
        {"<?xml version=\"1.0\" encoding=\"8bit\"?><a/>", ParsingException::kInvalidEncodingName},
        {"<?xml version=\"1.0\" standalone=yes?><a/>", ParsingException::kInvalidStandaloneDeclaration},
        {"<?xml version=\"1.0\" standalone=\"maybe\"?><a/>", ParsingException::kInvalidStandaloneValue},
        {"<a><!-- a -- b --></a>", ParsingException::kDoubleHyphenInComment},
        {"<a><? x?></a>", ParsingException::kInvalidPiTarget},
        {" <?xml version=\"1.0\"?><a/>", ParsingException::kReservedPiTarget},
        {"<a><?XmL data?></a>", ParsingException::kReservedPiTarget},
        {"<a/>x", ParsingException::kDataAfterRoot},
        {"<a/><b/>", ParsingException::kDataAfterRoot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(failureOf(c.xml).code, c.code);
    }
}

TEST(XMLParser, AcceptedEdgeInputs)
{
    // These sit just inside the limits: "]] >" is not the forbidden "]]>", a comment may be empty,
    // and a CDATA section may hold a single "]". The last string needs its explicit length of 13
    // (4 + 1 + 8), because construction from a plain literal would stop at the zero byte. The
    // parser ends its text at that byte; otherwise "trailing" would fail as data after the root.
    const std::vector<std::string> accepted = {
        "<a>]] ></a>", "<a>x]y</a>", "<a><!----></a>", "<a><![CDATA[]]]></a>", "<a><?p?></a>",
        "<a\n x\n =\n '1'\n/>", "<a></a\n>", std::string("<a/>\0trailing", 13),
    };
    for (const auto& xml : accepted) {
        SCOPED_TRACE(xml);
        EXPECT_NO_THROW(parseXMLTestText(xml));
    }
}

TEST(XMLParser, ErrorPositions)
{
    struct Case {
        std::string xml;
        int line, column, offset;
    };
    const std::vector<Case> cases = {
        // The disallowed byte is the fourth character of the first line.
        {std::string("<a>\x01</a>"), 1, 5, 4},
        // ... and the first character of the second line.
        {std::string("<a>\n\x01</a>"), 2, 1, 5},
        {std::string("<a>\r\n\x01</a>"), 2, 1, 6},
        {"<a>\n\n  </b>", 3, 5, 10},
        // At the end of the text the offset lies one past the end.
        {"<a>", 1, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        Failure failure = failureOf(c.xml);
        EXPECT_EQ(failure.line, c.line);
        EXPECT_EQ(failure.column, c.column);
        EXPECT_EQ(failure.offset, c.offset);
    }
}

TEST(XMLParser, ReadsUTF8TextAndNames)
{
    // A \x escape takes in as many hex digits as follow it, so these strings work only because the
    // next letter is not one of a to f. Split the literal when adding text where it is.
    const std::string text = "<Pers\xc3\xb3na n\xc3\xa4me=\"Jos\xc3\xa9\">\xe6\x97\xa5\xe6\x9c\xac \xc3\xa9t\xc3\xa9</Pers\xc3\xb3na>";
    auto document = parseXMLTestText(text);
    Element& root = document->getRootElement();
    EXPECT_EQ(root.getName(), "Pers\xc3\xb3na");
    EXPECT_EQ(root.getAttribute("n\xc3\xa4me").getValue(), "Jos\xc3\xa9");
    EXPECT_EQ(root.getValue(), "\xe6\x97\xa5\xe6\x9c\xac \xc3\xa9t\xc3\xa9");
    EXPECT_EQ(parseXMLTestText("<a>\xc3\xa9</a>")->getRootElement().getValue(), "\xc3\xa9");
}

TEST(XMLParser, CharacterReferencesAbove127BecomeUTF8)
{
    struct Case {
        std::string xml, value;
    };
    // 321 is 0x141, whose low byte alone would be 0x41, the letter A. The last row expects an
    // empty string because an element's value leaves out its attributes; the attribute is checked
    // after the loop.
    const std::vector<Case> cases = {
        {"<a>&#233;</a>", "\xc3\xa9"},
        {"<a>&#321;</a>", "\xc5\x81"}, // not wrapped to 'A'
        {"<a>&#x20AC;</a>", "\xe2\x82\xac"},
        {"<a>&#x1F600;</a>", "\xf0\x9f\x98\x80"},
        {"<a>&#x41;&#9;&#127;</a>", "A\t\x7f"},
        {"<a v=\"&#xe9;\"/>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(parseXMLTestText(c.xml)->getRootElement().getRawValue(), c.value);
    }
    EXPECT_EQ(parseXMLTestText("<a v=\"&#xe9;\"/>")->getRootElement().getAttribute("v").getValue(), "\xc3\xa9");
}

TEST(XMLParser, DeepNestingIsRefusedNotOverflowed)
{
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };
    // kMaxDepth itself is still allowed. The run with 100000 levels shows that the parser gives up
    // at the limit instead of descending until the stack runs out.
    EXPECT_NO_THROW(parseXMLTestText(nested(Parser::kMaxDepth)));
    EXPECT_EQ(failureOf(nested(Parser::kMaxDepth + 1)).code, ParsingException::kNestingTooDeep);
    EXPECT_EQ(failureOf(nested(100000)).code, ParsingException::kNestingTooDeep);
}

TEST(XMLParser, ReadsOnlyTheGivenBytes)
{
    const char text[] = "<a/>garbage";
    // Four bytes cover exactly "<a/>"; one more would be data after the root. Cut to three, the
    // text ends where ">" must follow the slash, which counts as a bad empty tag, not as an
    // unexpected end.
    auto document = Parser().parse(text, 4);
    EXPECT_EQ(document->getRootElement().getName(), "a");
    EXPECT_EQ(failureOf(std::string(text, 3)).code, ParsingException::kInvalidEmptyTag);
}

TEST(XMLParser, MessagesOfTheCodes)
{
    EXPECT_STREQ(ParsingException::getMessage(ParsingException::kNoError), "No error");
    EXPECT_STREQ(ParsingException::getMessage(ParsingException::kUnexpectedTag), "Unexpected tag");
    EXPECT_STREQ(ParsingException::getMessage(ParsingException::kBarExpected), "'|' is expected here");
    EXPECT_STREQ(ParsingException::getMessage(ParsingException::kDataAfterRoot),
                 "Unexpected data after the root element");
    EXPECT_STREQ(ParsingException::getMessage(-1), "Unknown error");
    // This takes kNestingTooDeep to be the last code, so a code added after it with its own
    // message makes this line fail and has to replace it here.
    EXPECT_STREQ(ParsingException::getMessage(ParsingException::kNestingTooDeep + 1), "Unknown error");
    EXPECT_STREQ(ParsingException(ParsingException::kEndTagMismatch, 1, 1, 0).getMessage(),
                 "The end tag has not the same name as the start tag");
}

namespace {

std::string fixture(const std::string& name)
{
    // Binary mode keeps \r\n as stored; text mode on Windows would turn it into \n and upset the
    // line-end test. A file that does not open is reported without stopping, since gtest's fatal
    // checks cannot be used in a function that returns a value, and the caller goes on with an
    // empty string.
    std::ifstream in(std::string(KESTROVA_TEST_DATA_DIR) + "/xml/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(XMLParser, ReadsAHandMadeSceneFile)
{
    auto document = parseXMLTestText(fixture("scene.xml"));
    EXPECT_EQ(layout(*document), (Layout{"Comment: a small scene ", "Scene"}));
    Element& scene = document->getRootElement();
    EXPECT_EQ(scene.getAttribute("releaseVersion").getIntValue(), 18);
    EXPECT_EQ(scene.getAttribute("name").getValue(), "Jos\xc3\xa9 & friends");
    Element& character = scene.getElement("Character");
    EXPECT_DOUBLE_EQ(character.getAttribute("mass").getDoubleValue(), 72.5);
    Element& limit = character.getElement("Joint").getElement("Limit");
    EXPECT_FLOAT_EQ(limit.getAttribute("low").getFloatValue(), -0.5f);
    EXPECT_EQ(limit.getSourcePosition().startLine, 5);
    EXPECT_EQ(character.getElement("Notes").getValue(), "  keep   this  ");
    EXPECT_EQ(character.getElement("Script").getValue(), "if (a < b && c) { go(); }");
    EXPECT_EQ(scene.getElement("Text").getValue(), "caf\xc3\xa9 <menu> \"du jour\" 's'");
    // Text nodes count as well and alternate with markup, so index 3 is the second piece of markup
    // in Scene. at() throws if there are fewer children.
    EXPECT_EQ(layout(scene).at(3), "Pi:editor|cursor=\"3\"");
}

TEST(XMLParser, ReadsAUTF8FileWithCRLFLineEnds)
{
    auto document = parseXMLTestText(fixture("utf8-crlf.xml"));
    Element& root = document->getRootElement();
    EXPECT_EQ(root.getName(), "Personnage");
    EXPECT_EQ(root.getAttribute("nom").getValue(), "\xc3\x89lodie");
    Element& shoulder = root.getElement("\xc3\x89paule");
    EXPECT_EQ(shoulder.getAttribute("bx").getValue(), "3F800000");
    // The \r\n pairs count as one line end each, although both characters stay in the text, as the
    // last check shows.
    EXPECT_EQ(shoulder.getSourcePosition().startLine, 3);
    EXPECT_EQ(root.getElement("Texte").getValue(), "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xe2\x82\xac");
    EXPECT_EQ(layout(root).front(), "Text:\r\n\t");
}

TEST(XMLParser, MalformedFixturesFailWithTheirCodes)
{
    EXPECT_EQ(failureOf(fixture("mismatched-end-tag.xml")).code, ParsingException::kEndTagMismatch);
    EXPECT_EQ(failureOf(fixture("mismatched-end-tag.xml")).line, 3);
    auto duplicates = parseXMLTestText(fixture("duplicate-attributes.xml"));
    EXPECT_EQ(duplicates->getRootElement().getAttributes().size(), 2u);
}

// A bounded setting checks the number it uses: the whole text is one
// number or it is none, whatever a prefix of it would read as.
TEST(XMLNumberText, AWholeTextIsOneNumberOrNone)
{
    struct Case {
        const char* text;
        bool integer;
        long long integerValue;
        bool number;
        double numberValue;
    };
    // Whitespace around the number is fine, but anything else left over refuses the text: "20px"
    // and "2.0 4" are not numbers. "9999999e-6" is no integer although its first seven digits
    // would read as one. "0x10" is accepted as a double, 16, but not as an integer. An integer out
    // of range still succeeds, clamped to LLONG_MAX or LLONG_MIN, so the result flag does not
    // reveal overflow.
    const Case cases[] = {
        {"20", true, 20, true, 20.0},
        {"  -3 \n", true, -3, true, -3.0},
        {"+7", true, 7, true, 7.0},
        {"9999999e-6", false, 0, true, 9.999999},
        {"99999e-4", false, 0, true, 9.9999},
        {"2.5", false, 0, true, 2.5},
        {"20px", false, 0, false, 0},
        {"2.0 4", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"   ", false, 0, false, 0},
        {"-", false, 0, false, 0},
        {"+-5", false, 0, false, 0},
        {"0x10", false, 0, true, 16.0},
        {"99999999999999999999", true, LLONG_MAX, true, 1e20},
        {"-99999999999999999999", true, LLONG_MIN, true, -1e20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        long long integer = 0;
        EXPECT_EQ(c.integer, parseWholeInteger(c.text, integer));
        // The output is looked at only after success; nothing is promised about it when the text
        // is refused.
        if (c.integer) {
            EXPECT_EQ(c.integerValue, integer);
        }
        double number = 0;
        EXPECT_EQ(c.number, parseWholeDouble(c.text, number));
        if (c.number) {
            EXPECT_DOUBLE_EQ(c.numberValue, number);
        }
    }
}
