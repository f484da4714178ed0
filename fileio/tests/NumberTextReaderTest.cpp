/*
 * Reads the same texts with NumberTextReader and with std::istringstream and demands equal
 * results, then checks word reading, the lasting failure and the line count. The template below
 * moves three readers on in step: a stream as the reference, a reader over the string and a reader
 * over a second stream. The float and int tests hand it their texts and a lambda that picks the
 * read function. The last two tests compare with fixed values instead.
 */
#include "fileio/NumberTextReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <locale>
#include <sstream>
#include <string>

namespace {

// Each text read number after number both by the reader and by a stream in
// the classic locale, until a read fails: the same values (bit for bit),
// the same failure, and the same value given by the failed read.
template <typename Number, typename Read>
void expectReadsLikeAStream(const std::string& text, Read read)
{
    SCOPED_TRACE("\"" + text + "\"");
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    NumberTextReader reader(text);
    std::istringstream lines(text);
    NumberTextReader lineReader(lines);
    // The loop has no bound of its own: the stream fails at the latest at the end of the text, and
    // a reader that disagrees about failing makes the ASSERT return.
    for (int i = 0;; ++i) {
        Number expected{};
        Number actual{};
        Number fromLines{};
        const bool streamRead = static_cast<bool>(stream >> expected);
        const bool readerRead = read(reader, actual);
        ASSERT_EQ(streamRead, readerRead) << "read " << i;
        ASSERT_EQ(streamRead, read(lineReader, fromLines)) << "read " << i << " line by line";
        // Comparing bytes tells -0 from 0, which == would not. It comes before the break, so the
        // value stored by a failed read counts too: for 2147483648 as int the stream fails and
        // stores 2147483647.
        EXPECT_EQ(0, std::memcmp(&expected, &actual, sizeof expected))
            << "read " << i << ": " << expected << " against " << actual;
        EXPECT_EQ(0, std::memcmp(&expected, &fromLines, sizeof expected)) << "read " << i << " line by line";
        if (!streamRead)
            break;
    }
    EXPECT_TRUE(reader.failed());
    EXPECT_TRUE(lineReader.failed());
}

TEST(NumberTextReader, FloatsReadAsAStreamReadsThem)
{
    const char* texts[] = {
        "1 -2.5 +3.25 0.1 .5 5. -.75e1 1e-3 2E+2",
        "1.5\n\n  2.5\r\n\t-3\n4e1\n\n",
        "  \t\n 12.3456789\r\n-0 -0.0 3.4028235e38",
        "0.30000001 16777217 1.17549435e-38 1e-40 1e-50 -1e-50",
        "3.5e39", "-3.5e39", "1e400",
        "1e", "2e+", "-", "+", ".", "+-1", "--1", "abc", "nan", "inf", "",
        "1.5.5", "1,5", "0x1A", "7abc", "1e5e5", "12 34x 5",
    };
    for (const char* text : texts)
        expectReadsLikeAStream<float>(text, [](NumberTextReader& reader, float& value) {
            return reader.readFloat(value);
        });
}

TEST(NumberTextReader, IntsReadAsAStreamReadsThem)
{
    // "1.5" takes two reads: the first gives 1, the second fails at the point.
    const char* texts[] = {
        "1 -2 +3 0 007 2147483647 -2147483648",
        "1\n2\r\n\n 3 x\n4",
        "2147483648", "-2147483649", "99999999999999999999",
        "1.5", "12abc", "-", "+", "+-3", "x", "",
    };
    for (const char* text : texts)
        expectReadsLikeAStream<int>(text, [](NumberTextReader& reader, int& value) {
            return reader.readInt(value);
        });
}

TEST(NumberTextReader, WordsEndAtBlanksAndAFailedReadStaysFailed)
{
    std::istringstream text("  MOTION\n\n\tFrames: 2\r\n x 3");
    NumberTextReader reader(text);
    EXPECT_EQ("MOTION", reader.readWord());
    EXPECT_EQ("Frames:", reader.readWord());
    int frames = 0;
    EXPECT_TRUE(reader.readInt(frames));
    EXPECT_EQ(2, frames);
    float value = 1.0f;
    // The read stops at "x", so the 3 behind it is never reached and atEnd stays false.
    EXPECT_FALSE(reader.readFloat(value));
    EXPECT_FALSE(reader.readInt(frames));
    EXPECT_TRUE(reader.failed());
    EXPECT_FALSE(reader.atEnd());
}

// The line of the word read last, for messages that say where; empty lines
// count, and a text read whole has none.
TEST(NumberTextReader, TheLineOfTheLastWordIsCounted)
{
    std::istringstream text("MOTION\n\n\tFrames: 2\r\n\n x");
    NumberTextReader reader(text);
    EXPECT_EQ(0, reader.lineNumber());
    EXPECT_EQ("MOTION", reader.readWord());
    EXPECT_EQ(1, reader.lineNumber());
    EXPECT_EQ("Frames:", reader.readWord());
    EXPECT_EQ(3, reader.lineNumber());
    EXPECT_EQ("2", reader.readWord());
    EXPECT_EQ(3, reader.lineNumber());
    EXPECT_EQ("x", reader.readWord());
    EXPECT_EQ(5, reader.lineNumber());
    EXPECT_EQ("", reader.readWord());
    EXPECT_EQ(5, reader.lineNumber());

    NumberTextReader whole(std::string_view("1\n2"));
    float value = 0.0f;
    EXPECT_TRUE(whole.readFloat(value));
    EXPECT_TRUE(whole.readFloat(value));
    EXPECT_EQ(0, whole.lineNumber());
}

} // namespace
