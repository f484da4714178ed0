/*
 * Checks a channel of float keys: evaluation at and between keys, the merging and ordering of new
 * keys, removal by range, cloning and comparison. Evaluation keeps a cursor at the key it last
 * used, moves it forward with time and restarts from the front when time goes back, so edits of
 * the key list have to leave that cursor usable. Tests build channels with channelWith and read
 * the whole key list back with keysOf.
 */
#include "scene/nodes/tree/RealChannel.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/QXException.h"
#include "base/math/CompareException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using QXData::RealChannel;

namespace {

// Plain pairs can be compared with == against a literal list, so a test checks the number, order,
// times and values of the keys in one step.
std::vector<std::pair<float, float>> keysOf(const RealChannel& channel)
{
    std::vector<std::pair<float, float>> keys;
    for (const RealKey& key : channel.getKeys())
        keys.emplace_back(key.time, key.value);
    return keys;
}

// Keys pass through setKeyFrameAt, so its merging applies here too: list them more than a
// millisecond apart to get one key for each entry. The name appears in the error text and in the
// comparisons below.
RealChannel channelWith(std::initializer_list<std::pair<float, float>> keys, int type = 1)
{
    RealChannel channel;
    channel.setChannelName("Hips.tx");
    channel.setInterpolationType(type);
    for (const auto& [time, value] : keys)
        channel.setKeyFrameAt(time, value);
    channel.updateInterpolator();
    return channel;
}

using Keys = std::vector<std::pair<float, float>>;

} // namespace

TEST(RealChannelTest, StartsEmptyAndLinear)
{
    RealChannel channel;
    EXPECT_EQ("", channel.getChannelName());
    EXPECT_EQ(1, channel.getInterpolationType());
    EXPECT_EQ(nullptr, channel.getTimeSource());
    // The function stays null until updateInterpolator is called, although the type is already
    // linear.
    EXPECT_EQ(nullptr, channel.getInterpolator());
    EXPECT_EQ(0, channel.getNumKeys());
    EXPECT_EQ(0.0f, channel.getEndTime());
    EXPECT_EQ(0, channel.getChannelKind());
    EXPECT_EQ(0.0f, channel.valueAt(1.0f)); // no keys: 0
}

TEST(RealChannelTest, InterpolatesAtAndBetweenKeys)
{
    RealChannel linear = channelWith({{0.0f, 0.0f}, {1.0f, 10.0f}, {2.0f, 0.0f}});
    RealChannel constant = channelWith({{0.0f, 0.0f}, {1.0f, 10.0f}, {2.0f, 0.0f}}, 0);
    // At 1.5 the linear channel is halfway from 10 down to 0 and gives 5, while the constant one
    // holds 10. At 0.0000005 interpolation would give 0.000005, which the float comparison would
    // reject; the expected 0 shows that a time this close to a key takes the key's value.
    const struct {
        float time, linear, constant;
    } cases[] = {
        {-5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f},  {0.0000005f, 0.0f, 0.0f}, {0.5f, 5.0f, 0.0f},
        {1.0f, 10.0f, 10.0f}, {1.5f, 5.0f, 10.0f}, {2.0f, 0.0f, 0.0f},        {7.0f, 0.0f, 0.0f},
        {0.25f, 2.5f, 0.0f},  // going back in time restarts the search
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_FLOAT_EQ(c.linear, linear.valueAt(c.time));
        EXPECT_EQ(c.constant, constant.valueAt(c.time));
    }
}

TEST(RealChannelTest, CursorAdvancesWithTimeAndGoesBackToTheStart)
{
    RealChannel channel = channelWith({{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 2.0f}, {3.0f, 3.0f}});
    EXPECT_EQ(0u, channel.getCursorPosition());
    // The cursor is the index of the last key at or before the time: 1.5 lies between the keys at
    // 1 and 2, so it is 1. Past the end it stays on the last key, 3.
    channel.valueAt(1.5f);
    EXPECT_EQ(1u, channel.getCursorPosition());
    channel.valueAt(3.5f);
    EXPECT_EQ(3u, channel.getCursorPosition());
    channel.valueAt(0.5f);
    EXPECT_EQ(0u, channel.getCursorPosition());
    // Floats just below 2 are about 1.2e-7 apart, so the difference of 5e-7 survives rounding and
    // the time really is before the key.
    channel.valueAt(2.0f - 5e-7f); // within the search tolerance of the key at 2
    EXPECT_EQ(2u, channel.getCursorPosition());
    channel.resetCursor();
    EXPECT_EQ(0u, channel.getCursorPosition());
}

// The cursor must never point past the keys or at a stale key after the
// list changes under it.
TEST(RealChannelTest, CursorStaysValidAcrossInsertionsAndRemovals)
{
    RealChannel channel = channelWith({{0.0f, 0.0f}, {1.0f, 10.0f}, {2.0f, 20.0f}, {3.0f, 30.0f}});
    EXPECT_FLOAT_EQ(30.0f, channel.valueAt(3.0f));
    EXPECT_EQ(3u, channel.getCursorPosition());

    channel.removeKeys(1.5f, 5.0f); // the cursor's key goes
    EXPECT_EQ(2, channel.getNumKeys());
    // Only the keys at 0 and 1 are left, so time 3 clamps to 10, and 0.5 is halfway between 0 and
    // 10.
    EXPECT_FLOAT_EQ(10.0f, channel.valueAt(3.0f));
    EXPECT_FLOAT_EQ(5.0f, channel.valueAt(0.5f));

    channel.valueAt(1.0f);
    // The evaluation at 1 put the cursor on index 1, which now holds the new key. At 0.75 the
    // value is halfway from 100 to 10, which is 55.
    channel.setKeyFrameAt(0.5f, 100.0f); // inserted before the cursor's key
    EXPECT_FLOAT_EQ(100.0f, channel.valueAt(0.5f));
    EXPECT_FLOAT_EQ(55.0f, channel.valueAt(0.75f));
    EXPECT_FLOAT_EQ(10.0f, channel.valueAt(1.0f));

    for (int i = 0; i < 100; ++i) // enough to move the key storage
        channel.setKeyFrameAt(10.0f + i, float(i));
    // The loop ends with the key at 109 and value 99, and time 200 clamps to it.
    EXPECT_FLOAT_EQ(99.0f, channel.valueAt(200.0f));
    channel.clearKeys();
    EXPECT_EQ(0u, channel.getCursorPosition());
    EXPECT_EQ(0.0f, channel.valueAt(200.0f));
}

// A key set less than a millisecond from an existing one replaces its value and leaves its time
// alone; otherwise a new key is inserted in order. The same holds beyond both ends: -0.0009 merges
// into the key at 0, while -0.0011 becomes a new first key.
TEST(RealChannelTest, KeysMergeWithinAMillisecond)
{
    const struct {
        const char* what;
        float time;
        Keys expected;
    } cases[] = {
        {"inside, near a key", 1.0004f, {{0.0f, 1.0f}, {1.0f, 9.0f}, {2.0f, 3.0f}}},
        {"inside, just below a key", 0.9995f, {{0.0f, 1.0f}, {1.0f, 9.0f}, {2.0f, 3.0f}}},
        {"inside, far enough", 1.002f, {{0.0f, 1.0f}, {1.0f, 2.0f}, {1.002f, 9.0f}, {2.0f, 3.0f}}},
        {"first key, from before", -0.0009f, {{0.0f, 9.0f}, {1.0f, 2.0f}, {2.0f, 3.0f}}},
        {"before the first key", -0.0011f, {{-0.0011f, 9.0f}, {0.0f, 1.0f}, {1.0f, 2.0f}, {2.0f, 3.0f}}},
        {"last key, from after", 2.0009f, {{0.0f, 1.0f}, {1.0f, 2.0f}, {2.0f, 9.0f}}},
        {"after the last key", 2.0011f, {{0.0f, 1.0f}, {1.0f, 2.0f}, {2.0f, 3.0f}, {2.0011f, 9.0f}}},
        {"exactly on a key", 2.0f, {{0.0f, 1.0f}, {1.0f, 2.0f}, {2.0f, 9.0f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh channel for each case, since the previous one has been changed by its key.
        RealChannel channel = channelWith({{0.0f, 1.0f}, {1.0f, 2.0f}, {2.0f, 3.0f}});
        channel.setKeyFrameAt(c.time, 9.0f);
        EXPECT_EQ(c.expected, keysOf(channel));
    }
}

TEST(RealChannelTest, KeysStayInTimeOrder)
{
    RealChannel channel;
    for (float time : {3.0f, 1.0f, 2.0f, 0.0f, 2.5f})
        channel.setKeyFrameAt(time, time * 2);
    EXPECT_EQ((Keys{{0.0f, 0.0f}, {1.0f, 2.0f}, {2.0f, 4.0f}, {2.5f, 5.0f}, {3.0f, 6.0f}}), keysOf(channel));
    // The entry already in the vector must survive, because the times are appended to whatever the
    // caller has collected.
    std::vector<float> times{-1.0f};
    channel.appendKeyTimes(times);
    EXPECT_EQ((std::vector<float>{-1.0f, 0.0f, 1.0f, 2.0f, 2.5f, 3.0f}), times);
    EXPECT_EQ(3.0f, channel.getEndTime());
}

// NaN compares false with every number, so such a key would have no place in a list sorted by
// time. The exception has to come before the list is touched, which the last check confirms.
TEST(RealChannelTest, KeyTimeThatIsNotANumberIsRefused)
{
    RealChannel channel = channelWith({{0.0f, 1.0f}, {1.0f, 2.0f}});
    try {
        channel.setKeyFrameAt(std::numeric_limits<float>::quiet_NaN(), 5.0f);
        FAIL() << "no exception";
    } catch (const QXException& e) {
        EXPECT_STREQ("A key of the channel 'Hips.tx' has a time that is not a number.", e.what());
    }
    EXPECT_EQ((Keys{{0.0f, 1.0f}, {1.0f, 2.0f}}), keysOf(channel));
}

// Removal uses the exact bounds, without the merging tolerance: 1.0001 to 1.9999 leaves the keys
// at 1 and 2 alone. A range whose start lies after its end removes nothing.
TEST(RealChannelTest, RemovesKeysInAClosedRange)
{
    const struct {
        float from, to;
        Keys expected;
    } cases[] = {
        {1.0f, 2.0f, {{0.0f, 0.0f}, {3.0f, 3.0f}}}, // both ends included
        {1.0001f, 1.9999f, {{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 2.0f}, {3.0f, 3.0f}}},
        {-10.0f, 0.0f, {{1.0f, 1.0f}, {2.0f, 2.0f}, {3.0f, 3.0f}}},
        {3.0f, 3.0f, {{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 2.0f}}},
        {-1.0f, 10.0f, {}},
        {2.0f, 1.0f, {{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 2.0f}, {3.0f, 3.0f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        RealChannel channel = channelWith({{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 2.0f}, {3.0f, 3.0f}});
        channel.removeKeys(c.from, c.to);
        EXPECT_EQ(c.expected, keysOf(channel));
        // The end time is the time of the last key left, or 0 when none is.
        EXPECT_EQ(c.expected.empty() ? 0.0f : c.expected.back().first, channel.getEndTime());
    }
}

// The type stays cubic, but there is no function for it and the values are those of a straight
// line: a quarter of the way from 0 to 10 is 2.5.
TEST(RealChannelTest, CubicChannelsEvaluateLinearly)
{
    RealChannel channel = channelWith({{0.0f, 0.0f}, {1.0f, 10.0f}}, 2);
    EXPECT_EQ(2, channel.getInterpolationType());
    EXPECT_EQ(nullptr, channel.getInterpolator());
    EXPECT_FLOAT_EQ(5.0f, channel.valueAt(0.5f));
    EXPECT_FLOAT_EQ(2.5f, channel.valueAt(0.25f));
}

TEST(RealChannelTest, InterpolationFunctionFollowsTheTypeOnUpdate)
{
    RealChannel channel = channelWith({{0.0f, 0.0f}, {1.0f, 10.0f}});
    // The free function of the same name gives the function for a type, so equal pointers show
    // that the channel has picked the matching one.
    EXPECT_EQ(getInterpolator(1), channel.getInterpolator());
    channel.setInterpolationType(0);
    channel.updateInterpolator();
    EXPECT_EQ(getInterpolator(0), channel.getInterpolator());
    EXPECT_EQ(0.0f, channel.valueAt(0.5f));

    // Before any update the type decides.
    RealChannel fresh;
    fresh.setInterpolationType(0);
    fresh.setKeyFrameAt(0.0f, 0.0f);
    fresh.setKeyFrameAt(1.0f, 10.0f);
    // Constant gives the first key's 0; linear evaluation would have given 5.
    EXPECT_EQ(0.0f, fresh.valueAt(0.5f));
}

TEST(RealChannelTest, ScalesValuesAndClones)
{
    RealChannel channel = channelWith({{0.0f, 1.0f}, {1.0f, -2.0f}}, 0);
    // The channel keeps only the address of this local, and the clone below holds the same
    // address. Neither owns the clock, so it has to outlive their use of it.
    ExprParser::ValuePtr clock(0.5f);
    channel.setTimeSource(&clock);
    channel.scaleValues(2.5f);
    EXPECT_EQ((Keys{{0.0f, 2.5f}, {1.0f, -5.0f}}), keysOf(channel));

    // Moves the cursor to index 1, so that the 0 found in the clone shows the cursor was not
    // copied.
    channel.valueAt(1.0f);
    auto copy = channel.clone();
    auto* real = dynamic_cast<RealChannel*>(copy.get());
    ASSERT_NE(nullptr, real);
    EXPECT_EQ("Hips.tx", real->getChannelName());
    EXPECT_EQ(0, real->getInterpolationType());
    EXPECT_EQ(&clock, real->getTimeSource());
    EXPECT_EQ(channel.getInterpolator(), real->getInterpolator());
    EXPECT_EQ(0u, real->getCursorPosition());
    EXPECT_EQ(keysOf(channel), keysOf(*real));
    EXPECT_NO_THROW(channel.compare(*real));
}

TEST(RealChannelTest, CompareNamesTheDifferingField)
{
    RealChannel a = channelWith({{0.0f, 1.0f}});
    RealChannel b = channelWith({{5.0f, 3.0f}}); // keys are not compared
    EXPECT_NO_THROW(a.compare(b));
    b.setInterpolationType(0);
    try {
        a.compare(b);
        FAIL() << "no exception";
    } catch (const CppUnit::CompareException& e) {
        EXPECT_EQ("m_interpolationType", e.location);
    }
    // The types must match again, otherwise the comparison would stop at the type before it
    // reached the name.
    b.setInterpolationType(1);
    b.setChannelName("Hips.ty");
    try {
        a.compare(b);
        FAIL() << "no exception";
    } catch (const CppUnit::CompareException& e) {
        EXPECT_EQ("m_channelName", e.location);
    }
}
