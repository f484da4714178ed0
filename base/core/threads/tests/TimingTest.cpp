/*
 * Checks a timer, the naming of CPU vendors and a section profile through their public calls. The
 * timer and vendor tests build what they need, while the profile test works on the instance that
 * getInstance hands out and leaves its names, scale and file name set when it ends.
 */
#include "base/core/threads/CpuInfo.h"
#include "base/core/threads/HighResolutionTimer.h"
#include "base/core/threads/SectionTimingProfile.h"
#include "tests/support/Patience.h"

#include <gtest/gtest.h>

#include <chrono>

TEST(HighResolutionTimer, ElapsedTimeKeepsGrowingAfterStop)
{
    HighResolutionTimer timer;
    timer.start();
    timer.stop();
    const float atStop = timer.getElapsedMilliseconds();
    EXPECT_GE(atStop, 0.0f);
    // Wait, with a time-out, until the clock has visibly moved on.
    const auto giveUp = std::chrono::steady_clock::now() + Patience::kLimit;
    // The loop asks for half a millisecond beyond atStop, so float rounding or one coarse clock
    // tick cannot pass for growth.
    float later = atStop;
    while (later <= atStop + 0.5f && std::chrono::steady_clock::now() < giveUp)
        later = timer.getElapsedMilliseconds();
    EXPECT_GT(later, atStop + 0.5f);

    // start begins a new measurement.
    timer.start();
    EXPECT_LT(timer.getElapsedMilliseconds(), later);
}

TEST(CpuInfo, VendorTextsMapToTheShortNames)
{
    struct Case {
        const char* identifier;
        int vendor;
        const char* name;
    };
    // The last row shows that the match is case-sensitive: the lower-case spelling of a known
    // vendor text counts as unknown.
    const Case cases[] = {
        {"AuthenticAMD", CpuInfo::AMD, "Athlon"},
        {"GenuineIntel", CpuInfo::Intel, "Pentium"},
        {"CentaurHauls", CpuInfo::None, "UnknownCPU"},
        {"", CpuInfo::None, "UnknownCPU"},
        {"genuineintel", CpuInfo::None, "UnknownCPU"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CpuInfo::vendorFromIdentifier(c.identifier), c.vendor) << c.identifier;
        EXPECT_EQ(CpuInfo::nameOfVendor(c.vendor), c.name) << c.identifier;
    }
}

TEST(CpuInfo, ThisMachineHasOneOfTheNames)
{
    // Which name comes back depends on the machine, so the test ties getName to getVendor instead
    // of expecting one processor.
    const std::string name = CpuInfo::getName();
    EXPECT_TRUE(name == "Athlon" || name == "Pentium" || name == "UnknownCPU") << name;
    EXPECT_EQ(name, CpuInfo::nameOfVendor(CpuInfo::getVendor()));
}

TEST(SectionTimingProfile, SetupStartsAFreshProfile)
{
    auto& profile = SectionTimingProfile::getInstance();
    // The first setup and the scale of 5 are there to be wiped: names that piled up or a scale
    // that survived would fail the checks below.
    profile.setup({"old"});
    profile.setScale(5.0f);
    profile.setup({"Dynamics", "Collision", "Bridge", "StateMachine"});
    EXPECT_TRUE(profile.isStarted());
    EXPECT_EQ(profile.getSectionNames(), (std::vector<std::string>{"Dynamics", "Collision", "Bridge", "StateMachine"}));
    EXPECT_EQ(profile.getTotals(), std::vector<float>(4, 0.0f));
    EXPECT_EQ(profile.getSamples(), std::vector<std::vector<float>>(4));
    EXPECT_EQ(profile.getScale(), 0.0f);
    profile.setScale(1000.0f);
    profile.setName("Profiler.html");
    EXPECT_EQ(profile.getScale(), 1000.0f);
    EXPECT_EQ(profile.getName(), "Profiler.html");
}
