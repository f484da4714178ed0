#include "tarnock/FrameDrawing.h"
#include "tarnock/TarnockProject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include "tests/support/ImagePixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

using platform::ui::Canvas;
using platform::ui::Color;
using platform::ui::Image;

namespace {

using imagepixels::Colours;
using imagepixels::Count;
using imagepixels::WhiteImage;

const Color kWhite = Color::white();
const Color kBlack = Color::black();
const Color kRed = Color::fromBgr(kHandleRed);
const Color kOrange = Color::fromBgr(kRootOrange);
const Color kBlue = Color::fromBgr(kHandleBlue);
const Color kSilver = Color::fromBgr(kGhostSilver);

// The painted width of row y around column x.
int RunAt(const Image& image, int x, int y, Color color)
{
    if (image.pixel(x, y) != color)
        return 0;
    int left = x, right = x;
    while (left > 0 && image.pixel(left - 1, y) == color)
        --left;
    while (right + 1 < image.width() && image.pixel(right + 1, y) == color)
        ++right;
    return right - left + 1;
}

// A type of segments hanging from the root: each {kind, static, angle,
// thickness, length} starts at the root.
int AddType(FigureTypeTable& table, std::initializer_list<TSegment> segments)
{
    TFigureType type;
    for (const TSegment& s : segments) {
        if (type.SegmentCount() == 0) {
            type.SetSegmentCount(1);
            type.Segment(0) = s;
            type.Segment(0).Child = 1;
            type.BuildVertices();
        } else {
            type.AddSegment(s.Parent, s.Kind, s.Static != 0, s.DefaultAngle, s.Thickness, s.Length);
        }
    }
    return table.Add(type, "t" + std::to_string(table.Count()));
}

TSegment Seg(int parent, std::uint8_t kind, float length, double angle, float thickness, bool isStatic = false)
{
    return TSegment{static_cast<std::uint8_t>(parent), 0, length, angle, thickness, kind,
                    static_cast<std::uint8_t>(isStatic)};
}

TFigure Place(const FigureTypeTable& table, int type, TFloatPoint root, float scale = 1.0f)
{
    TFigure figure;
    figure.SetFigureType(table, type);
    figure.Scale = scale;
    figure.PlaceHandles(table, root);
    return figure;
}

} // namespace

TEST(FigureDrawing, LineSegmentUsesRoundedThicknessTimesScaleTimesZoom)
{
    FigureTypeTable table;
    int t = AddType(table, {Seg(0, SegmentLine, 30, 0, 3)});
    struct Case { float scale; float zoom; int width; };
    for (Case c : {Case{1, 1, 3}, Case{2, 1, 6}, Case{1, 2, 6}, Case{1.5f, 1, 4} /* 4.5 rounds to even */}) {
        Image image = WhiteImage(100, 60);
        Canvas canvas(image);
        TFigure figure = Place(table, t, {10, 15}, c.scale);
        figure.Colour = 0x00FF00; // green
        figure.Draw(table, canvas, c.zoom);
        int rows = 0;
        const int x = RoundToInt(c.zoom * (10 + 15 * c.scale));
        for (int y = 0; y < 60; ++y)
            rows += image.pixel(x, y) == Color::fromBgr(0x00FF00);
        EXPECT_EQ(rows, c.width) << c.scale << " " << c.zoom;
        EXPECT_EQ(Colours(image).size(), 2u);
    }
}

TEST(FigureDrawing, ThicknessZeroIsInvisibleButItsHandleIsDrawnAndGrabbable)
{
    FigureTypeTable table;
    int t = AddType(table, {Seg(0, SegmentLine, 20, 0, 0)});
    TFigure figure = Place(table, t, {10, 10});
    Image image = WhiteImage(40, 20);
    Canvas canvas(image);
    figure.Draw(table, canvas, 1.0f);
    EXPECT_EQ(Count(image, kWhite), 40 * 20);
    figure.DrawHandles(table, canvas, kHandleRed, kRootOrange);
    EXPECT_EQ(image.pixel(30, 10), kRed);
    EXPECT_EQ(figure.HandleAtPoint(table, 30, 10), 0);
}

TEST(FigureDrawing, CircleIsAWhiteDiscOnTheSegmentAndTinyCirclesAreDots)
{
    FigureTypeTable table;
    int t = AddType(table, {Seg(0, SegmentCircle, 20, 0, 2)});
    TFigure figure = Place(table, t, {10, 20});
    Image image(50, 40);
    image.fill(Color{0, 0, 255});
    Canvas canvas(image);
    figure.Draw(table, canvas, 1.0f);
    // The circle spans the segment from (10, 20) to (30, 20).
    EXPECT_EQ(image.pixel(20, 20), kWhite);      // brush inside
    EXPECT_EQ(image.pixel(10, 20), kBlack);      // outline at the start
    EXPECT_EQ(image.pixel(29, 20), kBlack);      // and at the end
    EXPECT_EQ(image.pixel(20, 10), kBlack);      // top of the circle
    EXPECT_EQ(image.pixel(20, 7), (Color{0, 0, 255}));
    EXPECT_EQ(Colours(image).size(), 3u);

    // Scaled so that the diameter is below a pixel: a dot of the pen width
    // at the parent handle.
    Image dotImage = WhiteImage(50, 40);
    Canvas dotCanvas(dotImage);
    TFigure dot = Place(table, t, {25, 20}, 0.04f);
    dot.Colour = 0x0000FF;
    dot.Draw(table, dotCanvas, 1.0f); // d = 0.8: pen width round(0.08) = 0, a single pixel
    EXPECT_EQ(Count(dotImage, kRed), 1);
    EXPECT_EQ(dotImage.pixel(25, 20), kRed);
    Image zoomed = WhiteImage(50, 40);
    Canvas zoomedCanvas(zoomed);
    TFigure thick = dot;
    table[t].Segment(0).Thickness = 100; // pen width round(100 × 0.04) = 4
    thick.Draw(table, zoomedCanvas, 1.0f);
    EXPECT_EQ(RunAt(zoomed, 25, 19, kRed), 4);
    EXPECT_EQ(RunAt(zoomed, 24, 20, kRed), 4);
}

TEST(FigureDrawing, RootHandleWidthFollowsScaleWithinFourToTen)
{
    FigureTypeTable table;
    int t = AddType(table, {Seg(0, SegmentLine, 30, 0, 3, true)}); // static: no segment handle
    struct Case { float scale; int width; };
    for (Case c : {Case{0.2f, 4}, Case{0.5f, 5}, Case{0.7f, 7}, Case{1, 10}, Case{5, 10}}) {
        Image image = WhiteImage(40, 40);
        Canvas canvas(image);
        TFigure figure = Place(table, t, {20, 20}, c.scale);
        figure.DrawHandles(table, canvas, kHandleRed, kRootOrange);
        const int y = c.width % 2 ? 20 : 19;
        EXPECT_EQ(RunAt(image, 20, y, kOrange), c.width) << c.scale;
        EXPECT_EQ(Count(image, kRed), 0);
    }
}

TEST(FigureDrawing, SegmentHandleWidthIsThicknessTimesScaleTimes1Point6Held)
{
    FigureTypeTable table;
    struct Case { float thickness; float scale; int width; };
    for (Case c : {Case{1, 1, 4}, Case{5, 1, 8}, Case{7, 1, 10} /* 11.2 held */, Case{5, 0.75f, 6}}) {
        int t = AddType(table, {Seg(0, SegmentLine, 20, 0, c.thickness)});
        Image image = WhiteImage(60, 40);
        Canvas canvas(image);
        TFigure figure = Place(table, t, {10, 20}, c.scale);
        figure.DrawHandles(table, canvas, kHandleRed, kRootOrange);
        const int x = RoundToInt(10 + 20 * c.scale);
        const int y = c.width % 2 ? 20 : 19;
        EXPECT_EQ(RunAt(image, x, y, kRed), c.width) << c.thickness << " " << c.scale;
    }
}

TEST(FigureDrawing, HandlesOverlapInDrawingOrder)
{
    // Segment 1 ends where segment 0 ends: handles are drawn from the last
    // segment down to the first, all after the root.
    FigureTypeTable table;
    int t = AddType(table, {Seg(0, SegmentLine, 0, 0, 5), Seg(0, SegmentLine, 0, 0, 5)});
    Image image = WhiteImage(30, 30);
    Canvas canvas(image);
    TFigure figure = Place(table, t, {15, 15});
    figure.DrawHandles(table, canvas, kHandleRed, kRootOrange);
    EXPECT_EQ(image.pixel(15, 15), kRed);
    // The root (10 wide) still shows around the handle dot (8 wide).
    EXPECT_EQ(image.pixel(10, 14), kOrange);
}

TEST(FigureDrawing, HandleAtPointPrefersLaterSegmentsAndIsStrictAtBorders)
{
    FigureTypeTable table;
    // Two dynamic segments ending 3 pixels apart, a static one, and the root.
    int t = AddType(table, {Seg(0, SegmentLine, 20, 0, 5), Seg(0, SegmentLine, 23, 0, 5),
                            Seg(0, SegmentLine, 40, 0, 5, true)});
    TFigure figure = Place(table, t, {10, 10});
    // Handle half sizes: segments clamp(5 × 0.8) = 4, root 10 × 0.5 = 5.
    struct Case { int x, y; int expected; };
    const Case cases[] = {
        {31, 10, 1},             // inside both segment boxes: the later wins
        {29, 10, 0},             // 33 - 4 = 29 is on segment 1's border
        {26, 10, kHitNothing},    // 30 - 4 = 26 is on segment 0's border
        {36, 10, 1},
        {37, 10, kHitNothing},    // 33 + 4 = 37 is on segment 1's border
        {31, 13, 1},
        {31, 14, kHitNothing},
        {50, 10, kHitNothing},    // static segment end: no handle
        {10, 10, kHitRoot},
        {14, 14, kHitRoot},
        {15, 10, kHitNothing},    // on the root box border
        {10, 5, kHitNothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(figure.HandleAtPoint(table, c.x, c.y), c.expected) << c.x << "," << c.y;
    // A segment handle on top of the root is found before the root.
    int onRoot = AddType(table, {Seg(0, SegmentLine, 0, 0, 5)});
    TFigure stacked = Place(table, onRoot, {10, 10});
    EXPECT_EQ(stacked.HandleAtPoint(table, 10, 10), 0);
}

TEST(FrameDrawing, EditorViewDrawsFiguresThenAllHandlesInSelectionColours)
{
    TarnockProject project;
    project.AnimationWidth = 80;
    project.AnimationHeight = 40;
    project.Back.Clear(80, 40);
    int t = AddType(project.FigureTypes, {Seg(0, SegmentLine, 20, 0, 3)});
    TFigures frame;
    frame.SetCount(2);
    frame[0] = Place(project.FigureTypes, t, {10, 20});
    frame[1] = Place(project.FigureTypes, t, {25, 20}); // its line crosses figure 0's end handle
    frame[1].Colour = 0x00FF00;
    Image ghost = WhiteImage(80, 40);
    Image edit(80, 40);
    DrawFigures(edit, ghost, project, frame, 0);
    EXPECT_EQ(edit.pixel(10, 20), kOrange);   // selected figure's root
    EXPECT_EQ(edit.pixel(30, 20), kRed);      // its end handle lies above figure 1's line
    EXPECT_EQ(edit.pixel(25, 20), kBlue);     // figure 1's root
    EXPECT_EQ(edit.pixel(45, 20), kBlue);     // figure 1's end handle
    EXPECT_EQ(edit.pixel(38, 20), Color::fromBgr(0x00FF00));
    EXPECT_EQ(Colours(edit), (std::set<std::uint32_t>{kWhite.toBgr(), kBlack.toBgr(), kOrange.toBgr(), kRed.toBgr(),
                                                       kBlue.toBgr(), 0x00FF00u}));
    DrawFigures(edit, ghost, project, frame, 1);
    EXPECT_EQ(edit.pixel(10, 20), kBlue);
    EXPECT_EQ(edit.pixel(25, 20), kOrange);

    // An empty frame shows the ghost alone.
    Image plain(80, 40);
    DrawFigures(plain, ghost, project, TFigures(), 0);
    EXPECT_TRUE(plain.samePixels(ghost));
}

TEST(FrameDrawing, GhostIsSilverOverTheBackgroundWithoutHandles)
{
    TarnockProject project;
    project.Back.Clear(60, 40);
    project.Back.Bitmap.setPixel(0, 0, Color{1, 2, 3});
    project.AnimationWidth = 60;
    project.AnimationHeight = 40;
    int t = AddType(project.FigureTypes, {Seg(0, SegmentLine, 20, 0, 3)});
    TFigures frame;
    frame.SetCount(1);
    frame[0] = Place(project.FigureTypes, t, {10, 20});
    frame[0].Colour = 0x0000FF;
    Image ghost(60, 40);
    Canvas canvas(ghost);
    DrawGhost(canvas, project, frame);
    EXPECT_EQ(ghost.pixel(0, 0), (Color{1, 2, 3}));
    EXPECT_EQ(ghost.pixel(20, 20), kSilver);
    EXPECT_EQ(Colours(ghost), (std::set<std::uint32_t>{kWhite.toBgr(), kSilver.toBgr(), 0x030201u}));
    EXPECT_EQ(frame[0].Colour, 0x0000FF); // the figure keeps its colour
}

TEST(FrameDrawing, ScaledFrameStretchesTheBackground)
{
    TarnockProject project;
    project.AnimationWidth = 4;
    project.AnimationHeight = 2;
    project.Back.Clear(4, 2);
    project.Back.Bitmap.setPixel(0, 0, Color{255, 0, 0});
    project.Back.Bitmap.setPixel(3, 1, Color{0, 0, 255});
    Image picture = WhiteImage(8, 4);
    picture.fill(Color{0, 255, 0});
    Canvas canvas(picture);
    DrawFrameScaled(canvas, project, TFigures(), 1.5f); // round(6) x round(3)
    EXPECT_EQ(picture.pixel(0, 0), (Color{255, 0, 0}));
    EXPECT_EQ(picture.pixel(5, 2), (Color{0, 0, 255}));
    EXPECT_EQ(picture.pixel(6, 0), (Color{0, 255, 0}));
    EXPECT_EQ(picture.pixel(0, 3), (Color{0, 255, 0}));
}

TEST(ShrinkBitmap, BoxFilterTable)
{
    Image source(4, 4);
    int v = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x, v += 10)
            source.setPixel(x, y, Color{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(255 - v), 7});

    // Factor 1 copies.
    Image same(4, 4);
    ShrinkBitmap(source, same, 1.0);
    EXPECT_TRUE(same.samePixels(source));

    // Factor 2 averages each 2 × 2 block with integer division.
    Image half(2, 2);
    ShrinkBitmap(source, half, 2.0);
    EXPECT_EQ(half.pixel(0, 0).red, (0 + 10 + 40 + 50) / 4);
    EXPECT_EQ(half.pixel(1, 1).red, (100 + 110 + 140 + 150) / 4);
    EXPECT_EQ(half.pixel(1, 0).green, (235 + 225 + 195 + 185) / 4);
    EXPECT_EQ(half.pixel(0, 1).blue, 7);

    // Factor 1.5: boxes of 1 and 2 source pixels: columns 0 | 1..2 and rows
    // likewise.
    Image odd(2, 2);
    ShrinkBitmap(source, odd, 1.5);
    EXPECT_EQ(odd.pixel(0, 0).red, 0);
    EXPECT_EQ(odd.pixel(1, 0).red, (10 + 20) / 2);
    EXPECT_EQ(odd.pixel(1, 1).red, (50 + 60 + 90 + 100) / 4);
    // Truncated means: 3 and 4 average to 3.
    Image pair(2, 1);
    pair.setPixel(0, 0, Color{3, 0, 0});
    pair.setPixel(1, 0, Color{4, 0, 0});
    Image one(1, 1);
    ShrinkBitmap(pair, one, 2.0);
    EXPECT_EQ(one.pixel(0, 0).red, 3);
}

TEST(ShrinkBitmap, FactorBelowOneTakesNearestSourcePixel)
{
    Image source(2, 2);
    source.setPixel(0, 0, Color{10, 0, 0});
    source.setPixel(1, 0, Color{20, 0, 0});
    source.setPixel(0, 1, Color{30, 0, 0});
    source.setPixel(1, 1, Color{40, 0, 0});
    Image bigger(4, 4);
    ShrinkBitmap(source, bigger, 0.5);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(bigger.pixel(x, y), source.pixel(x / 2, y / 2)) << x << "," << y;
    // A destination larger than source / factor reads the edge pixels.
    Image tooWide(3, 1);
    ShrinkBitmap(source, tooWide, 1.0);
    EXPECT_EQ(tooWide.pixel(2, 0), source.pixel(1, 0));
    for (double bad : std::initializer_list<double>{0.0, -1.0, std::nan(""), HUGE_VAL})
        EXPECT_THROW(ShrinkBitmap(source, bigger, bad), std::invalid_argument);
}

TEST(Thumbnails, ShrinkByPictureHeightOverThumbnailHeight)
{
    // Left half red, right half blue; a 2 x 4 thumbnail of an 8 x 8 picture
    // is shrunk by 2, so it shows the picture's left quarter.
    Image picture(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            picture.setPixel(x, y, x < 4 ? Color{255, 0, 0} : Color{0, 0, 255});
    Image expected(2, 4);
    ShrinkBitmap(picture, expected, 2.0);
    const Image thumb = ShrinkToThumbnail(picture, 2, 4);
    ASSERT_EQ(thumb.width(), 2);
    ASSERT_EQ(thumb.height(), 4);
    EXPECT_TRUE(thumb.samePixels(expected));
    EXPECT_EQ(thumb.pixel(1, 3), (Color{255, 0, 0}));

    const Image flat = ShrinkToThumbnail(picture, 3, 0);
    EXPECT_EQ(flat.width(), 3);
    EXPECT_EQ(flat.height(), 0);
}

TEST(Thumbnails, SizesAndBothRenderingPaths)
{
    TarnockProject project;
    EXPECT_EQ(ThumbnailHeight(), 55);
    EXPECT_EQ(ThumbnailWidth(project, 55), 55 * 506 / 415);
    project.AnimationWidth = 110;
    project.AnimationHeight = 55 * 2;
    project.Back.Clear(110, 110);
    int t = AddType(project.FigureTypes, {Seg(0, SegmentLine, 60, 0, 10)});
    TFigures frame;
    frame.SetCount(1);
    frame[0] = Place(project.FigureTypes, t, {20, 50});
    const int w = ThumbnailWidth(project, 55);
    EXPECT_EQ(w, 55);
    for (const Image& thumb : {MakeThumbnail(project, frame, w, 55), MakeThumbnailDoubled(project, frame, w, 55)}) {
        ASSERT_EQ(thumb.width(), 55);
        ASSERT_EQ(thumb.height(), 55);
        EXPECT_EQ(thumb.pixel(25, 25), kBlack);   // inside the thick line
        EXPECT_EQ(thumb.pixel(25, 10), kWhite);   // background
        EXPECT_EQ(thumb.pixel(50, 25), kWhite);   // past the line's end
    }
}
