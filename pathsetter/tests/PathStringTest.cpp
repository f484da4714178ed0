/*
 * Checks the three operations on a ';' separated text: finding, appending and removing an entry.
 * Appending and removing change the text in place and return whether they did, so the tests look
 * at both the result and the text. Appending also fills a message, whose exact wording matters
 * because it ends up in the install log.
 */
#include "pathsetter/PathString.h"

#include <gtest/gtest.h>

TEST(PathString, FindsOnlyWholeEntries)
{
    struct Case {
        std::string text;
        std::string directory;
        std::string::size_type at;
    };
    const auto none = std::string::npos;
    // The position counts characters, so /opt/tools after /usr/bin; is at 9. In the third case the
    // text at 0 is rejected because a 2 follows it, and the search goes on to 12. A directory that
    // holds a ';' itself matches a run of entries.
    const Case cases[] = {
        {"/opt/tools", "/opt/tools", 0},
        {"/usr/bin;/opt/tools", "/opt/tools", 9},
        {"/opt/tools2;/opt/tools", "/opt/tools", 12},
        {"/opt/tools2", "/opt/tools", none},
        {"/x/opt/tools", "/opt/tools", none},
        {"/OPT/TOOLS", "/opt/tools", none},
        {"a;/opt/tools;b", "/opt/tools", 2},
        {"a;/x;/y;b", "/x;/y", 2},
        {"", "/opt/tools", none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findPathEntry(c.text, c.directory), c.at) << c.text << " / " << c.directory;
}

TEST(PathString, AppendTracesWhatItDoes)
{
    std::string text = "/usr/bin;/bin";
    std::string message;
    EXPECT_TRUE(appendToPathString(text, "/opt/tools", message));
    EXPECT_EQ(text, "/usr/bin;/bin;/opt/tools");
    // The length is taken before the append: 13, not the 24 of the new text.
    EXPECT_EQ(message,
              "Adding /opt/tools to /usr/bin;/bin\n"
              "The length of result is 13\n"
              "result is now /usr/bin;/bin;/opt/tools\n");
}

TEST(PathString, AppendLeavesAPresentEntryAndNamesItsPosition)
{
    std::string text = "/opt/tools2;/opt/tools;/bin";
    std::string message;
    EXPECT_FALSE(appendToPathString(text, "/opt/tools", message));
    EXPECT_EQ(text, "/opt/tools2;/opt/tools;/bin");
    EXPECT_EQ(message,
              "Adding /opt/tools to /opt/tools2;/opt/tools;/bin\n"
              "The length of result is 27\n"
              "Substring was found at position 12\n");
}

TEST(PathString, AppendAddsBesideALongerEntryAndToAnEmptyText)
{
    struct Case {
        std::string text;
        std::string result;
    };
    // An empty text gets no separator, and an entry that differs in case counts as another one.
    const Case cases[] = {
        {"/opt/tools2", "/opt/tools2;/opt/tools"},
        {"/usr/opt/tools", "/usr/opt/tools;/opt/tools"},
        {"", "/opt/tools"},
        {"/OPT/TOOLS", "/OPT/TOOLS;/opt/tools"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        std::string message;
        EXPECT_TRUE(appendToPathString(text, "/opt/tools", message)) << c.text;
        EXPECT_EQ(text, c.result);
    }
}

TEST(PathString, RemoveTakesEveryWholeEntryAndItsSeparator)
{
    struct Case {
        std::string text;
        std::string result;
        bool found;
    };
    // Neighbouring matches such as A;X;X;B must both go, and A;X; also loses the separator at its
    // end. XY and YX stay, since X is only a part of them.
    const Case cases[] = {
        {"A;X;B", "A;B", true},
        {"X;B", "B", true},
        {"A;X", "A", true},
        {"X", "", true},
        {"X;A;X", "A", true},
        {"A;X;X;B", "A;B", true},
        {"X;X", "", true},
        {"A;X;", "A", true},
        {"A;B", "A;B", false},
        {"", "", false},
        {"XY;A;YX", "XY;A;YX", false},
        {"XY;X", "XY", true},
        {"A;;B;X", "A;;B", true}, // an empty entry that is not ours stays
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(removeFromPathString(text, "X"), c.found) << c.text;
        EXPECT_EQ(text, c.result) << c.text;
    }
    std::string real = "/opt/tools2;/opt/tools";
    EXPECT_TRUE(removeFromPathString(real, "/opt/tools"));
    EXPECT_EQ(real, "/opt/tools2");
}
