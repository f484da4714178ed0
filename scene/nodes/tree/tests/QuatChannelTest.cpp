/*
 * Checks how a quaternion channel evaluates and edits its keys, and when it must forget what it
 * remembers between calls: the last value it answered and the cursor of its key search. Most tests
 * start from the two-key channel built by quarterTurn, change or query it, and compare the answer
 * as a rotation. Exact equality is kept for the places where the stored or cached value itself is
 * meant.
 */
#include "scene/nodes/tree/QuatChannel.h"

#include "base/math/Quat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using QXData::QuatChannel;

namespace {

const float kQuatHalfPi = std::numbers::pi_v<float> / 2;

// The scalar part comes first and the vector part holds half the angle, so a quarter turn gives
// about (0.7071, 0, 0, 0.7071).
QX::Vector4 quatAboutZ(float angle)
{
    return QX::Vector4(std::cos(angle / 2), 0.0f, 0.0f, std::sin(angle / 2));
}

// Both arguments must have unit length. Their dot product is then the cosine of half the angle
// between the rotations, and its absolute value makes q and -q equal. The tolerance of 1e-5 lets
// angles differ by about 0.009 radians.
void expectSameQuatRotation(const QX::Vector4& expected, const QX::Vector4& actual)
{
    EXPECT_NEAR(1.0f, std::fabs(expected.dot(actual)), 1e-5f);
}

// The keys run from no rotation at 0 to a quarter turn at 1. Type 0 holds a key's value, 1 is
// linear and 2 is cubic; updateInterpolator comes last so that the channel's function matches the
// type.
QuatChannel quarterTurn(int type = 1)
{
    QuatChannel channel("Hips.quat");
    channel.setInterpolationType(type);
    channel.setKeyFrameAt(0.0f, quatAboutZ(0.0f));
    channel.setKeyFrameAt(1.0f, quatAboutZ(kQuatHalfPi));
    channel.updateInterpolator();
    return channel;
}

} // namespace

TEST(QuatChannelTest, EvaluatesAtAndBetweenKeys)
{
    QuatChannel linear = quarterTurn();
    QuatChannel constant = quarterTurn(0);
    EXPECT_EQ(1, linear.getChannelKind());
    EXPECT_EQ("Hips.quat", linear.getChannelName());
    // Times outside the keys take the nearest end key, and the last case steps back from 4 to
    // 0.25. Halfway, the linear channel has turned by a quarter of pi while the constant one still
    // holds the first key.
    const struct {
        float time, linearAngle, constantAngle;
    } cases[] = {
        {-1.0f, 0.0f, 0.0f},  {0.0f, 0.0f, 0.0f},         {0.5f, kQuatHalfPi / 2, 0.0f},
        {1.0f, kQuatHalfPi, kQuatHalfPi}, {4.0f, kQuatHalfPi, kQuatHalfPi}, {0.25f, kQuatHalfPi / 4, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        expectSameQuatRotation(quatAboutZ(c.linearAngle), linear.valueAt(c.time));
        expectSameQuatRotation(quatAboutZ(c.constantAngle), constant.valueAt(c.time));
    }
}

TEST(QuatChannelTest, NoKeysGiveTheIdentity)
{
    QuatChannel channel;
    EXPECT_EQ(QX::Vector4(1.0f, 0.0f, 0.0f, 0.0f), channel.valueAt(0.0f));
    EXPECT_EQ(0.0f, channel.getEndTime());
    EXPECT_EQ(0, channel.getNumKeys());
}

// Blending the components of q and -q as they stand would give 0.5q - 0.5q = 0 at the middle,
// which is no rotation, so the channel has to bring both keys to the same sign first.
TEST(QuatChannelTest, OppositeSignsAreOneRotation)
{
    QuatChannel channel("Hips.quat");
    const QX::Vector4 q = quatAboutZ(0.7f);
    channel.setKeyFrameAt(0.0f, q);
    channel.setKeyFrameAt(1.0f, q * -1.0f);
    channel.updateInterpolator();
    for (float t : {0.1f, 0.5f, 0.9f})
        expectSameQuatRotation(q, channel.valueAt(t));
}

TEST(QuatChannelTest, RepeatedTimeAnswersFromTheCache)
{
    QuatChannel channel = quarterTurn();
    const QX::Vector4& first = channel.valueAt(0.5f);
    const QX::Vector4 value = first;
    // Equal addresses show that both calls refer to the same stored value.
    EXPECT_EQ(&first, &channel.valueAt(0.5f));
    EXPECT_EQ(value, channel.valueAt(0.5f));

    // A key set at 0.0005 merges into the key at 0 and is cached for
    // 0.0005, where interpolating would already lean towards the next key.
    const QX::Vector4 q = quatAboutZ(-1.0f);
    channel.setKeyFrameAt(0.0005f, q);
    EXPECT_EQ(0.0f, channel.getKeys()[0].time);
    EXPECT_EQ(q, channel.valueAt(0.0005f));
    channel.valueAt(0.7f);
    // The query at 0.7 has replaced the cached value, so this one interpolates: 0.0005 of the way
    // from -1 to about 1.571 radians is a turn of 0.0013, enough to differ exactly but inside the
    // rotation tolerance.
    EXPECT_NE(q, channel.valueAt(0.0005f));
    expectSameQuatRotation(q, channel.valueAt(0.0005f));
}

TEST(QuatChannelTest, MergedKeyTakesTheValueAndKeepsItsTime)
{
    QuatChannel channel = quarterTurn();
    const QX::Vector4 q = quatAboutZ(0.3f);
    // 0.0004 from the key at 1 merges into it, while 1.002 is two milliseconds away and becomes a
    // third key.
    channel.setKeyFrameAt(1.0004f, q);
    ASSERT_EQ(2, channel.getNumKeys());
    EXPECT_EQ(1.0f, channel.getKeys()[1].time);
    EXPECT_EQ(q, channel.getKeys()[1].q);
    channel.setKeyFrameAt(1.002f, q);
    EXPECT_EQ(3, channel.getNumKeys());
    channel.setKeyFrameAt(5.0f, 3.0f); // the real form does nothing here
    EXPECT_EQ(3, channel.getNumKeys());
}

// A removed key's value must not come back from the cache.
TEST(QuatChannelTest, RemovingKeysForgetsTheCachedValue)
{
    QuatChannel channel = quarterTurn();
    const QX::Vector4 q = quatAboutZ(1.0f);
    channel.setKeyFrameAt(3.0f, q);
    channel.removeKeys(2.5f, 3.5f);
    // Setting the key left its value cached for time 3. With the key gone, the last one is the
    // quarter turn at 1, and time 3 must clamp to that.
    expectSameQuatRotation(quatAboutZ(kQuatHalfPi), channel.valueAt(3.0f));

    channel.setKeyFrameAt(3.0f, q);
    channel.clearKeys();
    EXPECT_EQ(QX::Vector4(1.0f, 0.0f, 0.0f, 0.0f), channel.valueAt(3.0f));
}

TEST(QuatChannelTest, CursorStaysValidAcrossInsertionsAndRemovals)
{
    QuatChannel channel = quarterTurn();
    channel.setKeyFrameAt(2.0f, quatAboutZ(0.0f));
    channel.valueAt(2.5f);
    EXPECT_EQ(2u, channel.getCursorPosition());
    channel.removeKeys(0.5f, 5.0f);
    EXPECT_EQ(0u, channel.getCursorPosition());
    expectSameQuatRotation(quatAboutZ(0.0f), channel.valueAt(2.6f));
    // The new key goes in front of the only one left, which moves to index 1. Time -0.5 is halfway
    // between them, hence half of the quarter turn.
    channel.setKeyFrameAt(-1.0f, quatAboutZ(kQuatHalfPi));
    expectSameQuatRotation(quatAboutZ(kQuatHalfPi / 2), channel.valueAt(-0.5f));
}

TEST(QuatChannelTest, UpdatingTheInterpolatorDropsTheCache)
{
    QuatChannel channel = quarterTurn();
    channel.valueAt(0.5f);
    channel.setInterpolationType(0);
    channel.updateInterpolator();
    // The linear answer for 0.5 was cached before the type changed; a constant channel holds the
    // key at 0 there.
    expectSameQuatRotation(quatAboutZ(0.0f), channel.valueAt(0.5f));
}

TEST(QuatChannelTest, CubicChannelsEvaluateLinearly)
{
    QuatChannel channel = quarterTurn(2);
    // Type 2 has no interpolation function even after an update, so evaluation has to cope with a
    // null one.
    EXPECT_EQ(nullptr, channel.getInterpolator());
    expectSameQuatRotation(quatAboutZ(kQuatHalfPi / 2), channel.valueAt(0.5f));
}

TEST(QuatChannelTest, ClonesStartWithAnEmptyCache)
{
    QuatChannel channel = quarterTurn();
    channel.valueAt(0.5f);
    auto copy = channel.clone();
    auto* quat = dynamic_cast<QuatChannel*>(copy.get());
    ASSERT_NE(nullptr, quat);
    EXPECT_EQ(2, quat->getNumKeys());
    EXPECT_EQ(0u, quat->getCursorPosition());
    expectSameQuatRotation(quatAboutZ(kQuatHalfPi / 2), quat->valueAt(0.5f));
    std::vector<float> times;
    quat->appendKeyTimes(times);
    EXPECT_EQ((std::vector<float>{0.0f, 1.0f}), times);
}
