/*
 * Checks RichText as a reader and writer of RTF without any edit control. The reader tests parse
 * fixture files, or short literals for damaged input, and compare the plain text and the format of
 * each run. The writer test sends the same fixtures and a text built in code through toRtf and
 * back through fromRtf and expects equality, so it compares meaning and not the written bytes.
 */
#include "platform/ui/richtext/RichText.h"

#include "tests/support/TestDataFile.h"

#include <gtest/gtest.h>

using platform::ui::Color;
using platform::ui::RichText;
using platform::ui::RichTextFormat;
using platform::ui::RichTextRun;

namespace {

RichText richTextFixture(const std::string& name)
{
    return RichText::fromRtf(testsupport::readTestDataFile("richtext/" + name));
}

RichTextFormat tahomaSix()
{
    // Font sizes are held in half points, so 12 stands for 6 points.
    RichTextFormat f;
    f.face = "Tahoma";
    f.halfPoints = 12;
    return f;
}

} // namespace

TEST(RichTextReaderTest, PlainTextKeepsParagraphsTabsFaceSizeAndColour)
{
    const RichText text = richTextFixture("plain.rtf");
    EXPECT_EQ("Remember the ball\nsecond line\tend", text.plainText());
    // Paragraph breaks and tabs are characters within a run, so text of one format stays one run
    // across them.
    ASSERT_EQ(1u, text.runs.size());
    RichTextFormat expected = tahomaSix();
    expected.color = Color::white();
    EXPECT_EQ(expected, text.runs[0].format);
}

TEST(RichTextReaderTest, BoldAndItalicRunsAreSeparate)
{
    const RichText text = richTextFixture("bold_italic.rtf");
    struct Expected {
        const char* text;
        bool bold;
        bool italic;
    };
    // The spaces around each word belong to the unformatted runs, which pins down where a format
    // begins and ends.
    const Expected expected[] = {
        {"plain ", false, false}, {"bold", true, false}, {" and ", false, false},
        {"italic", false, true},  {" and ", false, false}, {"both", true, true}};
    ASSERT_EQ(std::size(expected), text.runs.size());
    for (std::size_t i = 0; i < text.runs.size(); ++i) {
        EXPECT_EQ(expected[i].text, text.runs[i].text) << i;
        EXPECT_EQ(expected[i].bold, text.runs[i].format.bold) << i;
        EXPECT_EQ(expected[i].italic, text.runs[i].format.italic) << i;
        EXPECT_EQ("Tahoma", text.runs[i].format.face) << i;
    }
}

TEST(RichTextReaderTest, ColoursComeFromTheColourTable)
{
    const RichText text = richTextFixture("colors.rtf");
    ASSERT_EQ(4u, text.runs.size());
    EXPECT_EQ(std::nullopt, text.runs[0].format.color);
    EXPECT_EQ((Color{255, 0, 0}), text.runs[1].format.color);
    EXPECT_EQ((Color{0, 128, 255}), text.runs[2].format.color);
    // The last run names colour index 0 explicitly while the first names none, and both must read
    // as no colour, leaving the default to whoever shows the text.
    EXPECT_EQ(std::nullopt, text.runs[3].format.color) << "index 0 is the automatic colour";
    EXPECT_EQ("none red blue auto", text.plainText());
}

TEST(RichTextReaderTest, HyperlinkFieldGivesLinkedTextOnly)
{
    const RichText text = richTextFixture("link.rtf");
    // The field's address must not leak into the text; it is found only in the link of the run
    // that shows it.
    EXPECT_EQ("see the page now", text.plainText());
    ASSERT_EQ(3u, text.runs.size());
    EXPECT_EQ("the page", text.runs[1].text);
    EXPECT_EQ("http://example.com/a", text.runs[1].format.link);
    EXPECT_TRUE(text.runs[1].format.underline);
    EXPECT_EQ("", text.runs[2].format.link);
}

TEST(RichTextReaderTest, CodePageAndUnicodeEscapes)
{
    const RichText text = richTextFixture("accents_japanese.rtf");
    // The text comes out as UTF-8 whichever way a character was written in the RTF: C3 A9 is the
    // accented e, and the three-byte groups are the Japanese characters.
    EXPECT_EQ("caf\xC3\xA9 \xE3\x81\x82 \xE6\x97\xA5\xE6\x9C\xAC", text.plainText());
    bool sawGothic = false;
    for (const RichTextRun& run : text.runs)
        sawGothic = sawGothic || run.format.face == "MS UI Gothic";
    EXPECT_TRUE(sawGothic);
}

TEST(RichTextReaderTest, UnknownDestinationsAreSkipped)
{
    EXPECT_EQ("shown", richTextFixture("unknown_destination.rtf").plainText());
}

TEST(RichTextReaderTest, DamagedOrForeignInput)
{
    struct Case {
        const char* input;
        const char* text;
    };
    const Case cases[] = {
        {"", ""},
        {"just words", "just words"},
        {"{\\rtf1 cut off \\b bo", "cut off bo"},
        {"{\\rtf1 a}}}} b", "a"},
        {"{\\rtf1 x\\'4", "x"},
        {"{\\rtf1 y\\u", "y"},
        {"{\\rtf1 \\bin99999999 z}", ""},
        {"{\\rtf1 \\u-3913?}", "\xEF\x82\xB7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, RichText::fromRtf(c.input).plainText()) << c.input;
}

TEST(RichTextWriterTest, WhatIsWrittenReadsBackTheSame)
{
    for (const char* name : {"plain.rtf", "bold_italic.rtf", "colors.rtf", "link.rtf", "accents_japanese.rtf"}) {
        const RichText text = richTextFixture(name);
        const std::string written = text.toRtf();
        EXPECT_EQ(text, RichText::fromRtf(written)) << name << "\n" << written;
    }
    RichText edited;
    RichTextFormat f = tahomaSix();
    f.underline = true;
    f.color = Color{1, 2, 3};
    edited.append("{braces} \\ back\n\n\ttab \xF0\x9F\x98\x80", f);
    // A closing paragraph break in another format has to survive as a run of its own.
    edited.append("\n", RichTextFormat{});
    EXPECT_EQ(edited, RichText::fromRtf(edited.toRtf())) << edited.toRtf();
    EXPECT_EQ(RichText{}, RichText::fromRtf(RichText{}.toRtf()));
}
