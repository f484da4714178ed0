/*
 * Checks a list of vector keys that stays sorted by time whatever the order of insertion, and the
 * angles interpolated from it, with the end values held outside the keys.
 */
#include "fileio/formats/Vector3KeyList.h"

#include "base/core/errors/DuplicateNameException.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Vector3KeyList, KeepsOneKeyPerTimeInTimeOrder)
{
    Vector3KeyList keys;
    // The second key at 0.5 is refused and insertKey returns false. The flag passed last chooses
    // between this quiet refusal and the exception below.
    const std::pair<double, bool> inserts[] = {{2.0, true}, {0.5, true}, {1.0, true}, {0.5, false}, {3.0, true}};
    for (const auto& [time, inserted] : inserts)
        EXPECT_EQ(inserted, keys.insertKey(time, QX::Vector3(static_cast<float>(time), 0.0f, 0.0f), false)) << time;
    std::vector<double> times;
    for (const Vector3KeyList::Key& key : keys.keys())
        times.push_back(key.first);
    EXPECT_EQ((std::vector<double>{0.5, 1.0, 2.0, 3.0}), times);

    const std::string message = testsupport::messageOf<DuplicateNameException>(
        [&] { keys.insertKey(1.0, QX::Vector3(9.0f, 9.0f, 9.0f), true); });
    EXPECT_NE(std::string::npos, message.find("QX::Vector3")) << message;
    EXPECT_EQ(4u, keys.size());
    // Index 1 is the key at time 1.0: it still holds 1, not the 9 that was refused.
    EXPECT_FLOAT_EQ(1.0f, keys.keys()[1].second[0]);
}

TEST(Vector3KeyList, InterpolatesAnglesBetweenTheKeysAroundTheTime)
{
    Vector3KeyList keys;
    EXPECT_FLOAT_EQ(0.0f, keys.interpolateEulers(1.0)[0]);
    keys.insertKey(1.0, QX::Vector3(0.2f, 0.0f, 0.0f), false);
    keys.insertKey(2.0, QX::Vector3(0.6f, 0.0f, 0.0f), false);
    // At 1.75 the value is 0.2 + 0.75 x 0.4 = 0.5.
    const std::pair<double, float> cases[] = {{0.0, 0.2f}, {1.0, 0.2f}, {1.5, 0.4f}, {1.75, 0.5f}, {2.0, 0.6f}, {5.0, 0.6f}};
    for (const auto& [time, angle] : cases) {
        const QX::Vector3 at = keys.interpolateEulers(time);
        EXPECT_NEAR(angle, at[0], 1e-5f) << time;
        EXPECT_NEAR(0.0f, at[1], 1e-5f) << time;
        EXPECT_NEAR(0.0f, at[2], 1e-5f) << time;
    }
}

} // namespace
