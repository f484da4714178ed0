/*
 * Checks how markers and their rows behave without drawing anything: rounding to whole frames, hit
 * testing, moving and dragging, selection, the stacking order in a row, and ownership and focus.
 * Much of it is table-driven: a case gives the state before, one action and the state expected
 * after. Hit tests need bounds, which drawing would normally supply, so they are set by hand. A
 * marker belongs to the test's unique_ptr until addMarker() hands it to a row, and the row and the
 * view's focus then have to stay in step with it.
 */
#include "app/views/timeline/tests/TimelineTestSupport.h"

#include "app/views/timeline/markers/RangeMarker.h"
#include "app/views/timeline/WholeFrame.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using MultiTrackView::Marker;
using MultiTrackView::MarkerPart;
using MultiTrackView::MarkerTrack;
using MultiTrackView::View;
using timelinetest::pointMarker;
using timelinetest::rangeMarker;

namespace {

struct WholeFrameCase {
    double frame;
    double whole;
};

class WholeFrameTest : public ::testing::TestWithParam<WholeFrameCase> {};

TEST_P(WholeFrameTest, AddsTheBiasAndRoundsToTheNearest)
{
    EXPECT_EQ(GetParam().whole, MultiTrackView::wholeFrame(GetParam().frame));
    EXPECT_EQ(static_cast<int>(GetParam().whole), MultiTrackView::wholeFrameAsInt(GetParam().frame));
}

INSTANTIATE_TEST_SUITE_P(Timeline, WholeFrameTest,
                         ::testing::Values(WholeFrameCase{2.5, 3.0}, WholeFrameCase{2.5 - 1e-12, 3.0},
                                           WholeFrameCase{2.4999, 2.0}, WholeFrameCase{-2.5, -2.0},
                                           WholeFrameCase{-2.6, -3.0}, WholeFrameCase{7.0, 7.0}));

// Converting a double outside the range of int is undefined in C++, so the value has to be limited
// before the cast.
TEST(WholeFrameTest, FarValuesStayInsideTheRangeOfInt)
{
    EXPECT_EQ(std::numeric_limits<int>::max(), MultiTrackView::wholeFrameAsInt(1e30));
    EXPECT_EQ(std::numeric_limits<int>::min(), MultiTrackView::wholeFrameAsInt(-1e30));
}

struct HitCase {
    const char* name;
    bool range;
    double start;
    double end;
    bool leftEdgeMode;
    int x;
    MarkerPart part;
    int cursor;
};

class MarkerHitTest : public ::testing::TestWithParam<HitCase> {};

// Frame f is at pixel 100 + 10 f; the bounds run from the start pixel to
// one past the end pixel, rows 0 to 14.
TEST_P(MarkerHitTest, PartAndCursorUnderThePoint)
{
    const HitCase& c = GetParam();
    View view;
    timelinetest::mapTenPixelsPerFrame(view);
    auto marker = c.range ? rangeMarker(view, "r", c.start, c.end) : pointMarker(view, "p", c.start);
    marker->leftEdgeMode = c.leftEdgeMode;
    const int xs = view.frameToPixel(marker->startFrame());
    const int xe = view.frameToPixel(marker->endFrame());
    // The box is wider than the marker's frames, so that points beside them can be tested. A range
    // from 10 to 30 lies on pixels 200 to 400 and gets the box 190 to 411; a point at 10 gets 194
    // to 207. The right side is exclusive, so 207 is already outside.
    marker->bounds = c.range ? ClientRect{xs - 10, 0, xe + 11, 14} : ClientRect{xs - 6, 0, xs + 7, 14};
    EXPECT_EQ(c.part, marker->hitTest({c.x, 5}));
    EXPECT_EQ(c.cursor, marker->cursorFor({c.x, 5}));
}

constexpr int kArrow = View::kArrowCursor;
constexpr int kHand = View::kHandCursor;
constexpr int kResize = View::kHorizontalResizeCursor;

// The grips are nine pixels wide and lie inside the range: 200 to 208 for the start and 392 to 400
// for the end. On the range 10 to 11 they overlap from 202 to 208, where the start wins, and 209
// belongs to the end. A range of no length is one grip over its whole box, with leftEdgeMode
// choosing the edge. Start 9.6 counts as frame 10; unrounded, its grip would end at 204 and 208
// would be body.
const HitCase kHitCases[] = {
    {"PointMarkerIsAllBody", false, 10, 10, false, 206, MultiTrackView::Body, kHand},
    {"PointMarkerOutsideItsBounds", false, 10, 10, false, 207, MultiTrackView::Outside, kArrow},
    {"StartGripFirstPixel", true, 10, 30, false, 200, MultiTrackView::StartEdge, kResize},
    {"StartGripLastPixel", true, 10, 30, false, 208, MultiTrackView::StartEdge, kResize},
    {"BodyRightOfTheStartGrip", true, 10, 30, false, 209, MultiTrackView::Body, kHand},
    {"BodyLeftOfTheStartPixel", true, 10, 30, false, 195, MultiTrackView::Body, kHand},
    {"EndGripFirstPixel", true, 10, 30, false, 392, MultiTrackView::EndEdge, kResize},
    {"EndGripLastPixel", true, 10, 30, false, 400, MultiTrackView::EndEdge, kResize},
    {"BodyRightOfTheEndPixel", true, 10, 30, false, 405, MultiTrackView::Body, kHand},
    {"RightOfTheBounds", true, 10, 30, false, 411, MultiTrackView::Outside, kArrow},
    {"NarrowRangeStartGripWinsTheOverlap", true, 10, 11, false, 205, MultiTrackView::StartEdge, kResize},
    {"NarrowRangeEndGripPastTheStartGrip", true, 10, 11, false, 209, MultiTrackView::EndEdge, kResize},
    {"CollapsedByItsStartIsAllStartEdge", true, 20, 20, true, 295, MultiTrackView::StartEdge, kResize},
    {"CollapsedByItsStartFarRight", true, 20, 20, true, 310, MultiTrackView::StartEdge, kResize},
    {"CollapsedByItsEndIsAllEndEdge", true, 20, 20, false, 310, MultiTrackView::EndEdge, kResize},
    {"CollapsedByItsEndFarLeft", true, 20, 20, false, 290, MultiTrackView::EndEdge, kResize},
    {"WholeFramesPlaceTheGrips", true, 9.6, 30.4, false, 208, MultiTrackView::StartEdge, kResize},
};

INSTANTIATE_TEST_SUITE_P(Timeline, MarkerHitTest, ::testing::ValuesIn(kHitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pixels 204 and 398 lie in the two grips of this range; where an edge is not editable, the same
// pixel counts as body.
TEST(MarkerHitTest, OnlyTheEditableEdgeHasAGrip)
{
    View view;
    timelinetest::mapTenPixelsPerFrame(view);
    auto startOnly = rangeMarker(view, "s", 10, 30);
    startOnly->endEditable = false;
    startOnly->bounds = ClientRect{190, 0, 411, 14};
    EXPECT_EQ(MultiTrackView::StartEdge, startOnly->hitTest({204, 5}));
    EXPECT_EQ(MultiTrackView::Body, startOnly->hitTest({398, 5}));

    auto endOnly = rangeMarker(view, "e", 10, 30);
    endOnly->startEditable = false;
    endOnly->bounds = startOnly->bounds;
    EXPECT_EQ(MultiTrackView::Body, endOnly->hitTest({204, 5}));
    EXPECT_EQ(MultiTrackView::EndEdge, endOnly->hitTest({398, 5}));
}

enum class Edit { MoveTo, MoveBy, StartClamped, EndClamped };

struct MoveCase {
    const char* name;
    bool range;
    Edit edit;
    // A target frame, except for MoveBy, where it is the distance to move.
    double value;
    // start, end, extent start, extent end and leftEdgeMode before ...
    double before[4];
    bool leftEdgeBefore;
    // ... and after.
    double after[4];
    bool leftEdgeAfter;
};

class MarkerMoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MarkerMoveTest, FieldsAfterTheEdit)
{
    const MoveCase& c = GetParam();
    View view;
    auto marker = c.range ? rangeMarker(view, "r", c.before[0], c.before[1]) : pointMarker(view, "p", c.before[0]);
    marker->setRange(c.before[0], c.before[1]);
    marker->setExtent(c.before[2], c.before[3]);
    marker->leftEdgeMode = c.leftEdgeBefore;
    switch (c.edit) {
    case Edit::MoveTo:
        marker->moveTo(c.value);
        break;
    case Edit::MoveBy:
        marker->moveBy(c.value);
        break;
    case Edit::StartClamped:
        marker->setStartClamped(c.value);
        break;
    case Edit::EndClamped:
        marker->setEndClamped(c.value);
        break;
    }
    // The comparisons are exact, so the table should keep to values that binary fractions hold
    // exactly, such as 7.5.
    EXPECT_EQ(c.after[0], marker->start);
    EXPECT_EQ(c.after[1], marker->end);
    EXPECT_EQ(c.after[2], marker->extentStart);
    EXPECT_EQ(c.after[3], marker->extentEnd);
    EXPECT_EQ(c.leftEdgeAfter, marker->leftEdgeMode);
}

// A moved range is limited by its start alone: moving 10 to 20 to -3 stops at 0 and shifts the
// other values by the same -10, so the extent start may become -2. A moved point puts all four
// values on the target and loses its extent. A dragged edge stops at the other edge, and a start
// also at zero; leftEdgeMode changes just when a drag would pass the other edge, and the extent
// stays as it was.
const MoveCase kMoveCases[] = {
    {"RangeMovedBelowZeroStopsAtZeroKeepingItsShape", true, Edit::MoveTo, -3, {10, 20, 8, 24}, false,
     {0, 10, -2, 14}, false},
    {"RangeMovedKeepsEndAndExtentDistances", true, Edit::MoveTo, 7.5, {10, 20, 8, 24}, false, {7.5, 17.5, 5.5, 21.5},
     false},
    {"PointMovedBelowZeroPutsEverythingAtZero", false, Edit::MoveTo, -3, {5, 5, 4, 6}, false, {0, 0, 0, 0}, false},
    {"PointMovedPutsAllFourValuesThere", false, Edit::MoveTo, 12, {5, 5, 4, 6}, false, {12, 12, 12, 12}, false},
    {"MoveByIsMoveToOfStartPlusDelta", true, Edit::MoveBy, -4, {10, 20, 8, 24}, false, {6, 16, 4, 20}, false},
    {"MoveByBelowZeroStopsAtZero", true, Edit::MoveBy, -40, {10, 20, 8, 24}, false, {0, 10, -2, 14}, false},
    {"StartDraggedWithinTheRange", true, Edit::StartClamped, 12, {10, 20, 8, 24}, false, {12, 20, 8, 24}, false},
    {"StartDraggedBelowZero", true, Edit::StartClamped, -2, {10, 20, 8, 24}, false, {0, 20, 8, 24}, false},
    {"StartDraggedPastTheEndCollapsesHeldByTheStart", true, Edit::StartClamped, 25, {10, 20, 8, 24}, false,
     {20, 20, 8, 24}, true},
    {"EndDraggedWithinTheRange", true, Edit::EndClamped, 30, {10, 20, 8, 24}, true, {10, 30, 8, 24}, true},
    {"EndDraggedBeforeTheStartCollapsesHeldByTheEnd", true, Edit::EndClamped, 5, {10, 20, 8, 24}, true,
     {10, 10, 8, 24}, false},
    {"PointMarkerHasNoStartToDrag", false, Edit::StartClamped, 3, {5, 5, 4, 6}, false, {5, 5, 4, 6}, false},
    {"PointMarkerHasNoEndToDrag", false, Edit::EndClamped, 9, {5, 5, 4, 6}, false, {5, 5, 4, 6}, false},
};

INSTANTIATE_TEST_SUITE_P(Timeline, MarkerMoveTest, ::testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MarkerMoveTest, ARangeDraggedShutByItsStartHitsAsItsStartEdge)
{
    View view;
    timelinetest::mapTenPixelsPerFrame(view);
    auto marker = rangeMarker(view, "r", 10, 20);
    marker->setStartClamped(35);
    marker->bounds = ClientRect{290, 0, 311, 14};
    EXPECT_EQ(MultiTrackView::StartEdge, marker->hitTest({309, 5}));
    // The start was stopped at 20, so this drag to 2 stops there too and the range stays shut.
    // What changes is the edge that holds it, and the far left of the box now answers as the end.
    marker->setEndClamped(2);
    EXPECT_EQ(MultiTrackView::EndEdge, marker->hitTest({291, 5}));
}

TEST(MarkerTest, ANewMarkerHasTheDocumentedFields)
{
    View view;
    const QX::Color normal(1, 0, 0, 1);
    const QX::Color chosen(0, 1, 0, 1);
    MultiTrackView::DiamondMarker diamond(7, nullptr, view, &normal, &chosen, QX::Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(7, diamond.kind);
    EXPECT_EQ("EventType", diamond.typeName);
    // With no label set, the type name is shown; once the label is "Kick", that is shown instead.
    EXPECT_EQ("EventType", diamond.displayLabel());
    EXPECT_EQ(&view, diamond.view);
    EXPECT_EQ(nullptr, diamond.ownerTrack());
    EXPECT_EQ(QX::Color(0.1f, 0.2f, 0.3f, 0.4f), diamond.ownColour);
    EXPECT_TRUE(diamond.isPointMarker());
    EXPECT_TRUE(diamond.drawn && diamond.enabled && diamond.selectable && diamond.showLabel && diamond.raised);
    EXPECT_FALSE(diamond.selected || diamond.leftEdgeMode || diamond.rowMovable || diamond.showExtent);
    EXPECT_EQ(&normal, diamond.currentColourRef());
    diamond.select();
    EXPECT_EQ(&chosen, diamond.currentColourRef());
    diamond.label = "Kick";
    EXPECT_EQ("Kick", diamond.displayLabel());

    MultiTrackView::RangeMarker range(1, nullptr, view, &normal, &chosen, QX::Color());
    EXPECT_TRUE(range.isRangeMarker());
}

// Both select() and deselect() leave such a marker alone, so a flag set directly survives a
// deselect().
TEST(MarkerTest, ANonSelectableMarkerKeepsItsFlagEitherWay)
{
    View view;
    auto marker = pointMarker(view, "p", 1);
    marker->selectable = false;
    marker->select();
    EXPECT_FALSE(marker->selected);
    marker->selected = true;
    marker->deselect();
    EXPECT_TRUE(marker->selected);
}

// The labels of the row's markers in drawing order.
std::string drawingOrder(const MarkerTrack& row)
{
    // The row keeps its markers from back to front, so a later one is drawn over an earlier one.
    std::string order;
    for (const auto& marker : row.markers())
        order += (order.empty() ? "" : " ") + marker->label;
    return order;
}

enum class Restack { None, ToBack, ToFront };

struct OrderCase {
    const char* name;
    // Markers added in this order: "R<n>:<start>-<end>" ranges, "P<n>:<frame>" points.
    std::vector<std::string> added;
    Restack restack;
    // The label of the marker to restack; unused with Restack::None.
    const char* restacked;
    const char* order;
};

class RowOrderTest : public ::testing::TestWithParam<OrderCase> {};

// A row keeps two groups, long ranges behind and short ranges with points in front. Restacking
// moves a marker within its group and not across the border.
TEST_P(RowOrderTest, LongRangesAreDrawnFirst)
{
    const OrderCase& c = GetParam();
    View view;
    MarkerTrack row(0, nullptr, view);
    for (const std::string& entry : c.added) {
        const std::string label = entry.substr(0, entry.find(':'));
        const std::string frames = entry.substr(entry.find(':') + 1);
        if (entry[0] == 'R') {
            const double start = std::stod(frames.substr(0, frames.find('-')));
            // The frames are split at the first '-', so entries cannot hold negative frames:
            // "4-5.6" becomes 4 and 5.6.
            const double end = std::stod(frames.substr(frames.find('-') + 1));
            row.addMarker(rangeMarker(view, label, start, end));
        } else {
            row.addMarker(pointMarker(view, label, std::stod(frames)));
        }
    }
    if (c.restack != Restack::None) {
        Marker* restacked = nullptr;
        for (const auto& marker : row.markers()) {
            if (marker->label == c.restacked)
                restacked = marker.get();
        }
        ASSERT_NE(nullptr, restacked);
        // Success means that the marker belongs to the row, not that its place changed: a lone
        // point sent to the back stays where it was and still gives true.
        EXPECT_TRUE(c.restack == Restack::ToBack ? row.sendToBack(*restacked) : row.bringToFront(*restacked));
    }
    EXPECT_EQ(c.order, drawingOrder(row));
}

// A range is long when it spans more than one whole frame. 4 to 5.6 rounds to 4 and 6, two frames,
// so it is long; 0 to 1.4 rounds to 0 and 1, so it is short and goes in front. Within a group the
// order of adding is kept.
const OrderCase kOrderCases[] = {
    {"PointAddedFirstIsDrawnOverALaterRange", {"P1:3", "R1:0-5"}, Restack::None, "", "R1 P1"},
    {"PointSentToBackStaysOverTheRanges", {"R1:0-5", "R2:10-15", "P1:3"}, Restack::ToBack, "P1", "R1 R2 P1"},
    {"RangeBroughtToFrontStaysBehindThePoints", {"R1:0-5", "R2:10-15", "P1:3"}, Restack::ToFront, "R1", "R2 R1 P1"},
    {"RangeSentToBackWithinItsGroup", {"R1:0-5", "R2:10-15", "P1:3"}, Restack::ToBack, "R2", "R2 R1 P1"},
    {"PointSentToBackWithinItsGroup", {"P1:3", "P2:4", "R1:0-5"}, Restack::ToBack, "P2", "R1 P2 P1"},
    {"PointBroughtToFrontWithinItsGroup", {"P1:3", "P2:4", "R1:0-5"}, Restack::ToFront, "P1", "R1 P2 P1"},
    {"OneFrameRangeCountsAsShort", {"R1:4-5", "P1:3", "R2:0-2"}, Restack::None, "", "R2 R1 P1"},
    {"ZeroLengthRangeCountsAsShort", {"R1:4-4", "R2:0-9"}, Restack::None, "", "R2 R1"},
    {"WholeFramesDecideTheLength", {"R1:4-5.6", "R2:0-1.4"}, Restack::None, "", "R1 R2"},
    {"OrderInEachGroupIsKept", {"P1:1", "R1:0-5", "P2:2", "R2:3-9"}, Restack::None, "", "R1 R2 P1 P2"},
};

INSTANTIATE_TEST_SUITE_P(Timeline, RowOrderTest, ::testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MarkerTrackTest, AddingAndRemovingMarkersKeepsTheirRowAndTheViewsFocus)
{
    View view;
    MarkerTrack row(3, nullptr, view);
    MarkerTrack other(0, nullptr, view);
    EXPECT_EQ(3, row.rowTag);
    EXPECT_EQ(MarkerTrack::kDefaultRowHeight, row.rowHeight);
    EXPECT_FALSE(row.addMarker(nullptr));

    auto owned = pointMarker(view, "p", 2);
    Marker* marker = owned.get();
    EXPECT_TRUE(row.addMarker(std::move(owned)));
    EXPECT_EQ(&row, marker->track);
    EXPECT_EQ(marker, view.getFocusedMarker());

    // Asking a row that does not hold the marker must fail without touching it, as the removal
    // from its real row below still has to work.
    EXPECT_EQ(nullptr, other.removeMarker(*marker));
    EXPECT_FALSE(other.sendToBack(*marker));
    EXPECT_FALSE(other.bringToFront(*marker));
    EXPECT_TRUE(other.markers().empty());

    std::unique_ptr<Marker> removed = row.removeMarker(*marker);
    ASSERT_EQ(marker, removed.get());
    EXPECT_EQ(nullptr, marker->track);
    EXPECT_TRUE(row.markers().empty());
    // The marker is still alive here because removed owns it, so the second request is a valid
    // question with no result.
    EXPECT_EQ(nullptr, row.removeMarker(*marker));
}

TEST(MarkerTrackTest, DestroyingAMarkerTakesItOutOfItsRowAndTheFocus)
{
    View view;
    MarkerTrack row(0, nullptr, view);
    row.addMarker(pointMarker(view, "a", 1));
    row.addMarker(pointMarker(view, "b", 2));
    Marker* b = view.getFocusedMarker();
    ASSERT_NE(nullptr, b);
    // The marker added last has the focus. Its row was its owner, so b must not be used after this
    // call.
    b->destroyMarker();
    EXPECT_EQ(nullptr, view.getFocusedMarker());
    EXPECT_EQ("a", drawingOrder(row));

    Marker* a = row.markers().front().get();
    // Dropping the focus first shows that leaving the row does not depend on being the focused
    // marker.
    view.setFocusedMarker(nullptr);
    a->destroyMarker();
    EXPECT_TRUE(row.markers().empty());
}

// A row that names a track as its owner without having been added to it counts as a first row. A
// row without an owner has index 0 and yet is not one, so the index alone cannot answer the
// question.
TEST(MarkerTrackTest, FirstRowAndRowIndexFollowTheOwner)
{
    View view;
    std::vector<std::string> journal;
    timelinetest::TestTrack track(view, 1, journal);
    MarkerTrack& first = track.addRow();
    MarkerTrack& second = track.addRow();
    MarkerTrack loose(0, &track, view);
    MarkerTrack orphan(0, nullptr, view);
    EXPECT_TRUE(first.isFirstRow());
    EXPECT_FALSE(second.isFirstRow());
    EXPECT_TRUE(loose.isFirstRow());
    EXPECT_FALSE(orphan.isFirstRow());
    EXPECT_EQ(1, second.getRowIndex());
    EXPECT_EQ(0, orphan.getRowIndex());

    auto owned = pointMarker(view, "p", 1);
    Marker* marker = owned.get();
    second.addMarker(std::move(owned));
    EXPECT_EQ(&track, marker->ownerTrack());

    // A ruler has no first row, even at index 0.
    track.isRuler = true;
    EXPECT_FALSE(first.isFirstRow());
}

} // namespace
