/*
 * Checks the header readers of ASFParser one at a time on short in-memory texts, then in sequence
 * on one stream, and ends with the saver's record pointer. A reader is judged by its return value,
 * by what it leaves in the skeleton and by the next word still in the stream. That last point
 * matters because the readers share one stream, so a reader that takes too much breaks the one
 * after it.
 */
#include "fileio/formats/ASFParser.h"
#include "fileio/formats/ASFSaver.h"
#include "fileio/formats/ASFSkeleton.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// The word the stream gives next, to see where a reader left it.
std::string nextWord(std::istream& in)
{
    // The word stays empty when the stream has nothing left, so an expected "" means the reader
    // used up the input.
    std::string word;
    in >> word;
    return word;
}

TEST(ASFParser, TheVersionIsTheNumberAfterItsKeyword)
{
    struct Case {
        const char* text;
        bool found;
        float version;
        const char* after;
    };
    const Case cases[] = {
        {":version 1.10\n:name a\n", true, 1.1f, ":name"},
        {"# :version 9\n:version 2.0\n", true, 2.0f, ""},
        {":version\t2.0\r\n:name a", true, 2.0f, ":name"},
        // Not found: the record keeps its version.
        {":name a\n:units\n", false, 3.0f, ""},
        {":VERSION 2.0\n", false, 3.0f, ""},
        {"", false, 3.0f, ""},
        // No number on the keyword's line: nothing is taken from the next.
        {":version\n:name a\n", false, 3.0f, ":name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASFData::Skeleton skeleton;
        // A value that no text contains, so a reader that fails but still writes the version shows
        // up.
        skeleton.setVersion(3.0f);
        std::istringstream in(c.text);
        EXPECT_EQ(c.found, ASFParser(skeleton).readVersion(in));
        EXPECT_EQ(c.version, skeleton.getVersion());
        EXPECT_EQ(c.after, nextWord(in));
    }
}

TEST(ASFParser, TheNameIsTheWordAfterItsKeyword)
{
    struct Case {
        const char* text;
        bool found;
        const char* name;
        const char* after;
    };
    // A keyword without a word still counts as found and gives the default "character01", while a
    // missing keyword returns false and leaves the old name.
    const Case cases[] = {
        {":name walker\n:units\n", true, "walker", ":units"},
        {":name   \n:units\n", true, "character01", ":units"},
        {":name\r\n:units\r\n", true, "character01", ":units"},
        {":name", true, "character01", ""},
        {":units\n", false, "kept", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASFData::Skeleton skeleton;
        skeleton.setName("kept");
        std::istringstream in(c.text);
        EXPECT_EQ(c.found, ASFParser(skeleton).readName(in));
        EXPECT_EQ(c.name, skeleton.getName());
        EXPECT_EQ(c.after, nextWord(in));
    }
}

TEST(ASFParser, TheDocumentationRunsToTheRootKeyword)
{
    struct Case {
        const char* text;
        bool ended;
        const char* documentation;
        const char* after;
    };
    const Case cases[] = {
        {"\n  made by hand\n:root\n  order TX\n", true, "\n  made by hand\n", "order"},
        // Other keywords, and words that only start like the end, stay.
        {" see :units and :rooted here\n:root axis", true, " see :units and :rooted here\n", "axis"},
        {"a:root b", true, "a", "b"},
        {":root", true, "", ""},
        // A stream that ends first: what was read is kept.
        {"\n  cut short :roo", false, "\n  cut short :roo", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASFData::Skeleton skeleton;
        // The reader appends to the text already there: with ">" set first, "a:root b" must give
        // ">a" and leave "b" in the stream.
        skeleton.setDocumentation(">");
        std::istringstream in(c.text);
        EXPECT_EQ(c.ended, ASFParser(skeleton).readDocumentation(in));
        EXPECT_EQ(std::string(">") + c.documentation, skeleton.getDocumentation());
        EXPECT_EQ(c.after, nextWord(in));
    }
}

TEST(ASFParser, AHeaderReadsInTheLoadersOrder)
{
    std::istringstream in(":version 1.10\n:name\n:units\n  mass 1.0\n  angle deg\n:documentation\n"
                          "  Made here.\n:root\n  axis XYZ\n");
    ASFData::Skeleton skeleton;
    ASFParser parser(skeleton);
    EXPECT_TRUE(parser.readVersion(in));
    EXPECT_TRUE(parser.readName(in));
    ASSERT_EQ(":units", nextWord(in));
    std::string word;
    // The parser calls do not cover the unit lines, so they are skipped by hand. The loop stops
    // with ":documentation" just taken, which is why the text read next begins with that line's
    // newline.
    while (in >> word && word != ":documentation") {
    }
    EXPECT_TRUE(parser.readDocumentation(in));
    EXPECT_EQ(1.1f, skeleton.getVersion());
    EXPECT_EQ("character01", skeleton.getName());
    EXPECT_EQ("\n  Made here.\n", skeleton.getDocumentation());
    EXPECT_EQ("axis", nextWord(in));
}

TEST(ASFSaver, WritesTheRecordItIsBoundTo)
{
    ASFSaver saver;
    EXPECT_EQ(nullptr, saver.getData());
    ASFData::Skeleton first;
    ASFData::Skeleton second;
    // The saver keeps the address it is given, and a second call replaces the first, so the record
    // has to outlive its use by the saver.
    saver.setData(&first);
    EXPECT_EQ(&first, saver.getData());
    saver.setData(&second);
    EXPECT_EQ(&second, saver.getData());
}

} // namespace
