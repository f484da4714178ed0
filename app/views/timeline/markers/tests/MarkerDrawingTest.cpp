/*
 * Draws markers and row headers into an in-memory image and checks bounds, single pixels and
 * counts of a colour. The fixture owns the view, a track of two rows, the image and its canvas;
 * the marker tests add markers to the second row, and drawRow() clears what an earlier drawing
 * left, draws the row and flushes the batched lines before pixels are read. The header tests call
 * drawHeader() directly and flush where they look at batched lines. Expected colours are derived
 * from the constants given to the view and the markers, and text positions are checked as limits
 * taken from measured widths.
 */
#include "app/views/timeline/CompositeMarkerTrack.h"
#include "app/views/timeline/markers/DiamondMarker.h"
#include "app/views/timeline/MarkerTrack.h"
#include "app/views/timeline/markers/RangeMarker.h"
#include "app/views/timeline/markers/SimpleRangeMarker.h"
#include "app/views/timeline/markers/TriangleMarker.h"
#include "app/views/timeline/View.h"
#include "app/views/timeline/tests/TimelineTestSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/tests/UiTestSupport.h"

#include "tests/support/ImagePixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using MultiTrackView::CompositeMarkerTrack;
using MultiTrackView::Marker;
using MultiTrackView::MarkerTrack;
using MultiTrackView::View;
using platform::ui::Canvas;
using platform::ui::Color;
using platform::ui::Image;

namespace {

// The marker and slot colours all differ, so one pixel tells which of them painted it. Markers and
// view are given their addresses, so they have to outlive every fixture.
const QX::Color kMarkerNormal(0.2f, 0.4f, 0.6f, 1.0f);
const QX::Color kMarkerSelected(0.8f, 0.6f, 0.2f, 1.0f);
const QX::Color kSlotLines(0.3f, 0.3f, 0.3f, 1.0f);
const QX::Color kSlotText(0.9f, 0.9f, 0.0f, 1.0f);
const QX::Color kSlotSelectedText(0.0f, 1.0f, 1.0f, 1.0f);
const QX::Color kSlotSelectedBackground(0.0f, 0.0f, 1.0f, 1.0f);
const QX::Color kSlotDynamicBackground(1.0f, 0.0f, 1.0f, 1.0f);

// Takes the byte rounding from toRGB(), as exact pixel comparison needs the same bytes that
// drawing produces.
Color deviceOf(const QX::Color& colour)
{
    return Color::fromBgr(static_cast<std::uint32_t>(colour.toRGB()));
}

// Repeats the shift that SimpleRangeMarker's drawing uses, since that helper sits in an unnamed
// namespace and cannot be called from here.
QX::Color lightnessShifted(const QX::Color& colour, float delta)
{
    float h = 0, s = 0, l = 0;
    colour.toHSL(h, s, l);
    QX::Color shifted = colour;
    shifted.fromHSL(h, s, l + delta);
    return shifted;
}

// The columns where a colour appears in rows [top, bottom): first and last,
// or -1 when nowhere.
std::pair<int, int> InkColumns(const Image& image, Color ink, int top, int bottom)
{
    // Matching is exact, so text edge pixels blended with the background do not count. The found
    // columns can therefore be narrower than the measured text.
    int first = -1, last = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == ink) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// A track of its own that can be the time ruler or highlighted.
class DrawingTrack : public CompositeMarkerTrack {
public:
    using CompositeMarkerTrack::CompositeMarkerTrack;
    // Answering true here is what gives the row the ruler's fill and takes away its label in the
    // header test.
    bool acceptsClicks() const override { return ruler; }
    bool isHighlighted() const override { return highlighted; }
    bool ruler = false;
    bool highlighted = false;
};

// A view mapping frame f to pixel 100 + 10 f (header 100), its colour slots
// set, and a track of two rows 14 pixels high whose first row starts at
// y = 20.
class MarkerDrawingTest : public UiTest {
protected:
    MarkerDrawingTest() : image(imagepixels::WhiteImage(700, 60)), canvas(image)
    {
        timelinetest::mapTenPixelsPerFrame(view);
        view.setColourSlot(View::kLinesColour, &kSlotLines);
        view.setColourSlot(View::kTextColour, &kSlotText);
        view.setColourSlot(View::kSelectedTextColour, &kSlotSelectedText);
        view.setColourSlot(View::kSelectedBackgroundColour, &kSlotSelectedBackground);
        view.setColourSlot(View::kDynamicBackgroundColour, &kSlotDynamicBackground);
        track.addSubTrack(std::make_unique<MarkerTrack>(0, &track, view));
        track.addSubTrack(std::make_unique<MarkerTrack>(0, &track, view));
        row().rowName = "second";
    }

    MarkerTrack& row() { return *track.getSubTrackAt(1); }

    // The row takes ownership, so the returned reference is good until the marker is destroyed.
    // The marker starts without a track, and addMarker() connects it to the row.
    template <class Kind>
    Marker& add(double start, double end)
    {
        auto marker = std::make_unique<Kind>(0, nullptr, view, &kMarkerNormal, &kMarkerSelected, kMarkerNormal);
        marker->setRange(start, end);
        Marker& added = *marker;
        row().addMarker(std::move(marker));
        return added;
    }

    // Clearing the batches first keeps lines of an earlier round out of this one. The flush has to
    // come last, as outline and bevel lines are not in the image before it.
    void drawRow()
    {
        view.clearDrawnMarkers();
        view.gdiCache().clearBatches();
        row().drawMarkers(canvas, kRowRect);
        view.gdiCache().flushBatches(canvas);
    }

    static constexpr ClientRect kRowRect{0, 20, 700, 34};
    // The order of these members matters: the track is built on the view and the canvas on the
    // image, and destruction runs the other way round.
    View view;
    DrawingTrack track{1, "track", view};
    Image image;
    Canvas canvas;
};

enum class PointKind { Triangle, Diamond };

struct PointCase {
    const char* name;
    PointKind kind;
    double frame;
    int headerWidth; // set after the mapping, so the frame keeps its pixel
    bool drawn;
    ClientRect bounds;
};

class PointMarkerGeometry : public MarkerDrawingTest, public ::testing::WithParamInterface<PointCase> {};

// Row height 14 gives a marker height of 12 and a half width of 6.
const PointCase kPointCases[] = {
    {"TriangleClearOfTheHeader", PointKind::Triangle, 1.0, 100, true, {104, 20, 116, 32}},
    {"TriangleHalfOverTheHeader", PointKind::Triangle, 0.0, 100, false, {94, 20, 106, 32}},
    {"TriangleJustClear", PointKind::Triangle, 1.0, 104, true, {104, 20, 116, 32}},
    {"TriangleOnePixelOver", PointKind::Triangle, 1.0, 105, false, {104, 20, 116, 32}},
    {"DiamondAtTheHeaderEdge", PointKind::Diamond, 0.0, 100, true, {94, 20, 106, 32}},
    {"DiamondOnePixelLeft", PointKind::Diamond, 0.0, 101, false, {94, 20, 106, 32}},
};

// A triangle needs its whole width clear of the header, a diamond just its centre. At frame 1 the
// triangle's centre is pixel 110 and its left corner 104, so a header of 104 lets it draw and 105
// does not. The diamond at pixel 100 is still drawn with a header of 100, although its left half
// lies over it.
TEST_P(PointMarkerGeometry, IsDrawnOnlyClearOfTheHeaderYetAlwaysGetsItsBounds)
{
    const PointCase& c = GetParam();
    Marker& marker = c.kind == PointKind::Triangle ? add<MultiTrackView::TriangleMarker>(c.frame, c.frame)
                                              : add<MultiTrackView::DiamondMarker>(c.frame, c.frame);
    view.setHeaderWidth(c.headerWidth);
    drawRow();
    // The flag means that the marker's frames are visible; it stays true when the shape itself is
    // held back by the header.
    EXPECT_TRUE(marker.drawn);
    EXPECT_EQ(marker.bounds.left, c.bounds.left);
    EXPECT_EQ(marker.bounds.top, c.bounds.top);
    EXPECT_EQ(marker.bounds.right, c.bounds.right);
    EXPECT_EQ(marker.bounds.bottom, c.bounds.bottom);
    ASSERT_EQ(view.getDrawnMarkers().size(), 1u);
    const int x = view.frameToPixel(c.frame);
    // The inside of the shape: near the triangle's base, the diamond's middle.
    const ClientPoint inside = c.kind == PointKind::Triangle ? ClientPoint{x, 30} : ClientPoint{x, 25};
    // Comparing the match with c.drawn checks both directions: the colour must be there when drawn
    // and absent when not.
    EXPECT_EQ(image.pixel(inside.x, inside.y) == deviceOf(kMarkerNormal), c.drawn);
    // The outline is black: the triangle's tip, the diamond's top corner.
    const ClientPoint tip = c.kind == PointKind::Triangle ? ClientPoint{x, 20} : ClientPoint{x, 19};
    EXPECT_EQ(image.pixel(tip.x, tip.y) == Color::black(), c.drawn);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointMarkerGeometry, ::testing::ValuesIn(kPointCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Selection outranks disabling: a disabled marker keeps its selected colour and black outline
// while selected, and turns grey when it is not. Frame 10 puts the tip at pixel 200.
TEST_F(MarkerDrawingTest, PointMarkerColoursFollowSelectionAndEnabling)
{
    struct Case {
        bool selected;
        bool enabled;
        Color fill;
        Color outline;
    };
    const Case cases[] = {
        {false, true, deviceOf(kMarkerNormal), Color::black()},
        {true, true, deviceOf(kMarkerSelected), Color::black()},
        {true, false, deviceOf(kMarkerSelected), Color::black()},
        {false, false, Color{127, 127, 127}, Color{102, 102, 102}},
    };
    for (const Case& c : cases) {
        image.fill(Color::white());
        Marker& marker = add<MultiTrackView::TriangleMarker>(10.0, 10.0);
        marker.selected = c.selected;
        marker.enabled = c.enabled;
        drawRow();
        EXPECT_EQ(image.pixel(200, 30), c.fill) << c.selected << c.enabled;
        EXPECT_EQ(image.pixel(200, 20), c.outline) << c.selected << c.enabled;
        // Without this the next round would draw this marker again along with its own.
        marker.destroyMarker();
    }
}

// Both ends of the visible range count as visible: a range ending at frame 10 and a point at frame
// 100 are drawn. The frames are compared unrounded, as the range ending at 9.99 is left out
// although it would round to 10.
TEST_F(MarkerDrawingTest, OnlyMarkersOverlappingTheVisibleFramesAreDrawn)
{
    view.setVisibleRange(10.0, 100.0);
    view.updateMapping();
    struct Case {
        double start;
        double end;
        bool visible;
    };
    const Case cases[] = {
        {2.0, 5.0, false}, {5.0, 10.0, true}, {9.0, 9.99, false}, {100.0, 100.0, true}, {100.5, 101.0, false},
        {50.0, 50.0, true},
    };
    std::vector<Marker*> markers;
    // A box that drawing cannot produce here, so finding it unchanged afterwards shows that the
    // bounds of a marker out of view were not touched.
    const ClientRect kept{-5, -5, -4, -4};
    for (const Case& c : cases) {
        Marker& marker = add<MultiTrackView::SimpleRangeMarker>(c.start, c.end);
        marker.bounds = kept;
        markers.push_back(&marker);
    }
    drawRow();
    std::size_t visibleCount = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Marker& marker = *markers[i];
        EXPECT_EQ(marker.drawn, cases[i].visible) << cases[i].start;
        const bool listed = std::find(view.getDrawnMarkers().begin(), view.getDrawnMarkers().end(), &marker) !=
                            view.getDrawnMarkers().end();
        EXPECT_EQ(listed, cases[i].visible) << cases[i].start;
        EXPECT_EQ(marker.bounds.left == kept.left, !cases[i].visible) << cases[i].start;
        visibleCount += cases[i].visible;
    }
    EXPECT_EQ(view.getDrawnMarkers().size(), visibleCount);
}

// With start and end both at frame 20, pixel 300, leftEdgeMode alone picks the side: the six-pixel
// flag spans 294 to 300 when the start is held and 300 to 306 otherwise.
TEST_F(MarkerDrawingTest, ARangeOfNoLengthPointsItsFlagToTheHeldEdge)
{
    for (const bool leftEdge : {false, true}) {
        image.fill(Color::white());
        Marker& marker = add<MultiTrackView::RangeMarker>(20.0, 20.0);
        marker.leftEdgeMode = leftEdge;
        drawRow();
        const int x = 300;
        const ClientRect expected = leftEdge ? ClientRect{x - 6, 20, x, 32} : ClientRect{x, 20, x + 6, 32};
        EXPECT_EQ(marker.bounds.left, expected.left) << leftEdge;
        EXPECT_EQ(marker.bounds.right, expected.right) << leftEdge;
        EXPECT_EQ(marker.bounds.bottom, expected.bottom) << leftEdge;
        // Filled in the marker's colour on the side it points to, outlined
        // in "TL: Lines".
        const int side = leftEdge ? -2 : 2;
        EXPECT_EQ(image.pixel(x + side, 26), deviceOf(kMarkerNormal)) << leftEdge;
        EXPECT_EQ(image.pixel(x - side, 26), Color::white()) << leftEdge;
        EXPECT_EQ(image.pixel(x, 20), deviceOf(kSlotLines)) << leftEdge;
        marker.destroyMarker();
    }
}

TEST_F(MarkerDrawingTest, APlainRangeFillsItsClippedBarInItsNormalColour)
{
    Marker& marker = add<MultiTrackView::RangeMarker>(20.0, 40.0);
    marker.selected = true;
    drawRow();
    EXPECT_EQ(marker.bounds.left, 300);
    EXPECT_EQ(marker.bounds.right, 500);
    EXPECT_EQ(marker.bounds.top, 20);
    EXPECT_EQ(marker.bounds.bottom, 32);
    // The fill takes in its left and top edges but not its right and bottom ones: for the box 300
    // to 500 and 20 to 32, the last filled pixel is (499, 31).
    EXPECT_EQ(image.pixel(300, 20), deviceOf(kMarkerNormal));
    EXPECT_EQ(image.pixel(499, 31), deviceOf(kMarkerNormal));
    EXPECT_EQ(image.pixel(500, 25), Color::white());
    EXPECT_EQ(image.pixel(300, 32), Color::white());
}

TEST_F(MarkerDrawingTest, ARaisedRangeHasItsOutlineAndBevelsFromItsColour)
{
    Marker& marker = add<MultiTrackView::SimpleRangeMarker>(20.0, 40.0);
    // The label would be centred on column 400, which is probed below.
    marker.showLabel = false;
    drawRow();
    // The bar: one pixel above the row's top to one pixel above its bottom.
    EXPECT_EQ(marker.bounds.left, 300);
    EXPECT_EQ(marker.bounds.top, 19);
    EXPECT_EQ(marker.bounds.right, 500);
    EXPECT_EQ(marker.bounds.bottom, 33);
    const Color light = deviceOf(lightnessShifted(kMarkerNormal, 0.15f));
    const Color dark = deviceOf(lightnessShifted(kMarkerNormal, -0.15f));
    // If both shades rounded to the same bytes, the probes could not tell the two bevels apart.
    ASSERT_NE(light, dark);
    struct Probe {
        int x;
        int y;
        Color colour;
    };
    // The black outline lies on the bounds themselves, columns 300 and 500 and rows 19 and 33. The
    // bevel runs one pixel inside it, light on the left and top, dark on the right and bottom, and
    // at column 303 the plain fill shows.
    const Probe probes[] = {
        {300, 25, Color::black()}, {400, 19, Color::black()}, {500, 25, Color::black()},
        {400, 33, Color::black()}, {301, 25, light},          {400, 20, light},
        {400, 32, dark},           {499, 25, dark},           {303, 25, deviceOf(kMarkerNormal)},
        {299, 25, Color::white()}, {501, 25, Color::white()}, {400, 34, Color::white()},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(image.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

// The view now starts at frame 10, so frame 5 falls on pixel 50 and the bar is cut to the header's
// edge at 100. The number written there is still the marker's real start, 5, six pixels in from
// the cut.
TEST_F(MarkerDrawingTest, ARangeCutByTheHeaderLosesItsLeftSidesAndPlacesItsStartNumberAfterTheHeader)
{
    view.setVisibleRange(10.0, 110.0);
    view.updateMapping();
    Marker& marker = add<MultiTrackView::SimpleRangeMarker>(5.0, 30.0);
    marker.showLabel = false;
    drawRow();
    EXPECT_EQ(marker.bounds.left, 100);
    // Columns 100 and 101 would hold the outline and the light bevel if the start were not cut
    // off.
    EXPECT_EQ(image.pixel(100, 25), deviceOf(kMarkerNormal));
    EXPECT_EQ(image.pixel(101, 25), deviceOf(kMarkerNormal));
    const platform::ui::Font& font = view.selectedFont();
    const int ws = font.textExtent("5").width;
    const auto [first, last] = InkColumns(image, deviceOf(kSlotSelectedText), 19, 34);
    ASSERT_GE(first, 0);
    EXPECT_GE(first, 106);
    EXPECT_LT(first, 106 + ws);
    // The end number ends six pixels before the bar's end (frame 30 is 300).
    const int we = font.textExtent("30").width;
    EXPECT_LT(last, 300 - 6);
    EXPECT_GE(last, 300 - 6 - we);
}

// Unlike a point marker, a disabled range keeps its normal fill. It adds nothing to the line
// batches, so black, the outline colour of a raised marker, must not occur at all, and the numbers
// change to the lines colour.
TEST_F(MarkerDrawingTest, ADisabledRangeHasNoOutlineOrBevelAndWritesInTheLinesColour)
{
    Marker& marker = add<MultiTrackView::SimpleRangeMarker>(20.0, 40.0);
    marker.enabled = false;
    marker.showLabel = false;
    drawRow();
    EXPECT_EQ(image.pixel(300, 25), deviceOf(kMarkerNormal));
    EXPECT_EQ(image.pixel(301, 25), deviceOf(kMarkerNormal));
    EXPECT_EQ(image.pixel(400, 32), deviceOf(kMarkerNormal));
    EXPECT_EQ(image.pixel(400, 33), Color::white());
    EXPECT_EQ(imagepixels::Count(image, Color::black()), 0);
    EXPECT_GT(imagepixels::Count(image, deviceOf(kSlotLines)), 0);
    EXPECT_EQ(imagepixels::Count(image, deviceOf(kSlotSelectedText)), 0);
}

// The numbers need their widths plus 18 pixels, more than the 30 there are. The label's room is 30
// - 18 - 6 = 6 less both number widths, which is negative, so shortenLabel() returns nothing.
TEST_F(MarkerDrawingTest, ANarrowRangeWritesNoNumbersAndNoLabelThatCannotFit)
{
    // Frames 100 and 103, 30 pixels apart.
    view.setVisibleRange(90.0, 190.0);
    view.updateMapping();
    Marker& marker = add<MultiTrackView::SimpleRangeMarker>(100.0, 103.0);
    marker.label = "Walk";
    drawRow();
    EXPECT_EQ(marker.bounds.right - marker.bounds.left, 30);
    EXPECT_EQ(imagepixels::Count(image, deviceOf(kSlotSelectedText)), 0);
}

TEST_F(MarkerDrawingTest, LabelsAreShortenedToTheirRoom)
{
    const platform::ui::Font& font = view.selectedFont();
    const std::string label = "Walking";
    auto width = [&](const std::string& text) { return font.textExtent(text).width; };
    struct Case {
        int room;
        std::string expected;
    };
    // An exact fit counts as fitting, and spare room changes nothing. One pixel less than "W..."
    // needs gives an empty string instead of bare dots, and so does a negative room.
    const Case cases[] = {
        {width(label), label},
        {width(label) + 5, label},
        {width("Walk..."), "Walk..."},
        {width("W..."), "W..."},
        {width("W...") - 1, ""},
        {-10, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MultiTrackView::SimpleRangeMarker::shortenLabel(font, label, c.room), c.expected) << c.room;
}

TEST_F(MarkerDrawingTest, TheLabelIsCentredOnTheUnclippedBar)
{
    Marker& marker = add<MultiTrackView::SimpleRangeMarker>(10.0, 50.0);
    marker.label = "Walk";
    // The numbers 10 and 50 fit in the 400 pixels; the label goes in the middle.
    drawRow();
    const platform::ui::Font& font = view.selectedFont();
    const int wl = font.textExtent("Walk").width;
    const int labelX = 200 + (400 - wl) / 2;
    const auto [first, last] = InkColumns(image, deviceOf(kSlotSelectedText), 19, 34);
    EXPECT_GE(first, 206);
    EXPECT_LT(last, 600 - 6);
    // Some ink within the label's cell.
    int labelInk = 0;
    for (int y = 19; y < 34; ++y)
        for (int x = labelX; x < labelX + wl; ++x)
            labelInk += image.pixel(x, y) == deviceOf(kSlotSelectedText);
    // The numbers stand at the two ends of the bar, near pixels 206 and 594, so ink in the middle
    // cell comes from the label.
    EXPECT_GT(labelInk, 0);
}

TEST_F(MarkerDrawingTest, HeaderFillsFollowTheRowAndTheTrack)
{
    struct Case {
        const char* name;
        int rowIndex;
        bool ruler;
        Color fill;
    };
    const Case cases[] = {
        {"first row", 0, false, Color::fromBgr(MarkerTrack::kRowFill)},
        {"odd row", 1, false, Color::fromBgr(MarkerTrack::kOddRowFill)},
        {"ruler row", 1, true, Color::fromBgr(MarkerTrack::kRulerRowFill)},
    };
    for (const Case& c : cases) {
        image.fill(Color::white());
        track.ruler = c.ruler;
        MarkerTrack& header = *track.getSubTrackAt(c.rowIndex);
        // The row is painted at the top of the given rectangle whatever its index, and with its
        // own height of 14: row 33 is filled and row 34 is not, although the rectangle reaches 60.
        header.drawHeader(canvas, {0, 20, 600, 60});
        EXPECT_EQ(image.pixel(599, 20), c.fill) << c.name;
        EXPECT_EQ(image.pixel(599, 33), c.fill) << c.name;
        EXPECT_EQ(image.pixel(599, 34), Color::white()) << c.name;
        EXPECT_EQ(image.pixel(600, 25), Color::white()) << c.name;
        EXPECT_EQ(header.lastHeaderFill, c.fill.toBgr()) << c.name;
        // The ruler writes no label.
        EXPECT_EQ(InkColumns(image, deviceOf(kSlotText), 20, 34).first < 0, c.ruler) << c.name;
    }
}

// Both blocks reach one pixel above and below the row, covering 19 to 34 for a row of 20 to 33.
// Selection stops at the header width, so column 100 shows the row's own fill, while the highlight
// runs on to the rectangle's right edge.
TEST_F(MarkerDrawingTest, SelectionAndHighlightBlocksCoverTheHeaderOrTheWholeRow)
{
    track.m_isSelected = true;
    row().drawHeader(canvas, {0, 20, 600, 60});
    EXPECT_EQ(image.pixel(0, 19), deviceOf(kSlotSelectedBackground));
    EXPECT_EQ(image.pixel(99, 34), deviceOf(kSlotSelectedBackground));
    EXPECT_EQ(image.pixel(100, 25), Color::fromBgr(MarkerTrack::kOddRowFill));
    EXPECT_GT(InkColumns(image, deviceOf(kSlotSelectedText), 20, 34).first, 0);

    image.fill(Color::white());
    track.m_isSelected = false;
    track.highlighted = true;
    row().drawHeader(canvas, {0, 20, 600, 60});
    EXPECT_EQ(image.pixel(599, 19), deviceOf(kSlotDynamicBackground));
    EXPECT_EQ(image.pixel(300, 34), deviceOf(kSlotDynamicBackground));
    EXPECT_EQ(image.pixel(300, 35), Color::white());
}

TEST_F(MarkerDrawingTest, TheFirstRowDrawsTheCollapseButtonAndItsLabel)
{
    for (const bool collapsed : {false, true}) {
        image.fill(Color::white());
        track.m_isCollapsed = collapsed;
        MarkerTrack& first = *track.getFirstSubTrack();
        view.gdiCache().clearBatches();
        first.drawHeader(canvas, {0, 20, 600, 60});
        // Nothing of the button before the batches are flushed.
        EXPECT_NE(image.pixel(2, 22), deviceOf(kSlotText));
        view.gdiCache().flushBatches(canvas);
        const Color ink = deviceOf(kSlotText);
        // The four corners of the button's frame and the two ends of its horizontal stroke are the
        // same in both states. The vertical stroke through column 6 appears when the track is
        // collapsed, turning the minus into a plus.
        for (const auto& [x, y] : {std::pair{2, 22}, {10, 22}, {10, 30}, {2, 30}, {4, 26}, {8, 26}})
            EXPECT_EQ(image.pixel(x, y), ink) << collapsed << " " << x << "," << y;
        EXPECT_NE(image.pixel(9, 26), ink) << collapsed;
        EXPECT_EQ(image.pixel(6, 24) == ink, collapsed);
        EXPECT_EQ(image.pixel(6, 27) == ink, collapsed);
        EXPECT_NE(image.pixel(6, 23), ink);
        // The label, in the regular 8.5-point font, from x = 15.
        const int width = view.headerFont().textExtent("track").width;
        // Searched by hand from column 12 because the button, which ends at column 10, has the
        // same ink and would be taken for the label's start.
        int labelFirst = -1, labelLast = -1;
        for (int y = 20; y < 20 + view.headerFont().textExtent("track").height; ++y)
            for (int x = 12; x < 600; ++x)
                if (image.pixel(x, y) == ink) {
                    labelFirst = labelFirst < 0 ? x : std::min(labelFirst, x);
                    labelLast = std::max(labelLast, x);
                }
        EXPECT_GE(labelFirst, 15) << collapsed;
        EXPECT_LT(labelLast, 15 + width) << collapsed;
    }
}

// The track is selected as well, so a selection block painted before the collapse check would show
// up in the pixel count.
TEST_F(MarkerDrawingTest, ARowHiddenByTheCollapseDrawsNothing)
{
    track.m_isCollapsed = true;
    track.m_isSelected = true;
    row().drawHeader(canvas, {0, 20, 600, 60});
    EXPECT_EQ(imagepixels::Count(image, Color::white()), image.width() * image.height());
}

} // namespace
