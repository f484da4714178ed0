/*
 * Captures standard output to check that printConsoleLine adds one line end, even to an empty
 * text.
 */
#include "base/core/ConsoleLine.h"

#include <gtest/gtest.h>

TEST(ConsoleLine, PrintsTheLineAndOneLineEnd)
{
    testing::internal::CaptureStdout();
    printConsoleLine("Invalid path: ");
    printConsoleLine("");
    printConsoleLine("WARNING: x");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid path: \n\nWARNING: x\n");
}
