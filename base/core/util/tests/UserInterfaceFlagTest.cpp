#include "base/core/util/UserInterfaceFlag.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Sets the flag for one test and puts it back, so every other test of the
// process sees it as the program starts: off.
class FlagOn {
public:
    FlagOn() { UserInterfaceFlag::set(true); }
    ~FlagOn() { UserInterfaceFlag::set(false); }
    FlagOn(const FlagOn&) = delete;
    FlagOn& operator=(const FlagOn&) = delete;
};

TEST(UserInterfaceFlagTest, OffUntilSetAndSeenFromOtherThreads)
{
    EXPECT_FALSE(UserInterfaceFlag::isSet());
    {
        const FlagOn on;
        EXPECT_TRUE(UserInterfaceFlag::isSet());
        std::atomic<bool> seen{false};
        std::thread reader([&seen] { seen = UserInterfaceFlag::isSet(); });
        reader.join();
        EXPECT_TRUE(seen);
    }
    EXPECT_FALSE(UserInterfaceFlag::isSet());
}

} // namespace
