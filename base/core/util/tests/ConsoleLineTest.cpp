/*
 * Checks console printing on captured output: printConsoleLine adds one line feed,
 * printConsoleText adds nothing.
 */
#include "base/core/util/ConsoleLine.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

TEST(ConsoleLine, PrintsTheLineAndOneLineEnd)
{
    testing::internal::CaptureStdout();
    printConsoleLine("Invalid path: ");
    // An empty line still prints its line feed, hence two in a row below.
    printConsoleLine("");
    printConsoleLine("WARNING: x");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid path: \n\nWARNING: x\n");
}

TEST(ConsoleLine, ATextWithoutLineEndIsContinuedByTheNextPrint)
{
    testing::internal::CaptureStdout();
    printConsoleText("hinge error: 0.2\t");
    printConsoleText("");
    printConsoleLine("done");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "hinge error: 0.2\tdone\n");
}

// A window that takes std::cout over (the output pane) sees the lines too.
TEST(ConsoleLine, GoesThroughTheStandardOutputStream)
{
    std::ostringstream taken;
    std::streambuf* const previous = std::cout.rdbuf(taken.rdbuf());
    printConsoleText("step ");
    printConsoleLine("done");
    // std::cout must get its buffer back before taken is destroyed, or it would point at a dead
    // one.
    std::cout.rdbuf(previous);
    EXPECT_EQ(taken.str(), "step done\n");
}
