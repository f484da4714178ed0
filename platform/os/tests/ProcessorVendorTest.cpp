/*
 * Feeds processorVendorIdentifier files from the test data folder, so the result does not depend
 * on the processor running the tests; a missing vendor and a missing file both give an empty
 * string.
 */
#include "platform/os/ProcessorVendor.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::os::processorVendorIdentifier;

namespace {
const std::filesystem::path kData = std::filesystem::path(KESTROVA_TEST_DATA_DIR) / "cpuinfo";
}

TEST(ProcessorVendor, TheFirstProcessorNamesTheVendor)
{
    EXPECT_EQ(processorVendorIdentifier(kData / "intel"), "GenuineIntel");
}

TEST(ProcessorVendor, NoVendorOfTheFirstProcessorOrNoFileGivesNothing)
{
    EXPECT_EQ(processorVendorIdentifier(kData / "novendor"), "");
    EXPECT_EQ(processorVendorIdentifier(kData / "does-not-exist"), "");
}
