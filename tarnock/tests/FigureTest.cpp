/*
 * Checks how a figure's handle positions follow from its type's segments, its angles, its scale
 * and its root, handle 0. SetFigureType fills handles and angles from a table entry; the later
 * steps are judged by where the handles end up and which of them stay put. Angles are in radians
 * and y grows downwards, so 3π/2 points up. A figure refers to its type by number, which is why
 * the table is passed to the calls that need segment data.
 */
#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"
#include "tarnock/FigureTypeTable.h"
#include "tarnock/TFigure.h"
#include "tarnock/TFigures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using platform::os::ByteReader;
using platform::os::ByteWriter;

namespace {

float Distance(TFloatPoint a, TFloatPoint b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The type has to be set first: PlaceHandles works from the angles SetFigureType fills in, and it
// refuses a figure whose angle count does not fit its type.
TFigure Stickman(const FigureTypeTable& table, TFloatPoint root)
{
    TFigure figure;
    figure.SetFigureType(table, 1);
    figure.PlaceHandles(table, root);
    return figure;
}

void ExpectNear(TFloatPoint got, TFloatPoint want, float tolerance = 1e-3f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

} // namespace

TEST(Figure, NewFigureDefaults)
{
    TFigure figure;
    EXPECT_EQ(figure.Scale, 1.0f);
    EXPECT_EQ(figure.Colour, 0);
    EXPECT_TRUE(figure.Handles.empty());
    EXPECT_TRUE(figure.Angles.empty());
}

TEST(Figure, SetFigureTypeTakesDefaultPoseAtOrigin)
{
    FigureTypeTable table;
    TFigure figure;
    figure.SetFigureType(table, 1);
    ASSERT_EQ(figure.Handles.size(), 11u);
    ASSERT_EQ(figure.Angles.size(), 10u);
    EXPECT_EQ(figure.Handles[0], (TFloatPoint{0, 0}));
    ExpectNear(figure.Handles[1], {0, -60});             // body straight up
    ExpectNear(figure.Handles[2], {0, -96});             // head above the neck
    // This leg runs down and to the left: 50 * cos(5π/8) is about -19.13 and 50 * sin(5π/8) about
    // 46.19. Handle 9 repeats the step from handle 7, near (-38.27, 92.39).
    ExpectNear(figure.Handles[7], CalcPos({0, 0}, 50, 5 * std::numbers::pi / 8));
    ExpectNear(figure.Handles[9], CalcPos(figure.Handles[7], 50, 5 * std::numbers::pi / 8));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(figure.Angles[static_cast<std::size_t>(i)], table[1].Segment(i).DefaultAngle);
    EXPECT_THROW(figure.SetFigureType(table, 2), std::out_of_range);
}

TEST(Figure, ScaleZeroCollapsesOntoRootAndOneRestoresPose)
{
    FigureTypeTable table;
    TFigure figure = Stickman(table, {100, 200});
    const auto pose = figure.Handles;
    figure.SetScale(table, 0.0f);
    for (const TFloatPoint& handle : figure.Handles)
        EXPECT_EQ(handle, (TFloatPoint{100, 200}));
    // At scale zero the handles carry no shape, so this passes only if the pose is worked out
    // again from the angles and lengths instead of by stretching the current positions.
    figure.SetScale(table, 1.0f);
    EXPECT_EQ(figure.Handles, pose);
    figure.SetScale(table, 2.0f);
    EXPECT_NEAR(Distance(figure.Handles[0], figure.Handles[1]), 120.0f, 1e-3f);
    EXPECT_EQ(figure.Handles[0], (TFloatPoint{100, 200}));
}

TEST(Figure, RotateSegmentTurnsSubtreeRigidly)
{
    FigureTypeTable table;
    TFigure figure = Stickman(table, {200, 200});
    const TFigure before = figure;
    // Segment 2 is an upper arm (handle 1 -> 3); segment 4 hangs from it.
    figure.RotateSegment(table, 2, std::numbers::pi / 2);
    // Handles 3 and 5 are left out because they lie beyond the shoulder and swing; the others must
    // not move.
    for (int h : {0, 1, 2, 4, 6, 7, 8, 9, 10})
        EXPECT_EQ(figure.Handles[static_cast<std::size_t>(h)], before.Handles[static_cast<std::size_t>(h)]) << h;
    EXPECT_NEAR(figure.Angles[2], before.Angles[2] + std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(figure.Angles[4], before.Angles[4] + std::numbers::pi / 2, 1e-12);
    for (std::size_t i : {0u, 1u, 3u, 5u, 6u, 7u, 8u, 9u})
        EXPECT_EQ(figure.Angles[i], before.Angles[i]);
    const TFigureType& type = table[1];
    for (int s = 0; s < 10; ++s) {
        const TSegment& seg = type.Segment(s);
        EXPECT_NEAR(Distance(figure.Handles[seg.Parent], figure.Handles[seg.Child]), seg.Length, 1e-3f) << s;
    }
    // The arm's end turned a quarter turn about the shoulder.
    TFloatPoint shoulder = figure.Handles[1];
    TFloatPoint was = before.Handles[5];
    TFloatPoint now = figure.Handles[5];
    // With y pointing down, adding π/2 maps an offset (dx, dy) to (-dy, dx). The hand starts about
    // (-48.28, 62.92) from the shoulder and ends about (-62.92, -48.28) from it.
    ExpectNear(now, {shoulder.x - (was.y - shoulder.y), shoulder.y + (was.x - shoulder.x)});

    // Angles are not brought back into range.
    figure.RotateSegment(table, 4, 10 * std::numbers::pi);
    EXPECT_GT(figure.Angles[4], 2 * std::numbers::pi);
    EXPECT_THROW(figure.RotateSegment(table, 10, 1.0), std::out_of_range);
}

TEST(Figure, OffsetMovesEveryHandle)
{
    FigureTypeTable table;
    TFigure figure = Stickman(table, {50, 60});
    const TFigure before = figure;
    figure.Offset(3.5f, -2.0f);
    for (std::size_t i = 0; i < figure.Handles.size(); ++i) {
        EXPECT_EQ(figure.Handles[i].x, before.Handles[i].x + 3.5f);
        EXPECT_EQ(figure.Handles[i].y, before.Handles[i].y - 2.0f);
    }
    EXPECT_EQ(figure.Angles, before.Angles);
}

TEST(Figure, FlipMirrorsAboutRootAndIgnoresAngleRange)
{
    FigureTypeTable table;
    TFigure figure = Stickman(table, {100, 100});
    const TFigure before = figure;
    figure.Flip(table);
    for (std::size_t i = 0; i < figure.Handles.size(); ++i)
        ExpectNear(figure.Handles[i], {200 - before.Handles[i].x, before.Handles[i].y});
    // Mirroring turns an angle a into 3π - a, less whole turns: 3π - 3π/4 is 9π/4, which comes
    // back as π/4.
    EXPECT_NEAR(figure.Angles[2], std::numbers::pi / 4, 1e-12);       // 3π/4 -> π/4
    EXPECT_NEAR(figure.Angles[0], 3 * std::numbers::pi / 2, 1e-12);   // 3π - 3π/2

    TFigure wrapped = before;
    for (double& a : wrapped.Angles)
        a -= 4 * std::numbers::pi;
    // Whole turns change the stored numbers but not the directions. Angle 3 ends two turns above
    // its first value and the others two turns below, so Flip is tried on both sides of the usual
    // range.
    wrapped.Angles[3] += 8 * std::numbers::pi;
    wrapped.Flip(table);
    for (std::size_t i = 0; i < figure.Handles.size(); ++i)
        ExpectNear(wrapped.Handles[i], figure.Handles[i]);
}

TEST(Figure, PlacesHandlesInOnePassAfterASegmentWasDeleted)
{
    FigureTypeTable table;
    TFigureType type = table[1];
    ASSERT_TRUE(type.DeleteSegment(4)); // a forearm: the last handle takes number 5
    const int index = table.Add(type, "one arm short");
    TFigure figure;
    figure.SetFigureType(table, index);
    figure.PlaceHandles(table, {100, 100});
    // The deletion turned old segment 9, from handle 8 to 10, into segment 8, from handle 8 to 5.
    // Going by handle number would need handle 8 before it is placed; segment order still reaches
    // each parent first.
    for (int s = 0; s < type.SegmentCount(); ++s) {
        const TSegment& seg = type.Segment(s);
        EXPECT_NEAR(Distance(figure.Handles[seg.Parent], figure.Handles[seg.Child]), seg.Length, 1e-3f) << s;
        ExpectNear(figure.Handles[seg.Child], CalcPos(figure.Handles[seg.Parent], seg.Length, seg.DefaultAngle));
    }
}

TEST(Figure, MismatchedTypeIsRefused)
{
    FigureTypeTable table;
    TFigure figure = Stickman(table, {0, 0});
    figure.Angles.pop_back();
    EXPECT_THROW(figure.PlaceHandles(table, {0, 0}), std::logic_error);
    // Start again from a good figure, so that the unknown type number is the only fault in the
    // second check.
    figure = Stickman(table, {0, 0});
    figure.FigureType = 5;
    EXPECT_THROW(figure.SetScale(table, 2.0f), std::logic_error);
}

TEST(Figure, RecordIsByteExactAndReloadsPose)
{
    FigureTypeTable table;
    TFigureType type;
    type.SetSegmentCount(1);
    type.Segment(0) = TSegment{0, 1, 10.0f, 0.0, 1.0f, SegmentLine, 0};
    type.BuildVertices();
    table.Add(type, "stick");
    TFigure figure;
    figure.SetFigureType(table, 2);
    figure.Scale = 2.0f;
    figure.Colour = 0x00FF0000;
    // The scale must be set before this call to affect the handles: the segment's 10 units become
    // 20, which puts handle 1 at x = 1 + 20 = 21.
    figure.PlaceHandles(table, {1.0f, -2.0f});
    ByteWriter out;
    figure.SaveToStream(out);
    // The explicit length is needed because a plain C string would end at the first zero byte. Of
    // the handles only the root is stored, so the record takes 1 + 4 + 4 + 8 + 4 + 4 = 25 bytes.
    const std::string expected(
        "\x02"                                  // type
        "\x00\x00\x00\x40"                      // scale 2.0f
        "\x00\x00\xff\x00"                      // colour
        "\x00\x00\x00\x00\x00\x00\x00\x00"      // angle 0.0
        "\x00\x00\x80\x3f"                      // root x 1.0f
        "\x00\x00\x00\xc0", 25);                // root y -2.0f
    EXPECT_EQ(out.bytes(), expected);

    ByteReader in(out.bytes());
    TFigure loaded;
    loaded.LoadFromStream(table, in);
    EXPECT_EQ(loaded, figure);
    EXPECT_EQ(loaded.Handles[1], (TFloatPoint{21.0f, -2.0f}));
}

TEST(Figure, LoadRefusesUnknownTypesAndShortRecords)
{
    FigureTypeTable table;
    TFigure stickman = Stickman(table, {5, 5});
    ByteWriter good;
    stickman.SaveToStream(good);
    const std::string bytes = good.bytes();
    // Number 0 is a real table entry but has no segments, so no figure may load with it; number 2
    // is past the end of a new table.
    std::string typeZero = bytes;
    typeZero[0] = 0;
    std::string typeTwo = bytes;
    typeTwo[0] = 2;
    for (const std::string& bad : {typeZero, typeTwo, bytes.substr(0, bytes.size() - 1)}) {
        TFigure figure = stickman;
        ByteReader in(bad);
        EXPECT_ANY_THROW(figure.LoadFromStream(table, in));
        // A failed load must leave the figure as it was, so nothing may be kept from a record
        // before the whole of it is accepted.
        EXPECT_EQ(figure, stickman);
    }
}

TEST(Figures, SetCountGrowsWithNewFiguresAndAssignCopiesDeeply)
{
    FigureTypeTable table;
    TFigures frame;
    EXPECT_EQ(frame.Count(), 0);
    frame.SetCount(2);
    EXPECT_EQ(frame[1].Scale, 1.0f);
    EXPECT_TRUE(frame[1].Handles.empty());
    frame[0].SetFigureType(table, 1);
    frame[1].SetFigureType(table, 1);
    TFigures copy;
    copy.Assign(frame);
    frame[0].Offset(5, 5);
    EXPECT_NE(copy[0], frame[0]);
    frame.SetCount(1);
    EXPECT_EQ(frame.Count(), 1);
    EXPECT_THROW(frame.SetCount(256), std::length_error);
    EXPECT_NO_THROW(frame.SetCount(255));
}
