/*
 * Checks the conversion of one XML file into another, the loader that holds a document in memory,
 * and the attribute helpers when no name table is current. The converter walks the source tree and
 * builds a target tree, calling virtual hooks that can rename, drop or extend what is copied. A
 * derived class logs those calls, since their order is part of what subclasses rely on. The
 * expected texts are compared in full in several places, so a change of indentation or trimming
 * shows up here.
 */
#include "base/core/persist/XMLConverter.h"
#include "base/core/persist/XMLDocumentLoader.h"
#include "base/core/persist/ValuePtrAttribute.h"

#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

namespace {

// Heads the output whatever the input has: some inputs below have no declaration, and one has no
// encoding.
const std::string kDeclarationLine = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Keeps the converted text instead of writing a file.
std::string convert(XMLConverter& converter, const std::string& text)
{
    // Lives until the function returns, so the output is read back before the folder goes.
    TempDir dir;
    const std::string output = (dir / "out.xml").string();
    TempDir::writeFile(dir / "in.xml", text);
    converter.convertFile((dir / "in.xml").string(), output);
    return TempDir::readFile(output);
}

// Overrides the hooks to reshape the tree and log the order of the calls.
class Renamer : public XMLConverter {
public:
    std::vector<std::string> calls;

    // The root's name is chosen here and not in createTargetElement, whatever the source root is
    // called.
    std::string getTargetRootName(const Element&) override { return "Character"; }
    void beginConversion() override
    {
        // Logs the flag as the hook sees it: the test expects "idle", so beginConversion runs
        // before m_converting is set.
        calls.push_back(std::string("begin ") + (m_converting ? "converting" : "idle"));
    }
    bool shouldCopyAttribute(const std::string& name) override { return name != "obsolete"; }
    Element& createTargetElement(const Element& source, Element& parent) override
    {
        // Returning the null element drops the source element with its whole subtree: <Inner>
        // leaves no trace in the output or in the calls.
        if (source.getName() == "Drop")
            return XMLNode::nullElement();
        // Only the element is made here. Its attributes are copied by the converter afterwards,
        // which is how v="1" reaches <New>.
        if (source.getName() == "Old")
            return parent.addElement("New");
        return XMLConverter::createTargetElement(source, parent);
    }
    void beforeChildren(const Element& source, Element& target) override
    {
        calls.push_back("before " + source.getName() + ">" + target.getName());
    }
    void afterChildren(const Element& source, Element& target) override
    {
        calls.push_back("after " + source.getName() + ">" + target.getName());
        // Compared by address, so only the root gets the attribute. It is added after the copied
        // ones and therefore comes last in the output.
        if (&target == m_targetRoot)
            target.addAttribute("converted").setValue("yes");
    }
    void endConversion() override { calls.push_back("end"); }
    bool isCompactOutput() const override { return true; }
};

} // namespace

TEST(XMLConverterTest, DefaultConversionCopiesTheTree)
{
    XMLConverter converter;
    const std::string out =
        convert(converter, "<?xml version=\"1.0\"?>\n<Root a=\" x \" b=\"2\"><!-- note -->  hello  <?pi data?>"
                           "<Child c=\"3\">\n\t<Leaf/>\n</Child></Root>");
    // Attribute values and texts are trimmed, and the comment and the processing instruction are
    // gone. The whitespace between <Child> and <Leaf/> is dropped as well; the line breaks and
    // tabs in the output come from the writer.
    EXPECT_EQ(kDeclarationLine + "<Root a=\"x\" b=\"2\">hello\n\t<Child c=\"3\">\n\t\t<Leaf/>\n\t</Child>\n</Root>", out);
}

TEST(XMLConverterTest, CommentsGoTrimmedTextStays)
{
    XMLConverter converter;
    EXPECT_EQ(kDeclarationLine + "<Root>hello world</Root>",
              convert(converter, "<Root><!-- a comment -->   hello world   </Root>"));
}

TEST(XMLConverterTest, ReferencesAndCDataKeepTheirText)
{
    // References are resolved on reading and escaped again on writing only where needed: &amp;
    // returns as it was, while &#233; becomes the two UTF-8 bytes c3 a9. A CDATA section joins the
    // text around it and comes out escaped, not as CDATA.
    XMLConverter converter;
    const std::string out =
        convert(converter, "<Root><Name>Tom &amp; Jerry</Name><Code>x<![CDATA[<b> & </b>]]>y</Code>"
                           "<Accent>caf&#233;&#x21;</Accent><Mixed> a <!-- c --> b </Mixed></Root>");
    EXPECT_NE(std::string::npos, out.find("<Name>Tom &amp; Jerry</Name>")) << out;
    EXPECT_NE(std::string::npos, out.find("<Code>x&lt;b&gt; &amp; &lt;/b&gt;y</Code>")) << out;
    EXPECT_NE(std::string::npos, out.find("<Accent>caf\xc3\xa9!</Accent>")) << out;
    // A comment still separates two texts, each trimmed.
    EXPECT_NE(std::string::npos, out.find("<Mixed>ab</Mixed>")) << out;
}

TEST(XMLConverterTest, HooksReshapeTheOutput)
{
    Renamer converter;
    const std::string out = convert(converter, "<Body obsolete=\"1\" keep=\"2\"><Old v=\"1\"><Drop><Inner/></Drop></Old>"
                                               "<Same obsolete=\"3\"/></Body>");
    // The empty text beside the dropped element is kept, as every text is.
    EXPECT_EQ(kDeclarationLine + "<Character keep=\"2\" converted=\"yes\">\n<New v=\"1\"></New>\n<Same/>\n</Character>", out);
    // A parent's "after" follows those of its children, so afterChildren sees a finished subtree.
    // <Drop> has no entry of either kind.
    EXPECT_EQ((std::vector<std::string>{"begin idle", "before Body>Character", "before Old>New", "after Old>New",
                                        "before Same>Same", "after Same>Same", "after Body>Character", "end"}),
              converter.calls);
}

TEST(XMLConverterTest, ConvertFileCreatesFoldersAndStampsNothing)
{
    TempDir dir;
    // An existing releaseVersion is copied like any other attribute; the second half shows that
    // none is added when the source has none.
    TempDir::writeFile(dir / "in.xml", "<Root releaseVersion=\"18\" a=\"1\"/>");
    XMLConverter converter;
    // Neither "deep" nor "er" exists yet, so the converter has to create both.
    const std::string output = (dir / "deep" / "er" / "out.xml").string();
    converter.convertFile((dir / "in.xml").string(), output);
    EXPECT_EQ(kDeclarationLine + "<Root releaseVersion=\"18\" a=\"1\"/>", TempDir::readFile(output));

    TempDir::writeFile(dir / "plain.xml", "<Root a=\"1\"><B/></Root>");
    // Uses the same converter and output path again. The earlier output held releaseVersion, so
    // its absence also shows that the file was replaced.
    converter.convertFile((dir / "plain.xml").string(), output);
    EXPECT_EQ(std::string::npos, TempDir::readFile(output).find("releaseVersion"));
}

TEST(XMLDocumentLoaderTest, KeepsTheDocumentAndACurrentElement)
{
    XMLDocumentLoader loader;
    EXPECT_TRUE(XMLNode::isNull(loader.getCurrentElement()));
    EXPECT_EQ(nullptr, loader.getDocument());
    std::string nothing;
    // Saving before any load is allowed and gives no text, not even the declaration.
    loader.saveToString(nothing, true);
    EXPECT_TRUE(nothing.empty());

    loader.loadFromString("<Root><Keys a=\"1\"/></Root>");
    EXPECT_EQ("Root", loader.getCurrentElement().getName());
    // The second argument names the child of the root to make current; without it the root itself
    // is current.
    loader.loadFromString("<Root><Keys a=\"1\"/></Root>", "Keys");
    EXPECT_EQ("1", loader.getCurrentElement().getAttribute("a").getValue());

    // A missing element is created in the document and made current.
    loader.loadFromString("<Root><Other/></Root>", "Keys");
    Element& keys = loader.getCurrentElement();
    EXPECT_EQ("Keys", keys.getName());
    // Compares addresses: the current element is the one in the document, not a copy, so the
    // attribute set through `keys` appears in the saved text.
    EXPECT_EQ(&keys, &loader.getDocument()->getRootElement().getElement("Keys"));
    keys.addAttribute("b").setValue("2");

    std::string text;
    loader.saveToString(text, true);
    // The loader indents with two spaces, while the converter above uses tabs.
    EXPECT_EQ(kDeclarationLine + "<Root>\n  <Other/>\n  <Keys b=\"2\"/>\n</Root>", text);
}

TEST(XMLDocumentLoaderTest, RendersWithWhitespaceCollapsed)
{
    XMLDocumentLoader loader;
    // The three spaces, and the line break with its tab, each become a single space.
    loader.loadFromString("<Root><T>a   b\n\tc</T></Root>");
    std::string text;
    loader.saveToString(text, false);
    EXPECT_NE(std::string::npos, text.find("<T>a b c</T>")) << text;
}

TEST(ValuePtrAttributeTest, EmptyTextsAreNotWritten)
{
    Element element(nullptr, "Variable");
    writeValuePtrAttribute(element, "", "value");
    EXPECT_TRUE(element.getAttributes().empty());
    std::string text = "stale";
    // Reading an absent attribute clears the string, so an empty text survives a write and a read
    // although nothing is stored.
    readValuePtrAttribute(element, text, "value");
    EXPECT_EQ("", text);

    writeValuePtrAttribute(element, "[1, 2, 3]", "value");
    readValuePtrAttribute(element, text, "value");
    EXPECT_EQ("[1, 2, 3]", text);
}
