/*
 * Checks a growable text buffer through its text, length and capacity. Capacity counts the
 * terminator, so a text of n bytes needs n + 1, and growth doubles the capacity until that fits.
 * cutToken and tokenize work inside the buffer by writing terminators over separators, while the
 * searches go by the stored length and pass such terminators. Positions are zero-based, token ends
 * are inclusive and -1 means nothing was found.
 */
#include "base/core/util/CharBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(CharBuffer, ConstructionGivesAnEmptyTerminatedText)
{
    CharBuffer buffer(128);
    EXPECT_EQ(buffer.getCapacity(), 128u);
    EXPECT_EQ(buffer.getLength(), 0);
    EXPECT_STREQ(buffer.c_str(), "");

    CharBuffer copy("hello");
    // Five letters and the terminator.
    EXPECT_EQ(copy.getCapacity(), 6u);
    EXPECT_EQ(copy.getLength(), 5);
    EXPECT_STREQ(copy.c_str(), "hello");
}

TEST(CharBuffer, FormatFillsTheRoomExactlyBeforeGrowing)
{
    CharBuffer buffer(128);
    // 127 letters and the terminator fill all 128 bytes; the 128 letters of the second text need
    // 129 and double the room.
    const std::string fits(127, 'x');
    buffer.format("%s", fits.c_str());
    EXPECT_EQ(buffer.getCapacity(), 128u);
    EXPECT_EQ(buffer.getLength(), 127);
    EXPECT_EQ(std::string(buffer.c_str()), fits);

    const std::string tooLong(128, 'y');
    buffer.format("%s", tooLong.c_str());
    EXPECT_EQ(buffer.getCapacity(), 256u);
    EXPECT_EQ(buffer.getLength(), 128);
    EXPECT_EQ(std::string(buffer.c_str()), tooLong);
}

TEST(CharBuffer, FormatRetriesWithTheArgumentsIntact)
{
    // Many arguments of several kinds, formatted into a buffer far too small:
    // every retry must see the same arguments from the first one on.
    CharBuffer buffer(4);
    buffer.format("%d|%s|%.3f|%c|%ld|%s", 42, "forty-two", 4.25, 'z', 1234567890123L, std::string(300, 'q').c_str());
    const std::string expected = "42|forty-two|4.250|z|1234567890123|" + std::string(300, 'q');
    EXPECT_EQ(std::string(buffer.c_str()), expected);
    EXPECT_EQ(buffer.getLength(), static_cast<int>(expected.size()));
    // The text has 35 + 300 = 335 bytes and needs 336 with its terminator. Doubling from 4 passes
    // 256 and stops at 512.
    EXPECT_EQ(buffer.getCapacity(), 512u);

    buffer.appendFormat(" and %d more", 7);
    EXPECT_EQ(std::string(buffer.c_str()), expected + " and 7 more");
}

TEST(CharBuffer, ABufferWithoutStorageGrowsOnFirstUse)
{
    {
        CharBuffer buffer(0u);
        EXPECT_STREQ(buffer.c_str(), "");
        buffer.format("%s=%d", "frame", 12);
        EXPECT_STREQ(buffer.c_str(), "frame=12");
        // Doubling zero would stay at zero, so the first growth has to start from a fixed size,
        // here 128.
        EXPECT_EQ(buffer.getCapacity(), 128u);
    }
    {
        CharBuffer buffer(0u);
        buffer.append("abc");
        EXPECT_STREQ(buffer.c_str(), "abc");
    }
    {
        CharBuffer buffer(0u);
        buffer.appendChar('q');
        EXPECT_STREQ(buffer.c_str(), "q");
    }
    {
        CharBuffer buffer(0u);
        buffer.format("%s", "");
        EXPECT_STREQ(buffer.c_str(), "");
        EXPECT_EQ(buffer.getLength(), 0);
    }
    {
        CharBuffer buffer(0u);
        // The null entry shows that the vector is emptied even when there is no text to split.
        std::vector<char*> tokens{nullptr};
        EXPECT_EQ(buffer.tokenize(" ", tokens), 0);
        EXPECT_TRUE(tokens.empty());
        EXPECT_STREQ(buffer.expandTabs(4), nullptr);
    }
}

TEST(CharBuffer, GrowDoublesUntilTheTextFits)
{
    CharBuffer buffer(128);
    buffer.append("keep");
    // 128 doubles to 256, which is below 300, and then to 512; the text must survive the move.
    buffer.grow(300);
    EXPECT_EQ(buffer.getCapacity(), 512u);
    EXPECT_STREQ(buffer.c_str(), "keep");
}

TEST(CharBuffer, AppendGrowsOnlyWhenTheTerminatorWouldNotFit)
{
    CharBuffer buffer(16);
    buffer.append("0123456789");
    buffer.append("abcde"); // 15 bytes and the terminator: fits
    EXPECT_EQ(buffer.getCapacity(), 16u);
    buffer.assign("0123456789");
    buffer.append("abcdef"); // 16 bytes: grows
    EXPECT_EQ(buffer.getCapacity(), 32u);
    EXPECT_STREQ(buffer.c_str(), "0123456789abcdef");
}

TEST(CharBuffer, PadToAppendsUpToTheWidthOnly)
{
    CharBuffer buffer(128);
    buffer.assign("abc");
    buffer.padTo(10, '-');
    EXPECT_STREQ(buffer.c_str(), "abc-------");
    // These twelve characters already exceed the width of 10, and padding must not cut them.
    buffer.assign("twelve bytes");
    buffer.padTo(10, '-');
    EXPECT_STREQ(buffer.c_str(), "twelve bytes");
}

TEST(CharBuffer, ExpandTabsAlignsAtTabsAndCommas)
{
    struct Case {
        const char* text;
        int width;
        const char* expected;
    };
    // Columns count from the last line feed or carriage return. With width 10, "1,22\tx" puts 22
    // at column 10 and x at column 20, the comma itself being replaced by blanks. Width 0 leaves
    // the text unchanged.
    const Case cases[] = {
        {"a\tb\nc\td", 4, "a   b\nc   d"},
        {"abcd\te", 4, "abcd    e"}, // a tab at a stop moves a whole width
        {"1,22\tx", 10, "1         22        x"},
        {"x\r\ty", 3, "x\r   y"},
        {"\t", 8, "        "},
        {"a\tb", 0, "a\tb"},
    };
    for (const Case& c : cases) {
        // Eight bytes just hold the first text with its terminator but not its 11-character
        // expansion, so expanding has to grow the buffer too.
        CharBuffer buffer(8);
        buffer.assign(c.text);
        EXPECT_STREQ(buffer.expandTabs(c.width), c.expected) << c.text;
        EXPECT_EQ(buffer.getLength(), static_cast<int>(std::strlen(c.expected)));
    }
}

TEST(CharBuffer, CutTokenReturnsTheOverwrittenByte)
{
    CharBuffer buffer("usr/lib");
    char saved = 0;
    // Bytes 0 to 2 are the token, so the terminator lands on the "/" at 3, and that byte is handed
    // back.
    EXPECT_STREQ(buffer.cutToken(0, 2, &saved), "usr");
    EXPECT_EQ(saved, '/');
    // Putting the saved byte back makes the text whole again.
    buffer.getData()[3] = saved;
    EXPECT_STREQ(buffer.c_str(), "usr/lib");
    // This token ends at the last byte, so its terminator falls on the existing one and there is
    // no byte worth saving.
    EXPECT_STREQ(buffer.cutToken(4, 6, nullptr), "lib");
    // Index 7 is the terminator, one past the last valid end; the next two calls try a negative
    // start and an end before the start.
    EXPECT_THROW(buffer.cutToken(0, 7, nullptr), std::out_of_range);
    EXPECT_THROW(buffer.cutToken(-1, 2, nullptr), std::out_of_range);
    EXPECT_THROW(buffer.cutToken(5, 2, nullptr), std::out_of_range);
}

TEST(CharBuffer, SearchesRunByLengthNotByTerminator)
{
    CharBuffer buffer("ab cd ef");
    buffer.cutToken(0, 1, nullptr); // a terminator where the first blank was
    // The blank at 2 is now a terminator; a search that stopped there would miss the one at 5.
    EXPECT_EQ(buffer.findFirstOf(" ", 0), 5);
    EXPECT_EQ(buffer.findFirstOf(" ", 6), -1);
    EXPECT_EQ(buffer.findFirstOf(" ", 8), -1);
    EXPECT_EQ(buffer.findFirstNotOf(" ", 5), 6);
    // With an empty set every byte counts as "not of", so the start itself is the answer until it
    // reaches the length, 8.
    EXPECT_EQ(buffer.findFirstNotOf("", 4), 4);
    EXPECT_EQ(buffer.findFirstNotOf("", 8), -1);
    // A negative start is taken as the beginning.
    EXPECT_EQ(buffer.findFirstOf(" ", -3), 5);

    CharBuffer trailing("ab   ");
    EXPECT_EQ(trailing.findFirstNotOf(" ", 2), -1);
}

TEST(CharBuffer, NextTokenEndMovesToTheNextToken)
{
    CharBuffer buffer("one  two");
    int position = 0;
    // The result is the token's last index, while position moves on to the next token's start, or
    // to -1 after the last token.
    EXPECT_EQ(buffer.nextTokenEnd(position, " "), 2);
    EXPECT_EQ(position, 5);
    EXPECT_EQ(buffer.nextTokenEnd(position, " "), 7);
    EXPECT_EQ(position, -1);
}

TEST(CharBuffer, TokenizeSplitsInPlace)
{
    struct Case {
        const char* text;
        const char* separators;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"  one two  ", " ", {"one", "two"}},
        {"/usr//lib/", "/", {"usr", "lib"}},
        {"single", "/", {"single"}},
        {"a,b;;c", ",;", {"a", "b", "c"}},
        {"", " ", {}},
        {"   ", " ", {}},
    };
    for (const Case& c : cases) {
        CharBuffer buffer(c.text);
        std::vector<char*> out;
        EXPECT_EQ(buffer.tokenize(c.separators, out), static_cast<int>(c.tokens.size())) << c.text;
        // Building strings from the pointers reads up to a terminator, so this also checks that
        // each token was ended in place.
        std::vector<std::string> got(out.begin(), out.end());
        EXPECT_EQ(got, c.tokens) << c.text;
        // Tokens must point into the buffer's own storage and not at copies.
        for (char* token : out)
            EXPECT_TRUE(token >= buffer.getData() && token < buffer.getData() + buffer.getCapacity());
    }
}
