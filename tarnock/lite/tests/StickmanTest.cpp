/*
 * Checks the geometry, dragging, resizing, hit testing and binary record of the ten-segment
 * stickman, all in whole pixels. Larger y is lower on the screen, so π/2 points down and 3π/2 up.
 * Segment 8 is the body from hip to neck and 9 the head; 0 to 3 are the arms from the neck and 4
 * to 7 the legs from the hip, each upper part followed by its lower one. A drag needs HoldState
 * set first, then an Anchor, then Drag with the pointer's position.
 */
#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"
#include "tarnock/lite/TStickman.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <numbers>

using platform::os::ByteReader;
using platform::os::ByteWriter;

using namespace tarnocklite;

namespace {

constexpr double kPi = std::numbers::pi;

// Copying with memcpy allows any offset, aligned or not. The caller must make sure that offset
// plus the size of T stays inside the string.
template <typename T>
T At(const std::string& bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TStickman Placed(TPoint hip = {253, 181})
{
    TStickman s;
    s.Place(hip);
    return s;
}

} // namespace

TEST(StickmanGeometry, CalcPosTruncatesEachTermTowardZeroPerQuadrant)
{
    struct Case { double angle; int length; TPoint expected; };
    // kPi is rounded, so 60·cos(3π/2) is a tiny number and not zero. Truncation drops it, and x
    // stays at 100.
    const Case cases[] = {
        {0, 10, {110, 100}},
        {kPi / 4, 40, {128, 128}},          // 28.28 each way
        {3 * kPi / 4, 40, {72, 128}},       // −28.28 truncates to −28, not −29
        {5 * kPi / 4, 40, {72, 72}},
        {7 * kPi / 4, 40, {128, 72}},
        {kPi / 2, 60, {100, 160}},
        {3 * kPi / 2, 60, {100, 40}},       // no sign noise on the axis
        {kPi, 7, {93, 100}},
        {-kPi / 2, 5, {100, 95}},            // below 0 falls to the last quadrant's formula
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcPos({100, 100}, c.length, c.angle), c.expected) << c.angle;
}

TEST(StickmanGeometry, CalcAngleOnIntegerPoints)
{
    // Two equal points have no direction, so the result is fixed at π.
    EXPECT_DOUBLE_EQ(CalcAngle({5, 5}, {5, 5}), kPi);
    EXPECT_DOUBLE_EQ(CalcAngle({0, 0}, {0, 10}), kPi / 2);
    EXPECT_DOUBLE_EQ(CalcAngle({0, 0}, {0, -10}), 3 * kPi / 2);
    EXPECT_NEAR(CalcAngle({0, 0}, {-10, -10}), 5 * kPi / 4, 1e-12);
}

TEST(StickmanGeometry, CalcPosHoldsExtremeValuesWithinIntRange)
{
    // Each offset is 2147483647·cos(π/4), cut to 1518500249. Added to x it passes the int range
    // and is held at 2147483647, while y becomes -628983351 and fits.
    const TPoint far = CalcPos({2147483600, -2147483600}, 2147483647, kPi / 4);
    EXPECT_EQ(far.x, 2147483647);
    EXPECT_EQ(far.y, -2147483600 + 1518500249);
    // An angle that is not a number gives no offset, so x stays at 1.
    EXPECT_EQ(CalcPos({1, 2}, 10, std::numeric_limits<double>::quiet_NaN()).x, 1);
}

TEST(Stickman, PlacedFromTheHipInTheSegmentTable)
{
    const TStickman s = Placed();
    EXPECT_EQ(s.HoldState, 255);
    EXPECT_EQ(s.Size, 50);
    EXPECT_EQ(s.HandleHalfSize, 5);
    EXPECT_EQ(s.PenWidth, 7);
    const TPoint hip{253, 181}, neck{253, 121};
    // Each joint is built on the truncated one before it: the upper arm goes 40·cos(π/4) = 28.28
    // each way, from (253, 121) to (281, 149), and the lower arm starts from that whole point.
    const TPoint starts[] = {neck, {281, 149}, neck, {225, 149}, hip, {272, 227}, hip, {234, 227}, hip, neck};
    // 40·cos(π − 2π/3) comes out just below 20 and truncates to 19.
    const TPoint ends[] = {{281, 149}, {301, 183}, {225, 149}, {206, 183}, {272, 227},
                           {291, 273}, {234, 227}, {215, 273}, neck,       {253, 85}};
    for (int i = 0; i < kSegmentCount; ++i) {
        EXPECT_EQ(s.Starts[i], starts[i]) << i;
        EXPECT_EQ(s.Ends[i], ends[i]) << i;
        EXPECT_EQ(s.Lengths[i], kBaseLengths[i]) << i;
        EXPECT_DOUBLE_EQ(s.Angles[i], kFirstAngles[i]) << i;
    }
    EXPECT_EQ(s.BodyMiddle(), (TPoint{253, 151}));
}

TEST(Stickman, RecordLayoutIsByteExact)
{
    TStickman s = Placed();
    // The four byte fields get different values, so two of them written in the wrong order would
    // be noticed.
    s.HoldState = 3;
    s.Size = 80;
    s.HandleHalfSize = 2;
    s.PenWidth = 9;
    // A negative coordinate checks that the sign survives. Start 4 lies at 120 + 8 * 4 = 152.
    s.Starts[4].x = -7;
    ByteWriter out;
    s.Write(out);
    const std::string bytes = out.take();
    // A short record must stop the test here, because At does not check its offsets.
    ASSERT_EQ(bytes.size(), TStickman::kRecordSize);
    for (int i = 0; i < kSegmentCount; ++i) {
        EXPECT_EQ(At<double>(bytes, 8 * i), s.Angles[i]);
        EXPECT_EQ(At<std::int32_t>(bytes, 80 + 4 * i), s.Lengths[i]);
        EXPECT_EQ(At<std::int32_t>(bytes, 120 + 8 * i), s.Starts[i].x);
        EXPECT_EQ(At<std::int32_t>(bytes, 124 + 8 * i), s.Starts[i].y);
        EXPECT_EQ(At<std::int32_t>(bytes, 200 + 8 * i), s.Ends[i].x);
        EXPECT_EQ(At<std::int32_t>(bytes, 204 + 8 * i), s.Ends[i].y);
    }
    EXPECT_EQ(At<std::int32_t>(bytes, 152), -7);
    EXPECT_EQ(static_cast<unsigned char>(bytes[280]), 3);
    EXPECT_EQ(static_cast<unsigned char>(bytes[281]), 80);
    EXPECT_EQ(static_cast<unsigned char>(bytes[282]), 2);
    EXPECT_EQ(static_cast<unsigned char>(bytes[283]), 9);
    // Four zero bytes fill the record from 284 to 288, a multiple of 8.
    EXPECT_EQ(bytes.substr(284), std::string(4, '\0'));

    ByteReader in(bytes);
    EXPECT_EQ(TStickman::Read(in), s);
    // Nothing may remain: Read has to consume the filler too, or the next record in a file would
    // be read from the wrong place.
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(Stickman, HitTestEndHandlesFirstBordersIncluded)
{
    const TStickman s = Placed();
    struct Case { TPoint p; int handle; };
    const Case cases[] = {
        {{253, 85}, 9},      // head end
        {{258, 90}, 9},      // at the half-size on both axes: still hit
        {{259, 85}, -1},     // one beyond
        {{286, 154}, 0},
        {{253, 121}, 8},     // the neck is the body's end handle (also arm starts)
        {{253, 151}, 10},    // body middle
        {{248, 146}, 10},
        {{253, 181}, -1},    // the hip itself is no handle
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.HitHandle(c.p), c.handle) << c.p.x << "," << c.p.y;
}

TEST(Stickman, FirstStickmanInSlotOrderWinsOverlappingHandles)
{
    TStickmanFrame frame;
    frame.Count = 2;
    // The necks are at (100, 40) and (103, 40). With a half-size of 5 they cover x from 95 to 105
    // and from 98 to 108, so 102 is in both and 108 only in the second.
    frame.Stickmen[0] = Placed({100, 100});
    frame.Stickmen[1] = Placed({103, 100}); // handles overlap the first one's
    int slot = -1, handle = -1;
    ASSERT_TRUE(frame.HitTest({102, 40}, slot, handle)); // both necks
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(handle, 8);
    ASSERT_TRUE(frame.HitTest({108, 40}, slot, handle)); // beyond the first's border
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(handle, 8);
    EXPECT_FALSE(frame.HitTest({500, 500}, slot, handle));
    frame.Count = 0; // slots beyond the count are never hit
    EXPECT_FALSE(frame.HitTest({102, 40}, slot, handle));
}

TEST(StickmanDrag, NeckTurnsHeadAndArmsWithTheBodyLegsStay)
{
    TStickman s = Placed();
    const TStickman before = s;
    s.HoldState = kBodySegment;
    s.Drag({313, 181}, s.Anchor({253, 121})); // pointer due right of the hip
    EXPECT_DOUBLE_EQ(s.Angles[8], 0.0);
    EXPECT_EQ(s.Ends[8], (TPoint{313, 181}));
    // The body turns from 3π/2 to 0. The parts it carries get the same difference without being
    // brought back into 0 to 2π, so an arm at π/4 ends at -5π/4 and CalcPos must accept negative
    // angles.
    const double d = -3 * kPi / 2;
    for (int i : {0, 1, 2, 3, 9})
        EXPECT_DOUBLE_EQ(s.Angles[i], before.Angles[i] + d) << i;
    EXPECT_EQ(s.Starts[9], s.Ends[8]);
    EXPECT_EQ(s.Starts[0], s.Ends[8]);
    EXPECT_EQ(s.Starts[2], s.Ends[8]);
    EXPECT_EQ(s.Starts[1], s.Ends[0]);
    EXPECT_EQ(s.Starts[3], s.Ends[2]);
    EXPECT_EQ(s.Ends[9], CalcPos(s.Starts[9], 36, s.Angles[9]));
    EXPECT_EQ(s.Ends[1], CalcPos(s.Starts[1], 40, s.Angles[1]));
    for (int i : {4, 5, 6, 7}) {
        EXPECT_EQ(s.Starts[i], before.Starts[i]) << i;
        EXPECT_EQ(s.Ends[i], before.Ends[i]) << i;
        EXPECT_EQ(s.Angles[i], before.Angles[i]) << i;
    }
}

TEST(StickmanDrag, UpperLimbCarriesTheLowerOneLowerLimbTurnsAlone)
{
    struct Case { int held; int next; };
    for (const Case c : {Case{0, 1}, Case{2, 3}, Case{4, 5}, Case{6, 7}}) {
        TStickman s = Placed();
        const TStickman before = s;
        s.HoldState = static_cast<std::uint8_t>(c.held);
        // The pointer is 30 away while the segment keeps its own length: only the direction
        // counts.
        const TPoint pointer{s.Starts[c.held].x, s.Starts[c.held].y - 30}; // straight up
        // An empty press point will do, since turning a segment uses the pointer and the segment's
        // start.
        s.Drag(pointer, s.Anchor({}));
        const double d = 3 * kPi / 2 - before.Angles[c.held];
        EXPECT_DOUBLE_EQ(s.Angles[c.held], 3 * kPi / 2) << c.held;
        EXPECT_EQ(s.Ends[c.held], (TPoint{s.Starts[c.held].x, s.Starts[c.held].y - s.Lengths[c.held]}));
        EXPECT_EQ(s.Starts[c.next], s.Ends[c.held]);
        EXPECT_DOUBLE_EQ(s.Angles[c.next], before.Angles[c.next] + d);
        EXPECT_EQ(s.Ends[c.next], CalcPos(s.Starts[c.next], s.Lengths[c.next], s.Angles[c.next]));
    }
    // These are the lower limbs and the head, which have no segment attached to their ends.
    for (int held : {1, 3, 5, 7, 9}) {
        TStickman s = Placed();
        const TStickman before = s;
        s.HoldState = static_cast<std::uint8_t>(held);
        s.Drag({s.Starts[held].x + 50, s.Starts[held].y}, s.Anchor({}));
        EXPECT_DOUBLE_EQ(s.Angles[held], 0.0) << held;
        EXPECT_EQ(s.Ends[held], (TPoint{s.Starts[held].x + s.Lengths[held], s.Starts[held].y}));
        for (int i = 0; i < kSegmentCount; ++i)
            if (i != held) {
                EXPECT_EQ(s.Ends[i], before.Ends[i]) << held << " moved " << i;
                EXPECT_EQ(s.Angles[i], before.Angles[i]) << held << " turned " << i;
            }
    }
}

TEST(StickmanDrag, WholeStickmanFollowsThePointerFromTheRememberedPoints)
{
    TStickman s = Placed();
    const TStickman before = s;
    s.HoldState = kHoldWhole;
    const DragAnchor anchor = s.Anchor({253, 151});
    s.Drag({260, 140}, anchor);
    // The shift is (243 - 253, 161 - 151) = (-10, 10). The first move's (7, -11) leaves no trace,
    // so rounding or lost moves cannot add up during a drag.
    s.Drag({243, 161}, anchor); // relative to the press, not to the last move
    for (int i = 0; i < kSegmentCount; ++i) {
        EXPECT_EQ(s.Starts[i], (TPoint{before.Starts[i].x - 10, before.Starts[i].y + 10})) << i;
        EXPECT_EQ(s.Ends[i], (TPoint{before.Ends[i].x - 10, before.Ends[i].y + 10})) << i;
    }
    EXPECT_EQ(s.Angles, before.Angles);

    s = before;
    s.HoldState = kHoldNothing; // nothing held: nothing moves
    s.Drag({0, 0}, anchor);
    EXPECT_EQ(s, before);
}

TEST(Stickman, SizeBarScalesFromTheHip)
{
    struct Case { int position; int lengthOfBody; int half; int pen; };
    // Lengths scale by (100 - position) / 50, so a higher position gives a smaller stickman: at 75
    // the body is 60 * 25 / 50 = 30, and at 95 it is 6.
    const Case cases[] = {
        {0, 120, 10, 14},
        {50, 60, 5, 7},
        {75, 30, 2, 3},   // 25·5/50 = 2.5 and 25·7/50 = 3.5 truncate
        {95, 6, 1, 0},    // half-size 0 is raised to 1
        {100, 0, 1, 0},   // collapsed
    };
    for (const Case& c : cases) {
        TStickman s = Placed();
        s.Resize(c.position);
        EXPECT_EQ(s.Size, c.position);
        EXPECT_EQ(s.Lengths[8], c.lengthOfBody) << c.position;
        EXPECT_EQ(s.HandleHalfSize, c.half) << c.position;
        EXPECT_EQ(s.PenWidth, c.pen) << c.position;
        EXPECT_EQ(s.Starts[8], (TPoint{253, 181}));
        // Body and head both point straight up, so the head's end is the two lengths above the
        // hip, which does not move.
        EXPECT_EQ(s.Ends[9], (TPoint{253, 181 - c.lengthOfBody - s.Lengths[9]})) << c.position;
    }
    TStickman s = Placed();
    s.Resize(100);
    for (int i = 0; i < kSegmentCount; ++i) {
        EXPECT_EQ(s.Lengths[i], 0);
        EXPECT_EQ(s.Ends[i], (TPoint{253, 181}));
    }
}

TEST(Stickman, MoveHipToShiftsAllTwentyPoints)
{
    TStickman s = Placed({10, 20});
    const TStickman before = s;
    s.MoveHipTo({253, 181});
    for (int i = 0; i < kSegmentCount; ++i) {
        EXPECT_EQ(s.Starts[i], (TPoint{before.Starts[i].x + 243, before.Starts[i].y + 161}));
        EXPECT_EQ(s.Ends[i], (TPoint{before.Ends[i].x + 243, before.Ends[i].y + 161}));
    }
    // Moving equals placing anew because the offsets between joints do not depend on where the hip
    // is.
    EXPECT_EQ(s, Placed());
}
