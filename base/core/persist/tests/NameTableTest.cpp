/*
 * Checks the text encoding of byte blocks, the name table whose stored form uses it, and the
 * attribute helpers that read and write names through that table. The table tests build their
 * input with ByteBlockText::encode, so they lean on the encoding checked first. Constructing a
 * NameTable makes it the current one and leaving its scope brings back the one before. The helpers
 * take no table argument: a table declared in a test changes what they do from that line to the
 * end of its scope.
 */
#include "base/core/persist/ByteBlockText.h"
#include "base/core/persist/NameTable.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "base/core/persist/ValuePtrAttribute.h"
#include "base/core/xml/Element.h"

#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using AdvXMLParser::Element;
using testsupport::messageOf;

namespace {

// A string rather than a char, so that a literal + kEnd joins text; adding a char to a literal
// would move the pointer instead.
const std::string kEnd(1, ByteBlockText::kEndMark);

// The block of a name table: the count as 4 little-endian bytes, then each
// name and a zero byte.
std::string blockOf(std::uint32_t count, const std::vector<std::string>& names)
{
    std::string block;
    // Lowest byte first: a count of 4 gives 04 00 00 00. Shifting the value keeps this order
    // whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i)
        block += static_cast<char>((count >> (8 * i)) & 0xff);
    // The zero is added as a char because the literal "\0" would count as an empty string and add
    // nothing. An empty name is therefore a single zero byte, not an absent entry.
    for (const std::string& name : names)
        block += name + '\0';
    return block;
}

TEST(ByteBlockTextTest, GroupsOfThreeBytesBecomeFourCharactersAndAFillMarksShortGroups)
{
    // "Man" is 4d 61 6e, or 010011 010110 000101 101110: sextets 19, 22, 5 and 46, written j, m, 5
    // and K. "M" alone has its last two bits padded with zeros to 010000, sextet 16, which is g,
    // and two fills complete the group.
    struct Case {
        std::string bytes;
        std::string text;
    };
    // "0" is sextet 0, "1" sextet 1, "A" sextet 36; "M" (0x4d) is 010011 01.
    const std::vector<Case> cases = {
        {"", kEnd},
        {std::string(1, '\0'), "00**" + kEnd},
        {std::string(2, '\0'), "000*" + kEnd},
        {std::string(3, '\0'), "0000" + kEnd},
        {"\x04\x10\x41", "1111" + kEnd},
        {"\xff\xff\xff", "____" + kEnd},
        {"M", "jg**" + kEnd},
        {"Man", "jm5K" + kEnd},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, ByteBlockText::encode(c.bytes)) << c.text;
        // Starts non-empty to show that decode replaces the string and does not append, which also
        // matters for the case that decodes to nothing.
        std::string bytes = "stale";
        EXPECT_TRUE(ByteBlockText::decode(c.text, bytes)) << c.text;
        EXPECT_EQ(c.bytes, bytes) << c.text;
    }
}

TEST(ByteBlockTextTest, LineBreaksBeforeAGroupAreSkippedAndBadTextsRefused)
{
    std::string bytes;
    EXPECT_TRUE(ByteBlockText::decode("\r\n1111\n0000" + kEnd, bytes));
    // The length is given because the expected bytes hold zeros, and a plain literal would end at
    // the first of them.
    EXPECT_EQ(std::string("\x04\x10\x41\0\0\0", 6), bytes);
    // The last character is dropped whatever it is.
    EXPECT_TRUE(ByteBlockText::decode("1111!", bytes));
    EXPECT_EQ("\x04\x10\x41", bytes);

    // The last character is taken off before the groups are read, so the texts with an end mark
    // fail for what stands before it.
    const std::vector<std::string> refused = {
        "",                 // not even the end mark
        "111" + kEnd,        // a group cut short
        "1111\n11" + kEnd,   // the same after a line break
        "1 11" + kEnd,       // a character outside the alphabet
        "1+11" + kEnd,       // another one
        "*111" + kEnd,       // a fill in the first place
        "1*11" + kEnd,       // and in the second
    };
    for (const std::string& text : refused)
        EXPECT_FALSE(ByteBlockText::decode(text, bytes)) << text;
}

TEST(NameTableTest, TablesNestAndTheNewestIsCurrent)
{
    // Holds only if no table outlives an earlier test, so tables here are locals and not statics.
    EXPECT_EQ(nullptr, NameTable::getCurrent());
    {
        NameTable outer;
        EXPECT_EQ(&outer, NameTable::getCurrent());
        {
            NameTable inner("inner.xml");
            EXPECT_EQ(&inner, NameTable::getCurrent());
        }
        EXPECT_EQ(&outer, NameTable::getCurrent());
    }
    EXPECT_EQ(nullptr, NameTable::getCurrent());
}

TEST(NameTableTest, TheTextFormGoesBothWaysAndNumbersNamesInOrder)
{
    // Five calls give four names: the second "Walk" keeps number 0, and the empty name is a name
    // like the others. The numbers are Walk 0, Run 1, the empty name 2 and Stand still 3.
    NameTable written;
    for (const char* name : {"Walk", "Run", "Walk", "", "Stand still"})
        written.record(name);
    ASSERT_EQ(4u, written.size());
    const std::string text = written.toText();
    EXPECT_EQ(ByteBlockText::encode(blockOf(4, {"Walk", "Run", "", "Stand still"})), text);

    NameTable read;
    read.fillFromText(text);
    ASSERT_EQ(4u, read.size());
    EXPECT_EQ("Walk", read.getName(0));
    EXPECT_EQ("Stand still", read.getName(3));
    EXPECT_EQ(1, read.getNumber("Run"));
    // Looking up an unknown name throws and does not record it.
    EXPECT_EQ("Name with the name 'Jump' could not be found.",
              messageOf<NotFoundException>([&] { read.getNumber("Jump"); }));
}

TEST(NameTableTest, AMalformedTableIsRefusedNamingItsFileAndLeftAsItWas)
{
    struct Case {
        std::string text;
        std::string why;
    };
    // Names are counted from 0 in the messages: a count of 3 with two names ends within name 2.
    // "open" has its characters but no zero byte, so name 0 never ends. The count is unsigned:
    // 0xffffffff is reported as 4294967295 and the reading stops at name 1, where the bytes run
    // out.
    const std::vector<Case> cases = {
        {"1 11" + kEnd, "its text is not in the table's encoding"},
        {ByteBlockText::encode(std::string("\x01\0", 2)), "its block is too short for the count"},
        {ByteBlockText::encode(blockOf(3, {"A", "B"})), "it holds 3 names, but its block ends within name 2"},
        {ByteBlockText::encode(blockOf(1, {}) + "open"), "it holds 1 names, but its block ends within name 0"},
        {ByteBlockText::encode(blockOf(0xffffffffu, {"A"})),
         "it holds 4294967295 names, but its block ends within name 1"},
    };
    for (const Case& c : cases) {
        NameTable table("walk.xml");
        // Gives the table something to lose: a refused text must leave the earlier names in place,
        // not a cleared or half-filled table.
        table.record("Kept");
        EXPECT_EQ("The name table of 'walk.xml' is malformed: " + c.why + ".",
                  messageOf<QXException>([&] { table.fillFromText(c.text); }));
        ASSERT_EQ(1u, table.size());
        EXPECT_EQ("Kept", table.getName(0));
    }
}

TEST(NameTableTest, ANumberOutsideTheTableIsAnErrorOfTheFile)
{
    NameTable table("walk.xml");
    table.record("Walk");
    // With one name only number 0 is valid, so 1 is the first past the end. A negative number is
    // reported as -1, not as a large unsigned value.
    for (int number : {-1, 1, 1000})
        EXPECT_EQ("Name number " + std::to_string(number) +
                      " is outside the name table of 'walk.xml', which holds 1 names.",
                  messageOf<QXException>([&] { table.getName(number); }));
}

TEST(NameTableTest, NamesAreReadThroughTheCurrentTableAndRecordedWhenAsked)
{
    Element element(nullptr, "cc");
    element.addAttribute("fk").setValue("Plain");
    element.addAttribute("sv").setValue("1");
    std::string name;

    // Without a table "sv" means nothing.
    readValuePtrAttribute(element, name, "fk", NameRecording::on);
    EXPECT_EQ("Plain", name);

    NameTable table;
    // Once a table is current, "sv" wins over "fk": number 1 gives "One" although "fk" still says
    // "Plain". The size stays 2, so reading by number records nothing even with recording on.
    table.fillFromText(ByteBlockText::encode(blockOf(2, {"Zero", "One"})));
    readValuePtrAttribute(element, name, "fk", NameRecording::on);
    EXPECT_EQ("One", name);
    EXPECT_EQ(2u, table.size());

    // Has no "sv", so the name comes from "fk" and the recording argument decides whether the
    // table grows.
    Element plain(nullptr, "cc");
    plain.addAttribute("fk").setValue("Walk");
    readValuePtrAttribute(plain, name, "fk", NameRecording::off);
    EXPECT_EQ(2u, table.size());
    readValuePtrAttribute(plain, name, "fk", NameRecording::on);
    EXPECT_EQ("Walk", name);
    // "Zero" and "One" hold 0 and 1, so the newly recorded name gets the next number, 2.
    EXPECT_EQ(2, table.getNumber("Walk"));

    // The table now holds numbers 0 to 2, which makes 3 the first one outside. This table was made
    // without a file name, so the message leaves that part out.
    element.addAttribute("sv").setValue("3");
    EXPECT_EQ("Name number 3 is outside the name table, which holds 3 names.",
              messageOf<QXException>([&] { readValuePtrAttribute(element, name, "fk"); }));
}

TEST(NameTableTest, WhileATableIsCurrentNamesAreWrittenAsNumbers)
{
    NameTable table;
    table.record("Walk");
    table.record("Run");
    Element element(nullptr, "cc");
    writeValuePtrAttribute(element, "Run", "fk");
    // The number goes to "sv" as decimal text and takes the place of the name: "fk" is not written
    // at all.
    EXPECT_EQ("1", element.getAttribute("sv").getValue());
    EXPECT_TRUE(AdvXMLParser::XMLNode::isNull(element.getAttribute("fk")));
    // Writing does not record: a name must be in the table before an attribute refers to it.
    EXPECT_EQ("Name with the name 'Jump' could not be found.",
              messageOf<NotFoundException>([&] { writeValuePtrAttribute(element, "Jump", "fk"); }));
}

} // namespace
