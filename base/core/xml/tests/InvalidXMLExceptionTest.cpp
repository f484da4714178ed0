/*
 * Pins the exact wording and positions of the messages that InvalidXMLException builds from loader
 * errors, parsing faults and numbers out of range. Loader errors take their position from an
 * element and gain a file name and quoted line through addFileInfo, while parsing faults receive
 * the file and text on construction. The expected columns count from 0 on later lines but run one
 * higher on the first line. Most cases parse a small text, so changing a literal shifts the
 * offsets and columns expected further down.
 */
#include "base/core/xml/Document.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/ParsingException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace AdvXMLParser;

namespace {

InvalidXMLException parseFailure(const std::string& text, const std::string& file = "scene.xml")
{
    try {
        Parser().parse(text);
    } catch (const ParsingException& e) {
        return InvalidXMLException(e, file, text);
    }
    // Reached only when the text parsed after all. ADD_FAILURE marks the test as failed but does
    // not leave the function, so a placeholder exception on the null element is still returned.
    ADD_FAILURE() << "parsed: " << text;
    return InvalidXMLException(XMLNode::nullElement(), InvalidXMLException::UNEXPECTED_ELEMENT, "");
}

} // namespace

TEST(InvalidXMLException, LoaderMessagesFillTheTemplate)
{
    const std::string text = "<Scene>\n  <Character/>\n  <Joint name=\"a\"/>\n</Scene>";
    auto document = Parser().parse(text);
    Element& joint = document->getRootElement().getElement("Joint");

    struct Case {
        int code;
        std::string detail, message;
    };
    using E = InvalidXMLException;
    // The detail plays a different part in each template. It is appended in the second case,
    // replaces the element's own name for UNDEFINED_ELEMENT, and does not appear at all for
    // REPEATED_CHARACTER and NEWER_VERSION. The last case checks that percent signs in a detail
    // come out literally instead of acting as format directives.
    const std::vector<Case> cases = {
        {E::UNEXPECTED_ELEMENT, "", "<Joint> is unexpected in this context"},
        {E::UNEXPECTED_ELEMENT, " here", "<Joint> is unexpected in this context here"},
        {E::INVALID_REFERENCE, "Hip", "Invalid Reference: The element <Joint> referred to Hip which does not exist"},
        {E::INCONSISTENT_ELEMENT, "Hinge",
         "The element <Joint> is inconsistent with the previous element Hinge found in this context"},
        {E::REPEATED_ELEMENT, "", "Element <Joint> can only occur once in this context"},
        {E::UNKNOWN_TYPE, "Spring", "The Joint type 'Spring' is unknown"},
        {E::REPEATED_NAME, "a", "The name 'a' for the element 'Joint' can only occur once in this context"},
        {E::INVALID_CHILD, "Scene", "<Joint> cannot be a child of <Scene> in this context."},
        {E::UNDEFINED_ELEMENT, "Bone", "XML Validation Error: The element <Bone> is not defined in the XML schema."},
        {E::UNDEFINED_ATTRIBUTE, "mass",
         "XML Validation Error: The attribute with the name \"mass\" is not defined as a child of <Joint>."},
        {E::REPEATED_CHARACTER, "x",
         "Repeated <Character> element. If one of your characters is the background, rename the <Character> "
         "tag of that one into <Background>!"},
        {E::NEWER_VERSION, "19",
         "The file you are trying to load was created with a version of the program that is more recent "
         "than yours."},
        {E::UNKNOWN_TYPE, "%e %s", "The Joint type '%e %s' is unknown"},
    };
    for (const auto& c : cases) {
        InvalidXMLException e(joint, c.code, c.detail);
        EXPECT_EQ(std::string(e.what()), c.message) << c.code;
        EXPECT_EQ(e.getLine(), 3);
        EXPECT_EQ(e.getColumn(), 2);
        EXPECT_EQ(e.getOffset(), 25);
        EXPECT_EQ(text.substr(25, 6), "<Joint");
    }

    // An element that was never parsed has no place in a text, so its line, column and offset are
    // all 0.
    Document made("Made");
    InvalidXMLException inMemory(made.getRootElement(), InvalidXMLException::REPEATED_ELEMENT, "");
    EXPECT_EQ(inMemory.getLine(), 0);
    EXPECT_EQ(inMemory.getColumn(), 0);
    EXPECT_EQ(inMemory.getOffset(), 0);
}

TEST(InvalidXMLException, ParsingFaultQuotesTheLine)
{
    const std::string text = "<Scene>\n  <World>\n  </Wrld>\n</Scene>\n";
    InvalidXMLException e = parseFailure(text, "/home/anim/scene.xml");
    // Position 8 is the ">" of the end tag, just after the wrong name: two blanks and the six
    // characters "</Wrld" come before it.
    EXPECT_EQ(std::string(e.what()), "XML Parsing Error in file '/home/anim/scene.xml' at line 3, position 8:\n"
                                     "  </Wrld>\n"
                                     "The end tag has not the same name as the start tag");
    EXPECT_EQ(e.getLine(), 3);
    EXPECT_EQ(e.getColumn(), 8);
}

TEST(InvalidXMLException, ParsingFaultOnTheFirstLineStartsAtZero)
{
    InvalidXMLException e = parseFailure("<a>\x01</a>\nsecond line");
    // The same "<a>" and control character on a second line are reported at position 4 in a later
    // test; on the first line the count is one higher, giving 5.
    EXPECT_EQ(std::string(e.what()), "XML Parsing Error in file 'scene.xml' at line 1, position 5:\n"
                                     "<a>\x01</a>\n"
                                     "Invalid character");
}

TEST(InvalidXMLException, FaultPastTheEndQuotesNoLine)
{
    InvalidXMLException e = parseFailure("<a>\n");
    EXPECT_EQ(std::string(e.what()), "XML Parsing Error in file 'scene.xml' at line 2, position 0"
                                     "Unexpected end of document");
}

TEST(InvalidXMLException, ParsingFaultAtALeadingLineEndQuotesOnlyThatLine)
{
    // The fault sits on a line of its own after a leading LF; only that line
    // is quoted, never the rest of the file.
    InvalidXMLException e = parseFailure("\n<a>\x01</a>\nmore\nlines\n");
    EXPECT_EQ(std::string(e.what()), "XML Parsing Error in file 'scene.xml' at line 2, position 4:\n"
                                     "<a>\x01</a>\n"
                                     "Invalid character");
    // An element made in memory sits at offset 0; with a leading LF its line
    // is empty, and the file's other lines are not dragged in.
    Document made("Made");
    InvalidXMLException inMemory(made.getRootElement(), InvalidXMLException::REPEATED_ELEMENT, "");
    inMemory.addFileInfo("f.xml", "\nline two\nline three");
    EXPECT_EQ(std::string(inMemory.what()), "Error in file 'f.xml' at line 0, position 0:\n"
                                            "\n"
                                            "Element <Made> can only occur once in this context");
}

TEST(InvalidXMLException, AddFileInfoPrefixesFileAndLine)
{
    const std::string text = "<Scene>\n\t<Joint/>\n\t<Joint/>\n</Scene>";
    auto document = Parser().parse(text);
    InvalidXMLException e(document->getRootElement().getElement("Joint", 1), 3, "");
    e.addFileInfo("char.xml", text);
    // The tab counts as a single column, which puts the element at position 1, and it is quoted
    // unchanged.
    EXPECT_EQ(std::string(e.what()), "Error in file 'char.xml' at line 3, position 1:\n"
                                     "\t<Joint/>\n"
                                     "Element <Joint> can only occur once in this context");

    InvalidXMLException root(document->getRootElement(), 10, "");
    root.addFileInfo("char.xml", text);
    // Also position 1, although nothing stands before the root, because this is the first line.
    EXPECT_EQ(std::string(root.what()), "Error in file 'char.xml' at line 1, position 1:\n"
                                        "<Scene>\n"
                                        "The file you are trying to load was created with a version of the program "
                                        "that is more recent than yours.");

    // A position beyond the text quotes nothing but keeps the line end.
    InvalidXMLException beyond(document->getRootElement().getElement("Joint", 1), 3, "");
    // The second Joint starts at offset 19, far past the 5 characters of this text. Unlike a
    // parsing fault at the end of its document, the message keeps its colon and an empty quoted
    // line.
    beyond.addFileInfo("other.xml", "short");
    EXPECT_EQ(std::string(beyond.what()), "Error in file 'other.xml' at line 3, position 1:\n"
                                          "\n"
                                          "Element <Joint> can only occur once in this context");
}

TEST(InvalidXMLException, AHugeLineIsQuotedAsAShortPieceAroundTheFault)
{
    // 700,000 characters on one line, the fault (a control character) far
    // inside.
    const std::string before(400000, 'a');
    const std::string after(300000, 'b');
    InvalidXMLException e = parseFailure("<a>" + before + "\x01" + after + "</a>");
    const std::string message = e.what();
    EXPECT_LT(message.size(), 300u) << message.substr(0, 300);
    // Finds the cut at the front of the quoted piece. Adding 2 below skips the colon and line end,
    // so the extracted line begins with the dots.
    const std::size_t quoted = message.find(":\n...");
    ASSERT_NE(std::string::npos, quoted) << message.substr(0, 300);
    const std::string line = message.substr(quoted + 2, message.find('\n', quoted + 2) - quoted - 2);
    // The 6 extra characters are the three dots at each end; the width itself covers only text
    // from the line.
    EXPECT_EQ(static_cast<std::size_t>(InvalidXMLException::kQuotedLineWidth) + 6, line.size()) << line;
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the
    // "b" would become part of the escape. Finding all three characters shows that the piece
    // surrounds the fault.
    EXPECT_NE(std::string::npos, line.find("a\x01" "b")) << line;
    EXPECT_TRUE(line.ends_with("...")) << line;

    // Cut ends never split a UTF-8 character, and a fault near the line's
    // start quotes from the start.
    std::string wide;
    // Makes 400 bytes of two-byte characters. Five bytes stand before them in the parsed text, so
    // each one starts at an odd offset and a plain cut at an even offset would split one.
    for (int i = 0; i < 200; ++i)
        wide += "\xc3\xa9";
    InvalidXMLException early = parseFailure("<a>\x01x" + wide + "</a>");
    const std::string earlyMessage = early.what();
    const std::size_t from = earlyMessage.find(":\n") + 2;
    const std::string earlyLine = earlyMessage.substr(from, earlyMessage.find('\n', from) - from);
    EXPECT_EQ(0u, earlyLine.find("<a>\x01")) << earlyLine;
    // 0xa9 is the second byte of the repeated character, so the dots follow a whole character.
    EXPECT_TRUE(earlyLine.ends_with("\xa9...")) << earlyLine;
}

TEST(InvalidXMLException, AFileNamedAlreadyIsNotPrefixedByTheFileThatReadIt)
{
    const std::string scene = "<Scene>\n\t<Joint/>\n\t<Joint/>\n</Scene>";
    auto document = Parser().parse(scene);
    InvalidXMLException e(document->getRootElement().getElement("Joint", 1), 3, "");
    e.addFileInfo("scene.kps", scene);
    // Copied into a string so that the text can be compared after the second addFileInfo call.
    const std::string named = e.what();
    EXPECT_TRUE(e.namesItsFile());
    e.addFileInfo("engine.xml", "<EngineSettings>\n\t<Engine/>\n\t<RuntimeParams/>\n</EngineSettings>");
    // The first file to be named wins: the call for engine.xml changes nothing, since the fault
    // lies in the scene and a line of the outer file would mislead.
    EXPECT_EQ(named, std::string(e.what()));

    // An exception built from a parsing fault counts as named from the start, without any call to
    // addFileInfo.
    InvalidXMLException parsed = parseFailure("<a>\x01</a>", "scene.kps");
    const std::string parsedText = parsed.what();
    parsed.addFileInfo("engine.xml", "<EngineSettings/>");
    EXPECT_EQ(parsedText, std::string(parsed.what()));
}

TEST(InvalidXMLException, AnImpossibleNumberNamesTheAttributeTheElementAndTheValue)
{
    const std::string text = "<Body>\n\t<Geometry type=\"Sphere\" param0=\"-5\"/>\n</Body>";
    auto document = Parser().parse(text);
    InvalidXMLException e = InvalidXMLException::impossibleNumber(document->getRootElement().getElement("Geometry"),
                                                                  "param0", -5.0, "below 0");
    // The number is printed in short form, -5 and not -5.0, and no file is mentioned until
    // addFileInfo is called. The line is already known from the element.
    EXPECT_EQ("The attribute param0 of <Geometry> is -5, below 0", std::string(e.what()));
    EXPECT_EQ(2, e.getLine());
    e.addFileInfo("ball.kps", text);
    // rfind with a start of 0 can match only at the beginning, so this checks the prefix alone.
    EXPECT_EQ(0u, std::string(e.what()).rfind("Error in file 'ball.kps' at line 2", 0)) << e.what();
}

// What a writer says of a number its reader would refuse: a plain failure,
// with no file or line of its own.
TEST(InvalidXMLException, AnUnwritableNumberNamesTheAttributeTheTagAndTheValue)
{
    // The second argument is put between the angle brackets as it stands, so a caller can include
    // an attribute that tells similar elements apart.
    const QXException e = InvalidXMLException::unwritableNumber("param0", "Geometry type=\"Sphere\"", -5.0,
                                                                "below 0");
    EXPECT_EQ("The attribute param0 of <Geometry type=\"Sphere\"> cannot be written as -5, below 0",
              std::string(e.what()));
}

TEST(InvalidXMLException, IsAQXException)
{
    try {
        // Thrown as the derived type and caught as the base, the way callers that know only
        // QXException see it; the full message must survive.
        throw parseFailure("<a>");
    } catch (const QXException& e) {
        EXPECT_NE(std::string(e.what()).find("Unexpected end of document"), std::string::npos);
    }
}
