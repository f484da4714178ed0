/*
 * Builds small XML trees in memory, writes them through an XMLFormatter and compares the resulting
 * text character by character. Two helpers carry most tests: one returns the written text, the
 * other turns a refusal into its message, so both outcomes are checked as plain strings. Other
 * tests cover the number texts that setters store and getters accept, including under a
 * comma-decimal locale, which is process-wide state that has to be put back. The last test closes
 * the loop by parsing the written text and comparing the tree read with the one built.
 */
#include "base/core/xml/CData.h"
#include "base/core/xml/CharRef.h"
#include "base/core/xml/Comment.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/EntityRef.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/Pi.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/XMLFormatter.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace AdvXMLParser;

namespace {

// No line break is included, because the break after the declaration belongs to the layout:
// compact output continues directly with the root element.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The node writes itself into a formatter that fills the local string. Leaving the unit unset
// keeps the formatter's own indentation, a tab in the expectations below, while an empty string is
// a different request: line breaks with no indentation.
std::string render(const XMLNode& node, unsigned flags = XMLFormatter::VERBATIM,
                   std::optional<std::string> unit = std::nullopt)
{
    std::string out;
    XMLFormatter formatter(out, std::move(unit), flags);
    node.write(formatter);
    return out;
}

// Returns the message of a refusal, or the word "written" when nothing was thrown, so a test that
// expects a refusal fails with a readable difference. Exceptions outside QXException are not
// caught here and reach the test framework.
std::string errorOf(const XMLNode& node, unsigned flags = XMLFormatter::VERBATIM)
{
    try {
        render(node, flags);
    } catch (const QXException& e) {
        return e.what();
    }
    return "written";
}

} // namespace

TEST(XMLWriter, SceneWithOneEmptyChild)
{
    Document document("Scene");
    document.getRootElement().addElement("World");
    EXPECT_EQ(render(document), kDeclaration + "\n<Scene>\n\t<World/>\n</Scene>");
}

// One tree is written four ways, so differences between the expected texts come from the flags and
// the indentation unit alone.
TEST(XMLWriter, LayoutOfNestedElementsTextAndMarkup)
{
    Document document("Scene");
    Element& root = document.getRootElement();
    root.addAttribute("releaseVersion").setIntValue(18);
    Element& character = root.addElement("Character");
    character.addAttribute("name").setValue("Bob");
    // The two spaces show which modes collapse white space, and the quotes show that escaping
    // happens in all of them.
    character.addElement("Name").setValue("Bob  the \"first\"");
    character.addElement("Joint").addElement("Limit");
    character.addChild(std::make_unique<Comment>(" note "));
    // With empty data the instruction is written as <?target?>, with no space after the target.
    root.addChild(std::make_unique<Pi>("target", ""));
    root.addChild(std::make_unique<CData>("<raw>"));
    // An empty text still counts as content: the element is written as <Empty></Empty>, whereas
    // Limit, which has no child, becomes <Limit/>.
    root.addElement("Empty").appendText("");

    EXPECT_EQ(render(document),
              kDeclaration + "\n"
                            "<Scene releaseVersion=\"18\">\n"
                            "\t<Character name=\"Bob\">\n"
                            "\t\t<Name>Bob  the &quot;first&quot;</Name>\n"
                            "\t\t<Joint>\n"
                            "\t\t\t<Limit/>\n"
                            "\t\t</Joint>\n"
                            "\t\t<!-- note -->\n"
                            "\t</Character>\n"
                            "\t<?target?>\n"
                            "\t<![CDATA[<raw>]]>\n"
                            "\t<Empty></Empty>\n"
                            "</Scene>");

    // Without flags the layout stays but the double space in Bob's Name shrinks to one. The unit
    // is repeated once per level, so Limit at depth three gets six spaces.
    EXPECT_EQ(render(document, 0, "  "),
              kDeclaration + "\n"
                            "<Scene releaseVersion=\"18\">\n"
                            "  <Character name=\"Bob\">\n"
                            "    <Name>Bob the &quot;first&quot;</Name>\n"
                            "    <Joint>\n"
                            "      <Limit/>\n"
                            "    </Joint>\n"
                            "    <!-- note -->\n"
                            "  </Character>\n"
                            "  <?target?>\n"
                            "  <![CDATA[<raw>]]>\n"
                            "  <Empty></Empty>\n"
                            "</Scene>");

    // An empty unit removes the indentation and keeps the line breaks.
    EXPECT_EQ(render(document, XMLFormatter::VERBATIM, ""),
              kDeclaration + "\n<Scene releaseVersion=\"18\">\n<Character name=\"Bob\">\n<Name>Bob  the "
                            "&quot;first&quot;</Name>\n<Joint>\n<Limit/>\n</Joint>\n<!-- note -->\n</Character>\n"
                            "<?target?>\n<![CDATA[<raw>]]>\n<Empty></Empty>\n</Scene>");

    // Compact drops the line breaks too, and since VERBATIM is not set, the text is collapsed as
    // well.
    EXPECT_EQ(render(document, XMLFormatter::COMPACT),
              kDeclaration + "<Scene releaseVersion=\"18\"><Character name=\"Bob\"><Name>Bob the "
                            "&quot;first&quot;</Name><Joint><Limit/></Joint><!-- note --></Character><?target?>"
                            "<![CDATA[<raw>]]><Empty></Empty></Scene>");
}

TEST(XMLWriter, WhitespaceCollapsesOnlyWithoutTheVerbatimFlag)
{
    Document document("A");
    document.getRootElement().setValue(" a  \t\nb ");
    // An element rendered on its own starts on a new line, like any element.
    EXPECT_EQ(render(document.getRootElement(), XMLFormatter::VERBATIM), "\n<A> a  \t\nb </A>");
    // The four characters between a and b, two spaces, a tab and a line break, become one space.
    // The single spaces at both ends stay, so collapsing is not trimming.
    EXPECT_EQ(render(document.getRootElement(), 0), "\n<A> a b </A>");

    // Texts that need no collapsing are written as they are, the others
    // collapsed, each with its special characters escaped.
    const std::pair<const char*, const char*> cases[] = {
        {"a b c", "a b c"}, {" a ", " a "}, {"a  b", "a b"}, {"a\tb", "a b"},
        {"a \r\n b", "a b"}, {"\n", " "}, {"x<y & z>'w'", "x&lt;y &amp; z&gt;&apos;w&apos;"},
        {"\"  \"", "&quot; &quot;"}, {"", ""},
    };
    // Each setValue replaces the text of the case before, so one document serves the whole table.
    for (const auto& [held, written] : cases) {
        document.getRootElement().setValue(held);
        EXPECT_EQ(render(document.getRootElement(), 0), std::string("\n<A>") + written + "</A>") << held;
    }
}

TEST(XMLWriter, EscapesTheFiveCharactersOnly)
{
    Document document("A");
    Element& root = document.getRootElement();
    // The two UTF-8 bytes of the accented letter and the tab go out as they are; the five markup
    // characters become entities, in attributes as in text.
    root.addAttribute("v").setValue("<\"&'>\xc3\xa9\t");
    // The text is set before the references are added, because setting a value replaces content
    // instead of adding to it.
    root.setValue("it's <b> & \"q\" \xe2\x82\xac");
    root.addChild(std::make_unique<EntityRef>("amp"));
    // Character references are written in upper-case hexadecimal without leading zeros, for
    // example U+00E9 as &#xE9;. Next to text they stay on its line, since a line break there would
    // change the content.
    root.addChild(std::make_unique<CharRef>(&root, U'A'));
    root.addChild(std::make_unique<CharRef>(&root, U'\u00e9'));
    root.addChild(std::make_unique<CharRef>(&root, U'\U0001F600'));
    EXPECT_EQ(render(root), "\n<A v=\"&lt;&quot;&amp;&apos;&gt;\xc3\xa9\t\">it&apos;s &lt;b&gt; &amp; &quot;q&quot; "
                            "\xe2\x82\xac&amp;&#x41;&#xE9;&#x1F600;</A>");
    // Comments, processing instructions and CDATA sections are not escaped.
    Document other("B");
    other.getRootElement().addChild(std::make_unique<Comment>("a<b&c"));
    EXPECT_EQ(render(other.getRootElement()), "\n<B>\n\t<!--a<b&c-->\n</B>");
}

TEST(XMLWriter, NumberAndBooleanTexts)
{
    struct Case {
        // A plain function pointer is enough because the two lambdas capture nothing; the unary
        // plus in the table converts them to one.
        std::string (*format)(double);
        double value;
        std::string text;
    };
    auto asDouble = [](double v) { return formatDouble(v); };
    // The value is narrowed before it is formatted, which is why 1e22 appears as the nearest float
    // with its digits in full.
    auto asFloat = [](double v) { return formatFloat(static_cast<float>(v)); };
    // The texts use no exponent and keep at least one digit after the point, so 100 becomes 100.0
    // and -1.5e20 is spelled out. Decimals are limited: a third as float stops after six, and
    // 1e-16 as double rounds away to 0.0.
    const std::vector<Case> cases = {
        {+asDouble, 100.0, "100.0"},
        {+asDouble, -0.25, "-0.25"},
        {+asDouble, 2.0, "2.0"},
        {+asDouble, 0.5, "0.5"},
        {+asDouble, 1.0 / 3.0, "0.333333333333333"},
        {+asDouble, 0.0, "0.0"},
        {+asDouble, 1e13, "10000000000000.0"},
        {+asDouble, -1.5e20, "-150000000000000000000.0"},
        {+asDouble, 1e-16, "0.0"},
        {+asFloat, 0.1, "0.1"},
        {+asFloat, 2.0, "2.0"},
        {+asFloat, 1.0 / 3.0, "0.333333"},
        {+asFloat, 1e22, "9999999778196308361216.0"}, // the float nearest 1e22, in full
        {+asFloat, -0.000001, "-0.000001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.format(c.value), c.text) << c.value;

    Document document("A");
    Element& root = document.getRootElement();
    // 4000000000 is above the largest signed 32-bit integer, so it shows that the unsigned setter
    // does not pass through int.
    const std::pair<void (*)(Element&), std::string> setters[] = {
        {[](Element& e) { e.setIntValue(-42); }, "-42"},
        {[](Element& e) { e.setUnsignedValue(4000000000u); }, "4000000000"},
        {[](Element& e) { e.setBoolValue(true); }, "true"},
        {[](Element& e) { e.setBoolValue(false); }, "false"},
        {[](Element& e) { e.setFloatValue(0.1f); }, "0.1"},
        {[](Element& e) { e.setDoubleValue(100.0); }, "100.0"},
        {[](Element& e) { e.setValue("text"); }, "text"},
    };
    for (const auto& [set, text] : setters) {
        // The extra text makes the check below meaningful: the setter must leave exactly one
        // child, so it has to replace what was there.
        root.appendText("old");
        set(root);
        ASSERT_EQ(root.getChildren().size(), 1u) << text;
        EXPECT_EQ(root.getRawValue(), text);
    }
}

TEST(XMLWriter, NumberGettersTakeOnlyAWholeTextThatIsOneNumber)
{
    Document document("A");
    Element& root = document.getRootElement();
    Attribute& attribute = root.addAttribute("v");
    // Texts every getter takes, with what each reads.
    struct Taken {
        std::string text;
        int integer;
        double real;
    };
    // Surrounding spaces and a leading plus are accepted, and both ends of the int range are
    // included. The lowest int is written as -2147483647 - 1 because the literal 2147483648 does
    // not fit an int.
    const std::vector<Taken> taken = {
        {"12", 12, 12.0},   {" -7 ", -7, -7.0},     {"+3", 3, 3.0},
        {"2147483647", 2147483647, 2147483647.0},    {"-2147483648", -2147483647 - 1, -2147483648.0},
    };
    for (const auto& c : taken) {
        SCOPED_TRACE(c.text);
        attribute.setValue(c.text);
        EXPECT_EQ(attribute.getIntValue(), c.integer);
        EXPECT_DOUBLE_EQ(attribute.getDoubleValue(), c.real);
        EXPECT_FLOAT_EQ(attribute.getFloatValue(), static_cast<float>(c.real));
    }
    // Booleans are "true" exactly, white space around it aside.
    for (const auto& [text, value] : std::vector<std::pair<std::string, bool>>{
             {"true", true}, {" true ", true}, {"TRUE", false}, {"", false}, {"1", false}}) {
        attribute.setValue(text);
        EXPECT_EQ(attribute.getBoolValue(), value) << text;
        EXPECT_EQ(attribute.getStringValue(), attribute.getValue());
    }
    attribute.setValue(".5");
    EXPECT_DOUBLE_EQ(attribute.getDoubleValue(), 0.5);
    attribute.setValue("-7.5e1");
    EXPECT_FLOAT_EQ(attribute.getFloatValue(), -75.0f);
    // This value is far beyond the range of a float, so it is read as double only.
    attribute.setValue("1e300");
    EXPECT_DOUBLE_EQ(attribute.getDoubleValue(), 1e300);

    // Texts that are not one number of the kind: each is refused naming the
    // element, the attribute and the text, where the C library's reading
    // took 0 or the digits before the word. An empty problem: taken.
    struct Refused {
        std::string text;
        std::string asInt;
        std::string asFloat;
        std::string asDouble;
    };
    const std::string whole = InvalidXMLException::kNotWholeNumber;
    const std::string number = InvalidXMLException::kNotANumber;
    const std::string beyond = InvalidXMLException::kBeyondAnInt;
    // Whole numbers outside the int range get a problem of their own: 99999999999 is well formed
    // but larger than 2147483647. 1e40 is refused as int for its form, while the float getter
    // accepts it although it exceeds the float range.
    const std::vector<Refused> refused = {
        {"abc", whole, number, number},
        {"12abc", whole, number, number},
        {"", whole, number, number},
        {"1e40", whole, "", ""},
        {"2.5", whole, "", ""},
        {"1.5e", whole, number, number},
        // Words of a value that is not finite are numbers here; the file's
        // reader refuses them (refuseNonFiniteNumbers for a scene).
        {"nan", whole, "", ""},
        {"-inf", whole, "", ""},
        {"99999999999", beyond, "", ""},
        {"-99999999999", beyond, "", ""},
        {"--1", whole, number, number},
        {"7 8", whole, number, number},
    };
    // Runs one read and returns its message, or an empty string when the read succeeds, matching
    // the table's convention. The lambdas passed in drop the value read, so getters with different
    // return types fit the same signature.
    const auto problemOf = [](const std::function<void()>& read) -> std::string {
        try {
            read();
        } catch (const InvalidXMLException& e) {
            return e.what();
        }
        return "";
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        attribute.setValue(c.text);
        // An empty text is shown as a pair of quotes, as the sentence would otherwise have a gap
        // where the text belongs.
        const std::string shown = c.text.empty() ? "\"\"" : c.text;
        // Builds the full sentence around a problem and leaves an empty problem empty. For 2.5
        // read as int it gives "The attribute v of <A> is 2.5, " followed by the problem.
        const auto message = [&](const std::string& problem) {
            return problem.empty() ? problem : "The attribute v of <A> is " + shown + ", " + problem;
        };
        EXPECT_EQ(problemOf([&] { attribute.getIntValue(); }), message(c.asInt));
        EXPECT_EQ(problemOf([&] { attribute.getFloatValue(); }), message(c.asFloat));
        EXPECT_EQ(problemOf([&] { attribute.getDoubleValue(); }), message(c.asDouble));
    }
    attribute.setValue("1e999");
    // A number too large for a double reads as infinity and is not refused.
    EXPECT_TRUE(std::isinf(attribute.getDoubleValue()));
    attribute.setValue("nan");
    EXPECT_TRUE(std::isnan(attribute.getFloatValue()));
    // An element's own text is named as its value.
    root.setValue("\n  1.25  \n");
    EXPECT_DOUBLE_EQ(root.getDoubleValue(), 1.25);
    root.setValue("4 frames");
    EXPECT_EQ(problemOf([&] { root.getIntValue(); }), "The value of <A> is 4 frames, not a whole number");
    // A missing attribute or element still reads 0.
    EXPECT_EQ(root.getAttribute("missing").getIntValue(), 0);
    EXPECT_EQ(root.getElement("Missing").getFloatValue(), 0.0f);
}

TEST(XMLWriter, NumbersIgnoreACommaDecimalLocale)
{
    // A null locale only asks for the current setting. The answer is copied at once, because later
    // setlocale calls may overwrite the string it points to.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // Use an installed comma-decimal locale, or compile one into a temporary
    // folder when the machine has the locale sources.
    TempDir folder;
    // Stays empty unless a locale is compiled below. Being declared after the folder, it is
    // destroyed before it.
    std::optional<ScopedEnv> localePath;
    const char* chosen = nullptr;
    // A successful setlocale also switches the locale, so the loop stops at the first name that
    // works. A failed call changes nothing.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if ((chosen = std::setlocale(LC_NUMERIC, name)))
            break;
    if (!chosen) {
        // The compiler's output is discarded, as its exit status alone decides whether the new
        // locale is tried.
        std::string command = "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0) {
            // The C library looks for locales in the folder named by LOCPATH, so the variable must
            // be set before setlocale is called again.
            localePath.emplace("LOCPATH", folder.path().string());
            chosen = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        }
    }
    // No attempt succeeded here, so the locale is still the original and the test can leave
    // without restoring it.
    if (!chosen)
        GTEST_SKIP() << "no comma-decimal locale is available";
    char probe[16];
    // The C library's own formatting follows the locale, so the probe shows whether a comma is
    // really in force. Without it, the test could pass under a locale that uses a point.
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    Document document("A");
    document.getRootElement().setDoubleValue(0.5);
    std::string text = document.getRootElement().getRawValue();
    document.getRootElement().setValue("1.25");
    double read = document.getRootElement().getDoubleValue();
    // Results are collected first and checked only after the locale is restored, because the
    // setting is shared by the whole process and would affect the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_STREQ(probe, "0,5") << "the locale in force really uses a comma";
    EXPECT_EQ(text, "0.5");
    EXPECT_DOUBLE_EQ(read, 1.25);
}

TEST(XMLWriter, OptionalAttributeHelpers)
{
    Document document("A");
    Element& root = document.getRootElement();
    writeIntAttributeIfNonZero(root, "zero", 0);
    writeStringAttributeIfNotEmpty(root, "empty", "");
    // A zero or empty value creates no attribute at all, not one with an empty text.
    EXPECT_TRUE(root.getAttributes().empty());
    // A negative count shows that the helper tests for zero and not for a positive value.
    writeIntAttributeIfNonZero(root, "count", -3);
    writeStringAttributeIfNotEmpty(root, "name", "x");
    EXPECT_EQ(render(root), "\n<A count=\"-3\" name=\"x\"/>");
}

TEST(XMLWriter, RefusesWhatXMLCannotCarry)
{
    Document document("Scene");
    Element& joint = document.getRootElement().addElement("Joint");

    // The literal is split because a hexadecimal escape takes every hex digit after it: unsplit,
    // the b would join in and give the single character 0x1B.
    joint.setValue(std::string("a\x01" "b"));
    EXPECT_EQ(errorOf(document),
              "Cannot write the element <Joint> as XML: its text holds the control character 0x01, which XML cannot "
              "carry.");
    EXPECT_NE(errorOf(document, 0).find("<Joint>"), std::string::npos) << "collapsing does not hide it";

    // The explicit length keeps the trailing null character, where building the string from the
    // literal alone would stop before it.
    joint.setValue(std::string("nul\0", 4));
    EXPECT_NE(errorOf(document).find("0x00"), std::string::npos);

    // The text has to be valid again, so that the attribute is the only thing left to refuse.
    joint.setValue("ok");
    joint.addAttribute("name").setValue("bad\x1b");
    EXPECT_EQ(errorOf(document), "Cannot write the element <Joint> as XML: the value of its attribute 'name' holds "
                                 "the control character 0x1B, which XML cannot carry.");

    // Pairs a node that must be refused with a piece of the expected message. The node has a
    // single owner and cannot be copied, so the list is filled by push_back and not from an
    // initializer list.
    struct Case {
        std::unique_ptr<XMLNode> node;
        std::string fragment;
    };
    std::vector<Case> cases;
    cases.push_back({std::make_unique<Comment>("a -- b"), "comment"});
    // A closing hyphen would run into the end mark and give --->, which XML does not allow.
    cases.push_back({std::make_unique<Comment>("ends-"), "comment"});
    cases.push_back({std::make_unique<CData>("a ]]> b"), "CDATA"});
    cases.push_back({std::make_unique<Pi>("p", "a ?> b"), "processing instruction"});
    cases.push_back({std::make_unique<Pi>("XML", "x"), "reserved"});
    cases.push_back({std::make_unique<Pi>("1p", "x"), "not a valid XML name"});
    cases.push_back({std::make_unique<CharRef>(nullptr, U'\0'), "character reference"});
    // 0xD800 is a surrogate, half of a UTF-16 pair and not a character. It is given as a number
    // because a character literal cannot name it.
    cases.push_back({std::make_unique<CharRef>(nullptr, char32_t(0xD800)), "character reference"});
        for (auto& c : cases) {
        // A new document for each case keeps one refused node from hiding the next. The nodes are
        // placed inside Joint because the message must name the element around them.
        Document holder("Holder");
        Element& element = holder.getRootElement().addElement("Joint");
        element.addChild(std::move(c.node));
        std::string error = errorOf(holder);
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        EXPECT_NE(error.find("<Joint>"), std::string::npos) << error;
    }

    Document badElement("Root");
    // The message names the badly named element itself, not the Joint that contains it.
    badElement.getRootElement().addElement("Joint").addElement("two words");
    EXPECT_EQ(errorOf(badElement), "Cannot write the element <two words> as XML: the element name 'two words' is not "
                                   "a valid XML name.");
    Document emptyName("Root");
    emptyName.getRootElement().addElement("");
    EXPECT_EQ(errorOf(emptyName), "Cannot write the element <> as XML: the element name '' is not a valid XML name.");

    Document badAttribute("Root");
    badAttribute.getRootElement().addAttribute("a b").setValue("1");
    EXPECT_EQ(errorOf(badAttribute), "Cannot write the element <Root> as XML: the attribute name 'a b' is not a valid "
                                     "XML name.");

    Document unknownEntity("Root");
    // XML predefines amp, lt, gt, quot and apos; nbsp comes from HTML and would need a
    // declaration.
    unknownEntity.getRootElement().addChild(std::make_unique<EntityRef>(&unknownEntity.getRootElement(), "nbsp"));
    EXPECT_NE(errorOf(unknownEntity).find("'nbsp' is not a predefined entity"), std::string::npos);

    Document topLevel("Root");
    // This comment has no element around it, so the message speaks of the document instead.
    topLevel.addChild(std::make_unique<Comment>("--"));
    EXPECT_EQ(errorOf(topLevel), "Cannot write the document as XML: a comment holds '--' or ends in '-'.");
}

TEST(XMLWriter, WhatIsWrittenReadsBackUnchanged)
{
    // UTF-8 names with two-byte and three-byte characters, used both as attribute values and as
    // text.
    const std::string accented[] = {"Jos\xc3\xa9", "\xc3\x85sa", "M\xc3\xbcller", "\xe5\xa4\xaa\xe9\x83\x8e",
                                    "Bj\xc3\xb6rk"};
    const std::string escaped = "<tag> & \"quoted\" 'single' >";
    Document document("Sc\xc3\xa8ne");
    Element& root = document.getRootElement();
    root.addAttribute("titl\xc3\xa9").setValue(escaped);
    for (const auto& name : accented) {
        Element& character = root.addElement("Charact\xc3\xa8re");
        character.addAttribute("name").setValue(name);
        // Holds a tab, a line break and a carriage return with line break, to show what each mode
        // does to white space in attributes.
        character.addAttribute("note").setValue("tab\there\nline\r\nend");
        character.addElement("Label").setValue(name + " " + escaped);
        character.addElement("\xc3\x89paule").setDoubleValue(1.0 / 3.0);
    }
    root.addElement("Spaces").setValue("  a \t b\n");
    root.addChild(std::make_unique<CharRef>(&root, U'\u00e9'));
    root.addChild(std::make_unique<EntityRef>(&root, "quot"));
    root.addChild(std::make_unique<Comment>(&root, " \xc3\xa9 <not markup> & "));
    root.addChild(std::make_unique<CData>(&root, "<&\xc3\xa9]>"));
    root.addChild(std::make_unique<Pi>(&root, "t\xc3\xa9", "d\xc3\xa9"));

    // The same tree goes through all three modes. Names, markup characters and accents must
    // survive each of them, while exact white space is expected from VERBATIM alone.
    for (unsigned flags : {0u, unsigned(XMLFormatter::VERBATIM), unsigned(XMLFormatter::COMPACT)}) {
        SCOPED_TRACE(flags);
        const std::string text = render(document, flags);
        std::unique_ptr<Document> read;
        // Stops the test if parsing throws, because the pointer would still be null when it is
        // used on the next line.
        ASSERT_NO_THROW(read = Parser().parse(text)) << text;
        Element& back = read->getRootElement();
        EXPECT_EQ(back.getName(), root.getName());
        EXPECT_EQ(back.getAttribute("titl\xc3\xa9").getRawValue(), escaped);
        // Five is the number of accented names; the index picks the characters in the order they
        // were added.
        for (int i = 0; i < 5; ++i) {
            Element& character = back.getElement("Charact\xc3\xa8re", i);
            EXPECT_EQ(character.getAttribute("name").getRawValue(), accented[i]);
            if (flags & XMLFormatter::VERBATIM) {
                EXPECT_EQ(character.getAttribute("note").getRawValue(), "tab\there\nline\r\nend");
            } else {
                // Each run becomes one space, so the carriage return and line break together give
                // a single space before "end".
                EXPECT_EQ(character.getAttribute("note").getRawValue(), "tab here line end");
            }
            EXPECT_EQ(character.getElement("Label").getValue(), accented[i] + " " + escaped);
            // A third was cut to a limited number of decimals when it was stored, so the value
            // read back is this shorter number and not 1.0 / 3.0.
            EXPECT_EQ(character.getElement("\xc3\x89paule").getDoubleValue(), 0.333333333333333);
        }
        if (flags & XMLFormatter::VERBATIM) {
            EXPECT_EQ(back.getElement("Spaces").getRawValue(), "  a \t b\n");
        }
        // Gathers the root's remaining children in order as name=value. Text nodes are left out
        // because indentation may add some between the children, and elements were checked above.
        // A character reference has an empty name, so its entry starts with the equals sign.
        std::vector<std::string> tail;
        for (const auto& child : back.getChildren())
            if (!child->isKindOf(XMLNode::TEXT_NODE) && !child->isKindOf(XMLNode::ELEMENT_NODE))
                tail.push_back(child->getName() + "=" + child->getRawValue());
        EXPECT_EQ(tail, (std::vector<std::string>{"=\xc3\xa9", "quot=\"", "#comment= \xc3\xa9 <not markup> & ",
                                                  "#cdata-section=<&\xc3\xa9]>", "t\xc3\xa9=d\xc3\xa9"}));
        // Writing the read document gives the same elements again.
        EXPECT_NO_THROW(Parser().parse(render(*read, flags)));
    }
}
