/*
 * Pins the conversion between seconds and integer ticks, and the frame rate tied to each listed
 * time mode. The mode is also carried through a save to bytes and a load, in the ASCII and the
 * binary form, to show that it survives as the same enum value.
 */
#include "platform/fbx/FbxScene.h"
#include "platform/fbx/FbxTime.h"
#include "platform/fbx/FbxTimeMode.h"

#include <gtest/gtest.h>

#include <string>

using platform::fbx::FbxError;
using platform::fbx::FbxForm;
using platform::fbx::FbxScene;
using platform::fbx::FbxTime;
using platform::fbx::FbxTimeMode;

TEST(FbxTime, WholeMillisecondsConvertToTicksExactlyAndBack)
{
    // Most of these fractions, such as 0.017, have no exact double, yet the tick count must come
    // out whole: 17 ms is 17 * 46186158 = 785164686 ticks. The round trip is compared in ticks,
    // where equality is exact.
    for (std::int64_t ms : {0LL, 1LL, -1LL, 17LL, 1000LL, 33333LL, 3600000LL, 86400000LL}) {
        const FbxTime time = FbxTime::fromSeconds(static_cast<double>(ms) / 1000.0);
        EXPECT_EQ(time.ticks(), ms * FbxTime::kTicksPerMillisecond) << ms;
        EXPECT_EQ(FbxTime::fromSeconds(time.seconds()).ticks(), time.ticks()) << ms;
    }
    // The loop above uses the constant on both sides of its reasoning and would not notice a
    // changed value, so the number is fixed here.
    EXPECT_EQ(FbxTime::kTicksPerMillisecond, 46186158);
    FbxTime set;
    set.setSeconds(2.5);
    EXPECT_DOUBLE_EQ(set.seconds(), 2.5);
}

struct TimeModeCase {
    const char* name;
    FbxTimeMode mode;
    double frameRate;
};

class FbxTimeModes : public ::testing::TestWithParam<TimeModeCase> {};

TEST_P(FbxTimeModes, HaveTheirFrameRateAndSurviveASaveInBothForms)
{
    const TimeModeCase& c = GetParam();
    EXPECT_DOUBLE_EQ(platform::fbx::fbxFrameRate(c.mode), c.frameRate);
    // Each form starts from a fresh scene, so nothing carries over from the previous save.
    for (FbxForm form : {FbxForm::Ascii, FbxForm::Binary}) {
        FbxScene scene;
        scene.setTimeMode(c.mode);
        std::string bytes;
        FbxError error;
        ASSERT_TRUE(scene.saveBytes({form, ""}, bytes, error)) << error.message;
        const std::unique_ptr<FbxScene> loaded = FbxScene::loadBytes(bytes, "modes.fbx", "", error);
        ASSERT_TRUE(loaded) << error.message;
        EXPECT_EQ(loaded->timeMode(), c.mode);
    }
}

// "unset" and "frames30" share the rate 30.0, so a file that kept just the rate could not tell
// them apart after loading. The ntsc rate is 29.97 itself; 30000/1001 would fail the comparison.
INSTANTIATE_TEST_SUITE_P(Table, FbxTimeModes,
                         ::testing::Values(TimeModeCase{"unset", FbxTimeMode::Default, 30.0},
                                           TimeModeCase{"frames120", FbxTimeMode::Frames120, 120.0},
                                           TimeModeCase{"frames100", FbxTimeMode::Frames100, 100.0},
                                           TimeModeCase{"frames60", FbxTimeMode::Frames60, 60.0},
                                           TimeModeCase{"frames50", FbxTimeMode::Frames50, 50.0},
                                           TimeModeCase{"frames48", FbxTimeMode::Frames48, 48.0},
                                           TimeModeCase{"frames30", FbxTimeMode::Frames30, 30.0},
                                           TimeModeCase{"ntsc", FbxTimeMode::Ntsc, 29.97},
                                           TimeModeCase{"pal", FbxTimeMode::Pal, 25.0},
                                           TimeModeCase{"cinema", FbxTimeMode::Cinema, 24.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FbxTimeModes, ANewSceneHasTheDefaultMode)
{
    EXPECT_EQ(FbxScene().timeMode(), FbxTimeMode::Default);
}
