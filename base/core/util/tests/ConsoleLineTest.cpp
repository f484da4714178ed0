#include "base/core/util/ConsoleLine.h"

#include <gtest/gtest.h>

TEST(ConsoleLine, PrintsTheLineAndOneLineEnd)
{
    testing::internal::CaptureStdout();
    printConsoleLine("Invalid path: ");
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
