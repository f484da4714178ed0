/*
 * Checks three small helpers: stream functions that skip or read up to a character, word or line
 * end, a timecode that parses, carries and prints hours, minutes, seconds and frames, and a mean
 * over a fixed number of recent values. The stream tests look at what is left unread after a call,
 * since the next reader starts there. The other tests also check the exact error texts and that a
 * failed parse leaves the old time in place.
 */
#include "base/math/RunningMeanWindow.h"
#include "base/expr/values/StreamReaders.h"
#include "base/expr/values/Timecode.h"

#include "base/core/errors/QXException.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Reads on to the end, line feeds and leading blanks included, because the delimiter is a null
// character, which none of the test texts contain. The stream is used up afterwards.
std::string rest(std::istream& in)
{
    std::string left;
    std::getline(in, left, '\0');
    return left;
}

} // namespace

TEST(StreamReaders, SkipLineConsumesTheLineFeed)
{
    std::istringstream in("first line\nsecond");
    EXPECT_TRUE(skipLine(in));
    EXPECT_EQ(rest(in), "second");
    std::istringstream last("no line feed");
    EXPECT_FALSE(skipLine(last));
}

TEST(StreamReaders, SkipToCharLeavesTheCharacterAndSkipsComments)
{
    std::istringstream in("abc # a { in a comment\n  { body }");
    EXPECT_TRUE(skipToChar(in, '{'));
    EXPECT_EQ(rest(in), "{ body }");
    std::istringstream none("abc # {\n def");
    EXPECT_FALSE(skipToChar(none, '{'));
    std::istringstream hash("x # y");
    // The wanted character is tested before the comment rule, so '#' can be searched for even
    // though it normally starts a comment.
    EXPECT_TRUE(skipToChar(hash, '#'));
    EXPECT_EQ(rest(hash), "# y");
}

TEST(StreamReaders, SkipToWordIgnoresCommentedWords)
{
    std::istringstream in("# :bonedata is commented\nskip this :bonedata\nbegin");
    EXPECT_TRUE(skipToWord(in, ":bonedata"));
    // The word itself is consumed, but the line feed after it stays.
    EXPECT_EQ(rest(in), "\nbegin");
    // A '#' inside a word does not start a comment.
    std::istringstream inside("a#b target");
    EXPECT_TRUE(skipToWord(inside, "target"));
    std::istringstream missing("nothing here\n");
    EXPECT_FALSE(skipToWord(missing, "target"));
}

TEST(StreamReaders, SkipToLineStartingWithConsumesThatLine)
{
    std::istringstream in("units mm\n  root pos\r\n\nhierarchy a b\nnext line\n");
    EXPECT_TRUE(skipToLineStartingWith(in, "hierarchy"));
    // The whole matching line goes, including " a b" and its line feed.
    EXPECT_EQ(rest(in), "next line\n");
    // A word later in a line does not count.
    std::istringstream later("a hierarchy\nb\n");
    EXPECT_FALSE(skipToLineStartingWith(later, "hierarchy"));
    std::istringstream lastLine("x\nhierarchy");
    EXPECT_TRUE(skipToLineStartingWith(lastLine, "hierarchy"));
}

TEST(StreamReaders, ReadWordOnLineStopsAtTheLineEnd)
{
    // Both line endings must behave alike: the '\r' is passed over as a blank, and only '\n' stops
    // the reading.
    for (const char* text : {"  one\ttwo  \nthree", "  one\ttwo  \r\nthree"}) {
        std::istringstream in(text);
        std::string word;
        ASSERT_TRUE(readWordOnLine(in, word));
        EXPECT_EQ(word, "one");
        ASSERT_TRUE(readWordOnLine(in, word));
        EXPECT_EQ(word, "two");
        EXPECT_FALSE(readWordOnLine(in, word));
        EXPECT_EQ(in.peek(), '\n'); // the line feed stays in the stream
        // A failed read leaves the previous word in the variable, so only the return value tells
        // whether it is new.
        EXPECT_EQ(word, "two");
    }
    std::istringstream end("word");
    std::string word;
    EXPECT_TRUE(readWordOnLine(end, word));
    EXPECT_FALSE(readWordOnLine(end, word));
}

TEST(StreamReaders, ReadRestOfLineTakesEachKindOfLineEnd)
{
    // A lone '\r' ends a line too, and the blank after "first line" is kept.
    std::istringstream in("first line \nsecond\r\nthird\rfourth");
    std::string line = "stale";
    const char* expected[] = {"first line ", "second", "third", "fourth"};
    for (const char* text : expected) {
        EXPECT_TRUE(readRestOfLine(in, line));
        EXPECT_EQ(line, text);
    }
    // Nothing is left to read, yet the call succeeds with an empty line, so its result does not
    // signal the end of the input.
    EXPECT_TRUE(readRestOfLine(in, line));
    EXPECT_EQ(line, "");
}

TEST(StreamReaders, ReadUntilWordCollectsWhatComesBefore)
{
    std::istringstream in("name Hips, eddy end rest");
    std::string out;
    EXPECT_TRUE(readUntilWord(in, out, "end"));
    EXPECT_EQ(out, "name Hips, eddy ");
    EXPECT_EQ(rest(in), " rest");

    std::istringstream never("no such thing");
    EXPECT_FALSE(readUntilWord(never, out, "end"));
    // The text gathered by the earlier call is replaced, not extended, and on failure the output
    // holds everything that was read.
    EXPECT_EQ(out, "no such thing");

    std::istringstream empty("text");
    out = "stale";
    // An empty word is never found, and the old output is cleared.
    EXPECT_FALSE(readUntilWord(empty, out, ""));
    EXPECT_EQ(out, "");
}

TEST(Timecode, StartsAtFrameOneOfTwentyFive)
{
    Timecode code;
    EXPECT_EQ(code.getFramesPerSecond(), 25);
    EXPECT_EQ(code.format(), "0:0:0.1");
}

TEST(Timecode, ParsingNormalises)
{
    struct Case {
        const char* text;
        int hours, minutes, seconds, frame;
    };
    // Frames count from 1 to 25. In "1:02:03.30" frame 30 is 25 + 5, which gives frame 5 and
    // carries one second to 4. In "0:59:59.26" frame 26 becomes 1, and the carry runs through
    // seconds and minutes into the hour. A colon may precede the frame, and text after the frame
    // is ignored.
    const Case cases[] = {
        {"1:02:03.30", 1, 2, 4, 5},
        {"0:59:59.26", 1, 0, 0, 1},
        {"0:0:0.25", 0, 0, 0, 25}, // a frame equal to the rate stays
        {"0:0:75.1", 0, 1, 15, 1},
        {"10:20:30:12", 10, 20, 30, 12},
        {"1:2:3.4.99", 1, 2, 3, 4},
        {" 1: 2: 3. 4\r", 1, 2, 3, 4},
    };
    for (const Case& c : cases) {
        Timecode code;
        code.parse(c.text);
        EXPECT_EQ(code.getHours(), c.hours) << c.text;
        EXPECT_EQ(code.getMinutes(), c.minutes) << c.text;
        EXPECT_EQ(code.getSeconds(), c.seconds) << c.text;
        EXPECT_EQ(code.getFrame(), c.frame) << c.text;
    }
}

TEST(Timecode, FormatsPlainDecimals)
{
    Timecode code;
    code.set(1, 2, 4, 5);
    EXPECT_EQ(code.format(), "1:2:4.5");
}

TEST(Timecode, IncompleteTextIsRejectedAndChangesNothing)
{
    for (const char* text : {"", "1:02:03", "1:02", "1::02.03", "a:b:c.d", "1:2:3.x", "1:2:3."}) {
        Timecode code;
        // A time unlike the default makes a partial change or a reset visible after the failed
        // parse.
        code.set(7, 8, 9, 10);
        try {
            code.parse(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const QXException& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Invalid timecode '") + text + "': expected hours:minutes:seconds.frame");
        }
        EXPECT_EQ(code.format(), "7:8:9.10") << text;
    }
}

TEST(Timecode, ABaseBelowOneIsRejected)
{
    Timecode code;
    // The setter accepts 0; the error comes when parse needs the base.
    code.setFramesPerSecond(0);
    try {
        code.parse("0:0:0.30");
        ADD_FAILURE() << "accepted a base of 0";
    } catch (const QXException& e) {
        EXPECT_STREQ(e.what(), "Invalid timecode base 0: frames per second must be at least 1");
    }
    EXPECT_EQ(code.format(), "0:0:0.1");
    code.setFramesPerSecond(30);
    // Every field is at the 32-bit int limit, so the carry into hours has no room and must throw.
    code.set(2147483647, 2147483647, 2147483647, 2147483647);
    EXPECT_THROW(code.normalise(), QXException);
}

TEST(RunningMeanWindow, MeanFollowsTheLastValues)
{
    RunningMeanWindow window(3, 0.0f);
    EXPECT_EQ(window.mean(), 0.0f);
    window.push(3.0f);
    window.push(6.0f);
    window.push(9.0f);
    // (3 + 6 + 9) / 3 is 6; after the next push it is (6 + 9 + 12) / 3, which is 9.
    EXPECT_FLOAT_EQ(window.mean(), 6.0f);
    window.push(12.0f); // replaces the 3
    EXPECT_FLOAT_EQ(window.mean(), 9.0f);

    // The second argument fills the whole window, so the mean is defined before the first push.
    RunningMeanWindow filled(4, 2.5f);
    EXPECT_FLOAT_EQ(filled.mean(), 2.5f);
}

TEST(RunningMeanWindow, AnEmptyWindowIsRejected)
{
    try {
        RunningMeanWindow window(0, 1.0f);
        ADD_FAILURE() << "accepted a window of 0";
    } catch (const QXException& e) {
        EXPECT_STREQ(e.what(), "A running mean needs a window of at least one value");
    }
}
