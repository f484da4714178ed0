/*
 * Checks that broadcastSettingsChange reports success for a named and an empty setting.
 */
#include "platform/os/SettingsChange.h"

#include <gtest/gtest.h>

TEST(SettingsChange, BroadcastReportsSuccessWithNoReceivers)
{
    EXPECT_TRUE(platform::os::broadcastSettingsChange("Environment"));
    EXPECT_TRUE(platform::os::broadcastSettingsChange(""));
}
