/*
 * Checks how a line is cut into tokens at spaces and double quotes, and that arguments joined into
 * a line are cut back into the same arguments. Joining and splitting are tested as a pair, because
 * joining has to quote what the splitter would otherwise cut.
 */
#include "pathsetter/CommandLine.h"

#include <gtest/gtest.h>

using Tokens = std::vector<std::string>;

TEST(CommandLine, SplitsAtSpacesAndQuotes)
{
    struct Case {
        std::string line;
        Tokens tokens;
    };
    // A quote also ends the token before it, so ab"c d" gives ab and c d. An unclosed quote runs
    // to the end of the line.
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"1", {"1"}},
        {"1 C:\\TOOLS PATH", {"1", "C:\\TOOLS", "PATH"}},
        {"  1   /opt/tools  ", {"1", "/opt/tools"}},
        {"1 \"/opt/my tools\" PATH", {"1", "/opt/my tools", "PATH"}},
        {"ab\"c d\"", {"ab", "c d"}},
        {"1 \"/opt/never closed", {"1", "/opt/never closed"}},
        {"1 \"\" x", {"1", "x"}},
        {"\"a\"\"b\"", {"a", "b"}},
        {"\"a\"b", {"a", "b"}},
        {"1 \"", {"1"}},
        {"a\tb c", {"a\tb", "c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitString(c.line, " "), c.tokens) << "line: [" << c.line << "]";
}

TEST(CommandLine, RebuiltCommandLineSplitsBackIntoTheArguments)
{
    const std::vector<Tokens> cases = {
        {"1", "/opt/tools"},
        {"1", "/opt/my tools", "PATH"},
        {"3", "/srv/a b  c"},
        {"2", "/opt/tools", "Path"},
    };
    for (const Tokens& arguments : cases)
        EXPECT_EQ(splitString(commandLineFromArguments(arguments), " "), arguments);
    EXPECT_EQ(commandLineFromArguments({"1", "/opt/my tools"}), "1 \"/opt/my tools\"");
    EXPECT_EQ(commandLineFromArguments({}), "");
}
