#include "platform/fbx/FbxCurve.h"
#include "platform/fbx/FbxCurveNode.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

using platform::fbx::FbxAxis;
using platform::fbx::FbxCurve;
using platform::fbx::FbxCurveKey;
using platform::fbx::FbxCurveNode;
using platform::fbx::FbxInterpolation;
using platform::fbx::FbxTangentMode;
using platform::fbx::FbxTime;

namespace {

FbxTime curveSeconds(double seconds) { return FbxTime::fromSeconds(seconds); }

FbxCurveKey curveKey(double seconds, double value, FbxInterpolation interpolation)
{
    FbxCurveKey key;
    key.time = curveSeconds(seconds);
    key.value = value;
    key.interpolation = interpolation;
    return key;
}

FbxCurve curveOf(const std::vector<FbxCurveKey>& keys, double defaultValue = 0.0)
{
    FbxCurve curve;
    curve.setDefaultValue(defaultValue);
    curve.setKeys(keys);
    return curve;
}

} // namespace

struct CurveEvaluationCase {
    const char* name;
    std::vector<FbxCurveKey> keys;
    double seconds;
    double expected;
};

class FbxCurveEvaluation : public ::testing::TestWithParam<CurveEvaluationCase> {};

TEST_P(FbxCurveEvaluation, GivesTheValueAtTheTime)
{
    const CurveEvaluationCase& c = GetParam();
    EXPECT_NEAR(curveOf(c.keys, -7.0).evaluate(curveSeconds(c.seconds)), c.expected, 1e-9) << c.name;
}

// Cubic keys with automatic tangents: at 0, 1 and 2 s, values 0, 1 and 0.
// The middle key's slope is the centred difference (0), the ends' the
// one-sided differences (+1 and -1), so at 0.5 s the Hermite curve gives
// h01 × 1 + h10 × 1 = 0.5 + 0.125.
const std::vector<FbxCurveKey> kHillKeys = {curveKey(0, 0, FbxInterpolation::Cubic),
                                            curveKey(1, 1, FbxInterpolation::Cubic),
                                            curveKey(2, 0, FbxInterpolation::Cubic)};

INSTANTIATE_TEST_SUITE_P(
    Table, FbxCurveEvaluation,
    ::testing::Values(
        CurveEvaluationCase{"noKeyGivesTheDefault", {}, 3.0, -7.0},
        CurveEvaluationCase{"singleKeyBefore", {curveKey(1, 4, FbxInterpolation::Linear)}, 0.0, 4.0},
        CurveEvaluationCase{"singleKeyOn", {curveKey(1, 4, FbxInterpolation::Linear)}, 1.0, 4.0},
        CurveEvaluationCase{"singleKeyAfter", {curveKey(1, 4, FbxInterpolation::Linear)}, 9.0, 4.0},
        CurveEvaluationCase{"constantHoldsBetween",
                            {curveKey(0, 2, FbxInterpolation::Constant), curveKey(1, 6, FbxInterpolation::Linear)},
                            0.99, 2.0},
        CurveEvaluationCase{"constantOnNextKey",
                            {curveKey(0, 2, FbxInterpolation::Constant), curveKey(1, 6, FbxInterpolation::Linear)},
                            1.0, 6.0},
        CurveEvaluationCase{"linearBetween",
                            {curveKey(0, 2, FbxInterpolation::Linear), curveKey(2, 6, FbxInterpolation::Linear)},
                            0.5, 3.0},
        CurveEvaluationCase{"linearOnFirstKey",
                            {curveKey(0, 2, FbxInterpolation::Linear), curveKey(2, 6, FbxInterpolation::Linear)},
                            0.0, 2.0},
        CurveEvaluationCase{"beforeFirstKey",
                            {curveKey(1, 2, FbxInterpolation::Linear), curveKey(2, 6, FbxInterpolation::Linear)},
                            -5.0, 2.0},
        CurveEvaluationCase{"afterLastKey",
                            {curveKey(1, 2, FbxInterpolation::Linear), curveKey(2, 6, FbxInterpolation::Constant)},
                            50.0, 6.0},
        CurveEvaluationCase{"cubicOnMiddleKey", kHillKeys, 1.0, 1.0},
        CurveEvaluationCase{"cubicBetween", kHillKeys, 0.5, 0.625},
        CurveEvaluationCase{"cubicMirrored", kHillKeys, 1.5, 0.625},
        CurveEvaluationCase{"twoCubicKeysAreStraight",
                            {curveKey(0, 0, FbxInterpolation::Cubic), curveKey(4, 8, FbxInterpolation::Cubic)}, 1.0,
                            2.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FbxCurve, UserTangentsTakeTheirSlopesFromTheDataWords)
{
    FbxCurveKey first = curveKey(0, 0, FbxInterpolation::Cubic);
    first.tangentMode = FbxTangentMode::User;
    first.data0 = 4.0; // right slope
    first.data1 = 0.0; // the next key's left slope
    const FbxCurve curve = curveOf({first, curveKey(1, 1, FbxInterpolation::Cubic)});
    // h10(0.5) × 4 + h01(0.5) × 1 = 0.125 × 4 + 0.5
    EXPECT_NEAR(curve.evaluate(curveSeconds(0.5)), 1.0, 1e-12);
}

TEST(FbxCurve, AddKeyInsertsInTimeOrderAndReusesAKeyAtTheSameTime)
{
    FbxCurve curve = curveOf({curveKey(0, 1, FbxInterpolation::Linear), curveKey(2, 5, FbxInterpolation::Linear)});
    EXPECT_EQ(curve.addKey(curveSeconds(1)), 1u);
    ASSERT_EQ(curve.keyCount(), 3u);
    const FbxCurveKey added = *curve.key(1);
    EXPECT_EQ(added.time, curveSeconds(1));
    EXPECT_DOUBLE_EQ(added.value, 3.0); // valued as the curve was there
    EXPECT_EQ(added.interpolation, FbxInterpolation::Cubic);
    EXPECT_EQ(added.tangentMode, FbxTangentMode::Automatic);
    EXPECT_EQ(curve.addKey(curveSeconds(2)), 2u);
    EXPECT_EQ(curve.keyCount(), 3u);
    EXPECT_FALSE(curve.key(3).has_value());
}

TEST(FbxCurve, SetKeyStoresEveryFieldAndRefusesAnIndexPastTheEnd)
{
    FbxCurve curve;
    curve.beginKeyModification();
    const std::size_t index = curve.addKey(curveSeconds(0.5));
    FbxCurveKey key;
    key.time = curveSeconds(0.5);
    key.value = 12.5;
    key.interpolation = FbxInterpolation::Linear;
    key.tangentMode = FbxTangentMode::Automatic;
    key.data0 = 0.25;
    key.data1 = -0.5;
    key.weighted = true;
    key.weight0 = 0.2;
    key.weight1 = 0.4;
    key.velocity0 = 1.5;
    key.velocity1 = -2.5;
    EXPECT_TRUE(curve.setKey(index, key));
    EXPECT_FALSE(curve.setKey(index + 1, key));
    curve.endKeyModification();
    EXPECT_EQ(curve.key(index), key);
}

// A curve keeps a plain key (automatic, unweighted, no velocity) compact and
// what any other key holds beyond its time and value apart: every field
// comes back bit for bit, through the whole list, a copy, and a key set
// plain and shaped again, and the copy's changes leave the original's keys.
TEST(FbxCurve, EveryKeyComesBackBitForBitWhateverItHolds)
{
    std::vector<FbxCurveKey> keys;
    keys.push_back(curveKey(0, 1, FbxInterpolation::Cubic)); // plain
    FbxCurveKey negativeZero = curveKey(1, -0.0, FbxInterpolation::Linear);
    negativeZero.data0 = -0.0;
    keys.push_back(negativeZero);
    FbxCurveKey user = curveKey(2, 3, FbxInterpolation::Cubic);
    user.tangentMode = FbxTangentMode::User;
    user.data0 = 4.0;
    user.data1 = -2.0;
    keys.push_back(user);
    FbxCurveKey weighted = curveKey(3, 4, FbxInterpolation::Constant);
    weighted.weighted = true;
    weighted.weight0 = 0.3333333333333333; // the default's text, not its bits
    weighted.weight1 = 0.25;
    weighted.velocity1 = 7.5;
    keys.push_back(weighted);
    FbxCurveKey velocity = curveKey(4, 5, FbxInterpolation::Linear);
    velocity.velocity0 = 1e-300;
    keys.push_back(velocity);

    FbxCurve curve;
    curve.setKeys(keys);
    ASSERT_EQ(curve.keyCount(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(curve.key(i), keys[i]) << i;
        EXPECT_EQ(curve.keyTime(i), keys[i].time) << i;
    }
    EXPECT_EQ(curve.keys(), keys);

    FbxCurve copy = curve;
    EXPECT_EQ(copy, curve);
    ASSERT_TRUE(copy.setKey(2, curveKey(2, 3, FbxInterpolation::Cubic)));
    EXPECT_EQ(copy.key(2), curveKey(2, 3, FbxInterpolation::Cubic));
    EXPECT_FALSE(copy == curve);
    EXPECT_EQ(curve.key(2), user);
    ASSERT_TRUE(copy.setKey(2, user));
    EXPECT_EQ(copy.key(2), user);
    EXPECT_EQ(copy, curve);
    FbxCurveKey shapedFirst = velocity;
    shapedFirst.time = keys[0].time;
    ASSERT_TRUE(copy.setKey(0, shapedFirst));
    EXPECT_EQ(copy.key(0), shapedFirst);
    EXPECT_EQ(curve.key(0), keys[0]);
    EXPECT_EQ(curve.keys(), keys);
}

// Two threads that read one curve may both ask for its keys whole: the
// list is made once, under the curve's lock, and both get it.
TEST(FbxCurve, TwoThreadsAskingForTheWholeKeysGetTheSameList)
{
    constexpr int kKeys = 2000;
    FbxCurve curve;
    for (int i = 0; i < kKeys; ++i) {
        FbxCurveKey key = curveKey(i / 30.0, i, FbxInterpolation::Linear);
        key.velocity0 = i; // a shape of its own for most keys
        ASSERT_TRUE(curve.appendKey(key));
    }
    const FbxCurve& shared = curve;
    const std::vector<FbxCurveKey>* seen[2] = {nullptr, nullptr};
    std::thread other([&] { seen[1] = &shared.keys(); });
    seen[0] = &shared.keys();
    other.join();
    EXPECT_EQ(seen[0], seen[1]);
    ASSERT_EQ(seen[0]->size(), static_cast<std::size_t>(kKeys));
    EXPECT_EQ((*seen[0])[kKeys - 1], *curve.key(kKeys - 1));
}

// A reader gives a curve its keys one after another in time: a key not
// later than the last is refused and changes nothing.
TEST(FbxCurve, AppendKeyTakesOnlyAKeyLaterThanTheLast)
{
    FbxCurve curve;
    EXPECT_TRUE(curve.appendKey(curveKey(1, 1, FbxInterpolation::Linear)));
    FbxCurveKey user = curveKey(2, 2, FbxInterpolation::Cubic);
    user.tangentMode = FbxTangentMode::User;
    user.data1 = 3.0;
    EXPECT_TRUE(curve.appendKey(user));
    EXPECT_FALSE(curve.appendKey(curveKey(2, 9, FbxInterpolation::Linear)));
    EXPECT_FALSE(curve.appendKey(curveKey(0.5, 9, FbxInterpolation::Linear)));
    ASSERT_EQ(curve.keyCount(), 2u);
    EXPECT_EQ(curve.key(1), user);
    EXPECT_EQ(curve.keys(), (std::vector<FbxCurveKey>{curveKey(1, 1, FbxInterpolation::Linear), user}));
}

TEST(FbxCurve, KeysMovedDuringModificationAreSortedAtItsEnd)
{
    FbxCurve curve = curveOf({curveKey(0, 1, FbxInterpolation::Linear), curveKey(1, 2, FbxInterpolation::Linear)});
    curve.beginKeyModification();
    ASSERT_TRUE(curve.setKey(0, curveKey(3, 9, FbxInterpolation::Linear)));
    EXPECT_DOUBLE_EQ(curve.key(0)->value, 9.0); // order kept while modifying
    curve.endKeyModification();
    EXPECT_DOUBLE_EQ(curve.key(0)->value, 2.0);
    EXPECT_DOUBLE_EQ(curve.key(1)->value, 9.0);
}

// A take is written one key after another in time, each key in a
// modification of its own: no key stands out of order, so none costs a sort
// of the keys before it, and writing a take takes time in proportion to its
// keys. A key moved out of order is still put in place, within a
// modification at its end and outside one at once.
TEST(FbxCurve, KeysWrittenInTimeOrderCostNoSort)
{
    constexpr int kWrittenKeys = 500;
    FbxCurve curve;
    for (int i = 0; i < kWrittenKeys; ++i) {
        const FbxTime time = curveSeconds(i / 30.0);
        curve.beginKeyModification();
        ASSERT_TRUE(curve.setKey(curve.addKey(time), curveKey(i / 30.0, i, FbxInterpolation::Linear)));
        curve.endKeyModification();
        ASSERT_TRUE(curve.setKey(curve.keyCount() - 1, curveKey(i / 30.0, i, FbxInterpolation::Cubic)));
    }
    EXPECT_EQ(0u, curve.sortCount());
    ASSERT_EQ(static_cast<std::size_t>(kWrittenKeys), curve.keyCount());

    curve.beginKeyModification();
    ASSERT_TRUE(curve.setKey(0, curveKey(kWrittenKeys, -1, FbxInterpolation::Linear)));
    EXPECT_EQ(0u, curve.sortCount());
    curve.endKeyModification();
    EXPECT_EQ(1u, curve.sortCount());
    EXPECT_DOUBLE_EQ(-1.0, curve.key(kWrittenKeys - 1)->value);
    EXPECT_DOUBLE_EQ(1.0, curve.key(0)->value);

    ASSERT_TRUE(curve.setKey(kWrittenKeys - 1, curveKey(-1.0, -2, FbxInterpolation::Linear)));
    EXPECT_EQ(2u, curve.sortCount());
    EXPECT_DOUBLE_EQ(-2.0, curve.key(0)->value);
    for (std::size_t i = 1; i < curve.keyCount(); ++i)
        EXPECT_LT(curve.key(i - 1)->time, curve.key(i)->time) << i;
}

TEST(FbxCurve, KeysAddedWithinTheReservedRoomStayWhereTheyAre)
{
    constexpr int kReserved = 300;
    FbxCurve curve;
    curve.addKey(curveSeconds(0.0));
    curve.reserveKeys(kReserved);
    EXPECT_EQ(1u, curve.keyCount());
    const FbxCurveKey* first = curve.keys().data();
    for (int i = 1; i < kReserved; ++i)
        curve.addKey(curveSeconds(i / 30.0));
    ASSERT_EQ(static_cast<std::size_t>(kReserved), curve.keyCount());
    // Never moved: the room was made once.
    EXPECT_EQ(first, curve.keys().data());
}

TEST(FbxCurve, SetInterpolationChangesEveryKey)
{
    FbxCurve curve = curveOf({curveKey(0, 0, FbxInterpolation::Linear), curveKey(1, 4, FbxInterpolation::Cubic)});
    curve.setInterpolation(FbxInterpolation::Constant);
    EXPECT_EQ(curve.key(0)->interpolation, FbxInterpolation::Constant);
    EXPECT_EQ(curve.key(1)->interpolation, FbxInterpolation::Constant);
    EXPECT_DOUBLE_EQ(curve.evaluate(curveSeconds(0.5)), 0.0);
}

// A reader samples a curve as if every key had one interpolation: the same
// values as turning the keys, which stay as they are.
TEST(FbxCurve, EvaluatingAsAnInterpolationGivesWhatTurningEveryKeyGives)
{
    FbxCurveKey user = curveKey(1, 3, FbxInterpolation::Linear);
    user.tangentMode = FbxTangentMode::User;
    user.data0 = 4.0;
    user.data1 = -2.0;
    const FbxCurve curve = curveOf({curveKey(0, 0, FbxInterpolation::Constant), user,
                                    curveKey(2, 1, FbxInterpolation::Cubic), curveKey(3.5, 5, FbxInterpolation::Linear)});
    const FbxCurve unchanged = curve;
    for (FbxInterpolation interpolation :
         {FbxInterpolation::Constant, FbxInterpolation::Linear, FbxInterpolation::Cubic}) {
        FbxCurve turned = curve;
        turned.setInterpolation(interpolation);
        for (double seconds : {-1.0, 0.0, 0.25, 1.0, 1.5, 1.9, 2.0, 2.7, 3.5, 4.0}) {
            const double asTurned = turned.evaluate(curveSeconds(seconds));
            EXPECT_EQ(curve.evaluate(curveSeconds(seconds), interpolation), asTurned)
                << static_cast<int>(interpolation) << " at " << seconds;
        }
    }
    EXPECT_EQ(curve, unchanged);
    // The keys' own interpolations still give the plain evaluation.
    EXPECT_DOUBLE_EQ(curve.evaluate(curveSeconds(0.5)), 0.0);
}

// A reader sampling in time order keeps a hint of where it found the keys;
// samples forward a step or many, back, and past either end give what a
// search of all the keys gives.
TEST(FbxCurve, EvaluatingFromAHintGivesWhatASearchOfAllTheKeysGives)
{
    std::vector<FbxCurveKey> keys;
    const FbxInterpolation kinds[] = {FbxInterpolation::Constant, FbxInterpolation::Linear, FbxInterpolation::Cubic};
    for (int i = 0; i < 20; ++i)
        keys.push_back(curveKey(0.5 * i, (i * 7) % 5 - 2.0, kinds[i % 3]));
    const FbxCurve curve = curveOf(keys);
    std::vector<double> times;
    for (double t = -0.3; t < 10.5; t += 0.1)
        times.push_back(t);
    for (double t : {3.0, 2.9, 0.0, 9.5, 9.5, 1.25, 8.0, -4.0, 12.0, 4.5, 4.75, 5.0})
        times.push_back(t);
    for (FbxInterpolation interpolation : kinds) {
        std::size_t hint = 0;
        for (double seconds : times)
            EXPECT_EQ(curve.evaluate(curveSeconds(seconds), interpolation, hint),
                      curve.evaluate(curveSeconds(seconds), interpolation))
                << static_cast<int>(interpolation) << " at " << seconds;
    }
}

struct KeyTimeCase {
    const char* name;
    double seconds;
    std::optional<double> next;
    std::optional<double> last;
};

class FbxCurveNodeKeyTimes : public ::testing::TestWithParam<KeyTimeCase> {};

TEST_P(FbxCurveNodeKeyTimes, FindsTheNextKeyAfterAndTheLastAtOrBefore)
{
    // X keyed at 1 and 4 s, Y at 2 s, Z at 3 s.
    FbxCurveNode rotation;
    rotation.curve(FbxAxis::X).setKeys({curveKey(1, 0, FbxInterpolation::Linear), curveKey(4, 0, FbxInterpolation::Linear)});
    rotation.curve(FbxAxis::Y).setKeys({curveKey(2, 0, FbxInterpolation::Linear)});
    rotation.curve(FbxAxis::Z).setKeys({curveKey(3, 0, FbxInterpolation::Linear)});
    const KeyTimeCase& c = GetParam();
    const auto seconds = [](std::optional<FbxTime> t) { return t ? std::optional<double>(t->seconds()) : std::nullopt; };
    EXPECT_EQ(seconds(rotation.nextKeyTime(curveSeconds(c.seconds))), c.next) << c.name;
    EXPECT_EQ(seconds(rotation.lastKeyTime(curveSeconds(c.seconds))), c.last) << c.name;
    // A sampling's hints, wherever they stand, find the same keys.
    for (FbxCurveNode::Hints hints : {FbxCurveNode::Hints{}, FbxCurveNode::Hints{1, 1, 1}, FbxCurveNode::Hints{9, 9, 9}}) {
        EXPECT_EQ(seconds(rotation.nextKeyTime(curveSeconds(c.seconds), hints)), c.next) << c.name;
        EXPECT_EQ(seconds(rotation.lastKeyTime(curveSeconds(c.seconds), hints)), c.last) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FbxCurveNodeKeyTimes,
                         ::testing::Values(KeyTimeCase{"beforeAll", 0.0, 1.0, std::nullopt},
                                           KeyTimeCase{"onAKey", 2.0, 3.0, 2.0},
                                           KeyTimeCase{"betweenCurves", 2.5, 3.0, 2.0},
                                           KeyTimeCase{"onTheLast", 4.0, std::nullopt, 4.0},
                                           KeyTimeCase{"afterAll", 9.0, std::nullopt, 4.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FbxCurveNode, AChannelWithoutKeysHasNoKeyTimes)
{
    const FbxCurveNode empty;
    EXPECT_FALSE(empty.nextKeyTime(curveSeconds(0)).has_value());
    EXPECT_FALSE(empty.lastKeyTime(curveSeconds(0)).has_value());
}
