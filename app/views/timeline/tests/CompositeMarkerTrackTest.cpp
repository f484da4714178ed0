/*
 * Checks how a composite marker track keeps its rows, heights, names and collapsed state, and how
 * it lays out and draws them. No engine is needed: a small world of named characters is installed
 * as the global WorldAccessor instance, and the track finds the character that shares its name
 * there. Row count and expanded state are written to that character, while the name "nobody"
 * matches none and leaves the track on its own. A view that counts relayout requests shows that
 * changes reach it. The drawing tests paint on a small white image and read back rectangles,
 * pixels and the view's list of drawn markers.
 */
#include "app/views/timeline/CompositeMarkerTrack.h"
#include "app/views/timeline/MarkerTrack.h"
#include "app/views/timeline/markers/TriangleMarker.h"
#include "app/views/timeline/View.h"
#include "app/views/timeline/tests/TimelineTestSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/WorldAccessor.h"

#include "tests/support/ImagePixels.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using MultiTrackView::CompositeMarkerTrack;
using MultiTrackView::MarkerTrack;
using MultiTrackView::View;

namespace {

// A World of named characters only.
class CharacterListWorld : public WorldAccessor {
public:
    ObjectNode* getWorldNode() override { return nullptr; }
    RendererHandle* getRendererHandle() override { return nullptr; }
    QXData::CharacterData* findCharacter(const std::string& name) override
    {
        // An unknown name gives null, which is the path taken by tracks named "nobody".
        const auto found = characters.find(name);
        return found != characters.end() ? found->second.get() : nullptr;
    }
    // The map owns the character through a pointer, so the returned reference stays valid when
    // others are added. Adding the same name again destroys the earlier character and leaves its
    // reference dangling.
    QXData::CharacterData& add(const std::string& name)
    {
        auto character = std::make_unique<QXData::CharacterData>();
        QXData::CharacterData& added = *character;
        characters[name] = std::move(character);
        return added;
    }
    std::map<std::string, std::unique_ptr<QXData::CharacterData>> characters;
};

// A view that counts the re-layouts it is asked for.
class LayoutCountingView : public View {
public:
    void requestRelayout() override
    {
        ++relayouts;
        // The base class still does its work, so the content height is up to date when a test
        // reads it after a change.
        View::requestRelayout();
    }
    int relayouts = 0;
};

class CompositeMarkerTrackTest : public ::testing::Test {
protected:
    // The previous instance is read in the initialiser, before the body replaces it. The
    // destructor puts it back before the world member is destroyed, so the global pointer never
    // refers to a dead world.
    CompositeMarkerTrackTest() : m_previousWorld(WorldAccessor::getInstance()) { WorldAccessor::setInstance(&world); }
    ~CompositeMarkerTrackTest() override { WorldAccessor::setInstance(m_previousWorld); }

    std::unique_ptr<MarkerTrack> makeRow(CompositeMarkerTrack& owner, int height = MarkerTrack::kDefaultRowHeight)
    {
        auto row = std::make_unique<MarkerTrack>(0, &owner, view);
        // Set before the row is handed over, so that the total the track works out on adding
        // already includes it.
        row->rowHeight = height;
        return row;
    }

    CharacterListWorld world;
    LayoutCountingView view;

private:
    WorldAccessor* m_previousWorld;
};

// Rows of 14, 20 and 14 give 14 + 20 + 14 = 48 expanded and 20 collapsed; no rows give 0 both
// ways. Expanding again must return the first total, so collapsing may not alter the rows' own
// heights.
TEST_F(CompositeMarkerTrackTest, HeightIsTheSumOfTheRowsOrTheTallestWhenCollapsed)
{
    struct Case {
        std::vector<int> heights;
        int expanded;
        int collapsed;
    };
    const Case cases[] = {{{}, 0, 0}, {{14}, 14, 14}, {{14, 20, 14}, 48, 20}, {{20, 14, 20}, 54, 20}};
    for (const Case& c : cases) {
        CompositeMarkerTrack track(1, "nobody", view);
        for (int height : c.heights)
            track.addSubTrack(makeRow(track, height));
        EXPECT_EQ(track.m_height, c.expanded);
        track.setCollapsed(true);
        EXPECT_EQ(track.m_height, c.collapsed);
        track.setCollapsed(false);
        EXPECT_EQ(track.m_height, c.expanded);
    }
}

// With heights 14, 20, 20 the answer is row 1, not row 2: a later row has to be strictly taller to
// win. A track without rows gives null.
TEST_F(CompositeMarkerTrackTest, TheTallestRowIsTheFirstOfTheGreatestHeight)
{
    CompositeMarkerTrack track(1, "nobody", view);
    EXPECT_EQ(track.getTallestSubTrack(), nullptr);
    track.addSubTrack(makeRow(track, 14));
    track.addSubTrack(makeRow(track, 20));
    track.addSubTrack(makeRow(track, 20));
    EXPECT_EQ(track.getTallestSubTrack(), track.getSubTrackAt(1));
}

// With two rows, index 2 is the first one refused for reading and removing, while inserting there
// would append, so the insert case uses 3.
TEST_F(CompositeMarkerTrackTest, NullRowsAndIndicesOutsideTheRowsAreRefusedWithNothingChanged)
{
    CompositeMarkerTrack track(1, "bob", view);
    QXData::CharacterData& bob = world.add("bob");
    track.addSubTrack(makeRow(track));
    track.addSubTrack(makeRow(track));
    struct Case {
        const char* name;
        // Returns true when the track accepted the call or handed out a row, so every case is
        // expected to give false.
        std::function<bool()> attempt;
    };
    const Case cases[] = {
        {"add null", [&] { return track.addSubTrack(nullptr); }},
        {"insert null", [&] { return track.insertSubTrackAt(nullptr, 0); }},
        {"insert past the end", [&] { return track.insertSubTrackAt(makeRow(track), 3); }},
        {"insert before the start", [&] { return track.insertSubTrackAt(makeRow(track), -1); }},
        {"remove at the count", [&] { return track.removeSubTrackAt(2) != nullptr; }},
        {"remove before the start", [&] { return track.removeSubTrackAt(-1) != nullptr; }},
        {"row at the count", [&] { return track.getSubTrackAt(2) != nullptr; }},
        {"row before the start", [&] { return track.getSubTrackAt(-1) != nullptr; }},
    };
    // Seven is deliberately not the real row count. A refused call that still wrote the count to
    // the character would turn it into 2 and be noticed.
    bob.setTimelineTrackCount(7);
    for (const Case& c : cases) {
        EXPECT_FALSE(c.attempt()) << c.name;
        EXPECT_EQ(track.getSubTrackCount(), 2) << c.name;
        EXPECT_EQ(track.m_height, 2 * MarkerTrack::kDefaultRowHeight) << c.name;
        EXPECT_EQ(bob.getTimelineTrackCount(), 7) << c.name;
    }
}

// Inserting at an index pushes the row there and those after it down by one: a and b, then m at 1,
// gives a, m, b. Inserting at the current count appends, as the first two calls do.
TEST_F(CompositeMarkerTrackTest, RowsAreInsertedAndRemovedInPlace)
{
    CompositeMarkerTrack track(1, "nobody", view);
    auto first = makeRow(track);
    auto second = makeRow(track);
    auto middle = makeRow(track);
    // Taken before the moves, because the unique pointers are empty once the track owns the rows.
    MarkerTrack* a = first.get();
    MarkerTrack* b = second.get();
    MarkerTrack* m = middle.get();
    EXPECT_TRUE(track.insertSubTrackAt(std::move(first), 0));
    EXPECT_TRUE(track.insertSubTrackAt(std::move(second), 1));
    EXPECT_TRUE(track.insertSubTrackAt(std::move(middle), 1));
    EXPECT_EQ(track.getSubTrackAt(0), a);
    EXPECT_EQ(track.getSubTrackAt(1), m);
    EXPECT_EQ(track.getSubTrackAt(2), b);
    EXPECT_EQ(track.indexOfSubTrack(b), 2);
    // Removal hands ownership of the row back to the caller, and the rows after it close the gap.
    const std::unique_ptr<MarkerTrack> removed = track.removeSubTrackAt(1);
    EXPECT_EQ(removed.get(), m);
    EXPECT_EQ(track.getSubTrackAt(1), b);
    EXPECT_EQ(track.getFirstSubTrack(), a);

    // A row of another track, or none, is at 0.
    CompositeMarkerTrack other(2, "other", view);
    // Two rows are needed so that the foreign row has index 1 in its own track; the 0 expected
    // below is then clearly not that index. A caller cannot tell this 0 from a real first row.
    other.addSubTrack(makeRow(other));
    other.addSubTrack(makeRow(other));
    EXPECT_EQ(track.indexOfSubTrack(other.getSubTrackAt(1)), 0);
    EXPECT_EQ(track.indexOfSubTrack(nullptr), 0);
}

// State flows both ways: the track reads the expanded state when it is made or renamed, and writes
// the expanded state and row count when they change.
TEST_F(CompositeMarkerTrackTest, TheCharacterKeepsTheRowCountAndTheExpandedState)
{
    QXData::CharacterData& bob = world.add("bob");
    // Has to be set before the track is made, because the constructor reads it.
    bob.setTimelineExpanded(false);
    CompositeMarkerTrack track(1, "bob", view);
    // Made collapsed from the character.
    EXPECT_TRUE(track.m_isCollapsed);
    for (int i = 0; i < 3; ++i)
        track.addSubTrack(makeRow(track));
    EXPECT_EQ(bob.getTimelineTrackCount(), 3);
    const std::unique_ptr<MarkerTrack> removed = track.removeSubTrackAt(0);
    EXPECT_EQ(bob.getTimelineTrackCount(), 2);
    track.setCollapsed(false);
    EXPECT_TRUE(bob.isTimelineExpanded());
    track.setCollapsed(true);
    EXPECT_FALSE(bob.isTimelineExpanded());

    // Renamed to another character, it takes that one's state.
    QXData::CharacterData& ann = world.add("ann");
    ann.setTimelineExpanded(true);
    // Kept from before the rename and compared at the end: taking the name does not write the
    // track's two rows to ann, nor does the row added later as "nobody".
    const int annRows = ann.getTimelineTrackCount();
    track.setName("ann");
    EXPECT_FALSE(track.m_isCollapsed);
    EXPECT_FALSE(bob.isTimelineExpanded());

    // A name that matches no character keeps everything in the track.
    track.setName("nobody");
    // The track collapses, yet ann stays expanded, so the link to the previous character is gone
    // after the rename.
    track.setCollapsed(true);
    track.addSubTrack(makeRow(track));
    EXPECT_TRUE(track.m_isCollapsed);
    EXPECT_TRUE(ann.isTimelineExpanded());
    EXPECT_EQ(ann.getTimelineTrackCount(), annRows);
}

// Four changes, four requests: add, insert, collapse, remove. The content height follows each
// time: 14 + 20 = 34, then 20 for the tallest row, then 14 once the row of 20 is taken away.
TEST_F(CompositeMarkerTrackTest, EveryChangeAsksTheViewForARelayout)
{
    auto owned = std::make_unique<CompositeMarkerTrack>(1, "nobody", view);
    CompositeMarkerTrack& track = *owned;
    ASSERT_TRUE(view.addTrack(std::move(owned)));
    // Counted after addTrack, so a request made by adding the track itself is left out.
    const int before = view.relayouts;
    track.addSubTrack(makeRow(track, 14));
    track.insertSubTrackAt(makeRow(track, 20), 0);
    EXPECT_EQ(view.getContentHeight(), 34);
    track.setCollapsed(true);
    EXPECT_EQ(view.getContentHeight(), 20);
    const std::unique_ptr<MarkerTrack> removed = track.removeSubTrackAt(0);
    EXPECT_EQ(view.getContentHeight(), 14);
    EXPECT_EQ(view.relayouts - before, 4);
}

// Relabelling gives the first row the track's display name and leaves the second row with the name
// set on it. Until they are set, display name and info lines both start from the track's name.
TEST_F(CompositeMarkerTrackTest, NamesInfoLinesAndRelabelling)
{
    CompositeMarkerTrack track(4, "bob", view);
    EXPECT_EQ(track.m_id, 4);
    EXPECT_EQ(track.getName(), "bob");
    EXPECT_EQ(track.m_displayName, "bob");
    EXPECT_EQ(track.m_infoLines, std::vector<std::string>{"bob"});
    track.addSubTrack(makeRow(track));
    track.addSubTrack(makeRow(track));
    track.getSubTrackAt(1)->rowName = "second";
    track.setDisplayName("Bob");
    track.setInfoLines({"Bob", "3 events"});
    EXPECT_EQ(track.m_infoLines.size(), 2u);
    track.relabelSubTracks();
    EXPECT_EQ(track.getSubTrackAt(0)->rowName, "Bob");
    EXPECT_EQ(track.getSubTrackAt(1)->rowName, "second");
}

// These are the base track's answers when nothing is overridden. A null move command is a normal
// result here, so code that asks for one has to allow for it.
TEST_F(CompositeMarkerTrackTest, TheHooksDoNothingHere)
{
    CompositeMarkerTrack track(1, "nobody", view);
    EXPECT_EQ(track.getColour(), nullptr);
    EXPECT_FALSE(track.isHighlighted());
    EXPECT_FALSE(track.acceptsClicks());
    EXPECT_EQ(track.createMoveCommand({}, false), nullptr);
    EXPECT_TRUE(track.m_isVisible);
    EXPECT_TRUE(track.m_isCollapsible);
    EXPECT_FALSE(track.m_isSelected);
    EXPECT_FALSE(track.m_isHeaderPressed);
}

// Drawing needs the GUI application for the labels.
class CompositeMarkerTrackDrawTest : public UiTest {
protected:
    // The canvas draws into the image, so image has to stay declared before canvas.
    CompositeMarkerTrackDrawTest() : image(imagepixels::WhiteImage(400, 80)), canvas(image)
    {
        timelinetest::mapTenPixelsPerFrame(view);
    }
    View view;
    platform::ui::Image image;
    platform::ui::Canvas canvas;
};

// Notes, when the overlay is drawn, what the paint has done so far.
class OverlayNotingTrack : public CompositeMarkerTrack {
public:
    using CompositeMarkerTrack::CompositeMarkerTrack;
    void drawOverlay(platform::ui::Canvas& canvas, const ClientRect& rect) override
    {
        // Samples the last pixel inside the right edge on the top line. The image starts white, so
        // finding the row fill there means the row's background was painted before the overlay.
        headerDrawnFirst = canvas.target().pixel(rect.right - 1, rect.top) == platform::ui::Color::fromBgr(MarkerTrack::kRowFill);
        markersDrawnBefore = m_view->getDrawnMarkers().size();
    }
    bool headerDrawnFirst = false;
    // Starts at a value other than the expected 0, so the test also fails if the overlay is never
    // drawn.
    std::size_t markersDrawnBefore = 99;
};

// Starting at 10, the rows begin at 10, 10 + 14 = 24 and 24 + 20 = 44. The stored bottom is the
// last line inside, hence the - 1: the track ends at 10 + 48 - 1 = 57.
TEST_F(CompositeMarkerTrackDrawTest, RowsAreLaidOutTopToBottomAndDrawnHeadersOverlayMarkers)
{
    OverlayNotingTrack track(1, "nobody", view);
    for (int height : {14, 20, 14}) {
        auto row = std::make_unique<MarkerTrack>(0, &track, view);
        row->rowHeight = height;
        track.addSubTrack(std::move(row));
    }
    track.getSubTrackAt(2)->addMarker(timelinetest::pointMarker(view, "p", 10.0));
    // The rectangle's bottom is passed as 0, since the track finds its own bottom from its rows.
    track.draw(canvas, {0, 10, 400, 0});
    EXPECT_EQ(track.m_bounds.top, 10);
    EXPECT_EQ(track.m_bounds.bottom, 10 + 48 - 1);
    EXPECT_EQ(track.getSubTrackAt(0)->rowRect.top, 10);
    EXPECT_EQ(track.getSubTrackAt(1)->rowRect.top, 24);
    EXPECT_EQ(track.getSubTrackAt(1)->rowRect.bottom, 24 + 20 - 1);
    EXPECT_EQ(track.getSubTrackAt(2)->rowRect.top, 44);
    EXPECT_TRUE(track.headerDrawnFirst);
    EXPECT_EQ(track.markersDrawnBefore, 0u);
    ASSERT_EQ(view.getDrawnMarkers().size(), 1u);
    EXPECT_EQ(view.getDrawnMarkers()[0]->bounds.top, 44);

    // Collapsed: only the tallest row is laid out anew; all draw at the top.
    track.setCollapsed(true);
    // The list of drawn markers is kept from one draw to the next; without clearing it, entry 0
    // would still be the marker of the first draw at 44.
    view.clearDrawnMarkers();
    track.draw(canvas, {0, 30, 400, 0});
    EXPECT_EQ(track.m_bounds.bottom, 30 + 20 - 1);
    EXPECT_EQ(track.getSubTrackAt(1)->rowRect.top, 30);
    // Rows 0 and 2 keep their rectangles from the expanded draw, so while the track is collapsed
    // only the tallest row's rectangle is current. The marker of row 2 is nevertheless drawn at
    // the top, 30.
    EXPECT_EQ(track.getSubTrackAt(0)->rowRect.top, 10);
    EXPECT_EQ(track.getSubTrackAt(2)->rowRect.top, 44);
    EXPECT_EQ(view.getDrawnMarkers()[0]->bounds.top, 30);
}

TEST_F(CompositeMarkerTrackDrawTest, OnlyTheLeftEndOfTheFirstRowIsTheExpandBox)
{
    CompositeMarkerTrack track(1, "nobody", view);
    track.addSubTrack(std::make_unique<MarkerTrack>(0, &track, view));
    track.addSubTrack(std::make_unique<MarkerTrack>(0, &track, view));
    // The rows get their rectangles from this draw, and both hit tests below depend on them.
    track.draw(canvas, {0, 0, 400, 0});
    struct Case {
        ClientPoint point;
        bool onBox;
    };
    // The box covers x from 0 to 14 and y from 0 to 12, with both last values included. The points
    // around (14, 12) pin that corner, and those at y 20 and 40 lie below the first row.
    const Case cases[] = {
        {{0, 0}, true}, {{14, 5}, true}, {{15, 5}, false}, {{14, 12}, true}, {{14, 13}, false}, {{14, 14}, false},
        {{5, 20}, false},
        {{5, 40}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(track.isOnExpandBox(c.point), c.onBox) << c.point.x << "," << c.point.y;
    EXPECT_EQ(track.subTrackAtPoint({5, 20}), track.getSubTrackAt(1));
    // The right edge is exclusive: x = 400 is one past the last column of the rows, so no row is
    // found.
    EXPECT_EQ(track.subTrackAtPoint({400, 5}), nullptr);
}

} // namespace
