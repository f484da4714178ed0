#include "platform/os/ProcessorVendor.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::os::processorVendorIdentifier;

namespace {
const std::filesystem::path data = std::filesystem::path(KESTROVA_TEST_DATA_DIR) / "cpuinfo";
}

TEST(ProcessorVendor, TheFirstProcessorNamesTheVendor)
{
    EXPECT_EQ(processorVendorIdentifier(data / "intel"), "GenuineIntel");
}

TEST(ProcessorVendor, NoVendorOfTheFirstProcessorOrNoFileGivesNothing)
{
    EXPECT_EQ(processorVendorIdentifier(data / "novendor"), "");
    EXPECT_EQ(processorVendorIdentifier(data / "does-not-exist"), "");
}
