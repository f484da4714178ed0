/*
 * Checks how the event view turns scene characters into tracks and events into markers, and keeps
 * both in step as the scene, the materials and the selection change. Tests built on the scene
 * fixture add events through addEvent(), look up the marker through the view and compare its
 * fields. Colours are compared by address, so a TracksMaterials object is made before
 * loadColours() runs and stays alive for the checks. One test uses no fixture and reads the kind
 * table alone. Tests that read the ruler call OnCreate() first, and two of them rebuild the view
 * so that the ruler exists before the scene loads.
 */
#include "app/views/timeline/eventview/CompositeEventTrack.h"
#include "app/views/timeline/markers/DiamondMarker.h"
#include "app/views/timeline/MarkerTrack.h"
#include "app/views/timeline/markers/SimpleRangeMarker.h"
#include "app/views/timeline/markers/TriangleMarker.h"
#include "app/views/timeline/eventview/tests/EventViewTestSupport.h"
#include "app/views/timeline/ruler/IncarnationMarker.h"
#include "app/views/timeline/ruler/TimeRuler.h"
#include "platform/ui/PngFile.h"
#include "render/materials/MaterialList.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using MultiTrackView::CompositeEventTrack;
using MultiTrackView::Marker;
using MultiTrackView::TriggeredEventView;
using TracksEventKind = QXData::TriggeredEventInterface::Kind;

// A material list whose every colour the view reads is told apart by its
// red channel, so that a marker's colour names its material.
class TracksMaterials {
public:
    // The members are initialised in their declared order before this body runs, so both the names
    // and the list are ready for the loop.
    TracksMaterials()
    {
        list.addMaterial("default", Material(0.0f, 0.0f, 0.0f, 1.0f));
        float red = 0.0f;
        for (const char* name : names) {
            // Steps of 0.03 give "Incarnation" 0.03, "force" 0.06 and the last of the 26 names
            // 0.78, so no two reds are equal and none passes 1.
            red += 0.03f;
            list.addMaterial(name, Material(red, 0.5f, 0.25f, 1.0f));
        }
    }
    // The material whose colour the pointer shows, or "" for none.
    std::string nameOf(const QX::Color* colour)
    {
        // This compares addresses, not values: a copy of a listed colour would not be found, even
        // with the same red.
        for (const char* name : names)
            if (&list.getColour(name) == colour)
                return name;
        // Reached for a null pointer, for a colour outside the list and for "default", which the
        // list holds but the names leave out.
        return "";
    }

    const std::vector<const char*> names = {
        "Incarnation", "force", "severSel", "Behaviour", "Desired Pose", "frozen", "rig", "animationEvent",
        "Transition", "TL: Mocap Active", "Reticule", "TL: Background", "TL: Selected Background",
        "TL: Dynamic Background", "TL: Text", "TL: Selected Text", "TL: Lines", "Buffered Frames", "Channel",
        "Saved Frames", "Loop Range", "TL: strobe", "Marker Selected", "TL: Divider", "TL: ToolTip",
        "TL: Frame Line"};
    MaterialList list;
};

using EventViewTracksTest = eventviewtest::EventViewSceneTest;

// The name is the key for finding a track, while the displayed text is a separate value: the
// character "Box" is shown as "Crate".
TEST_F(EventViewTracksTest, OneTrackPerCharacterKeyedByItsWorldIdWithItsTexts)
{
    // The ruler track is needed for the checks on front() below; the asserted non-empty list keeps
    // front() valid.
    view->OnCreate();
    ASSERT_FALSE(view->getTracks().empty());
    EXPECT_EQ(view->getTracks().front()->m_id, MultiTrackView::View::kRulerTrackId) << "the ruler comes first";
    EXPECT_FALSE(view->getTracks().front()->m_isCollapsible);

    struct Case {
        std::string name;
        std::string label;
        std::string kind;
    };
    for (const Case& c : {Case{"Ball", "Ball", "Simulation Character"}, Case{"Box", "Crate", "Prop Character"}}) {
        CompositeEventTrack* track = trackOf(c.name);
        ASSERT_NE(track, nullptr) << c.name;
        // The same world id finds the track again through findTrack(), as the removal test does.
        EXPECT_EQ(track->m_id, world().lookupOrThrow(&character(c.name))) << c.name;
        EXPECT_EQ(track->getName(), c.name);
        EXPECT_EQ(track->m_displayName, c.label);
        // An assertion rather than an expectation, since front() on an empty vector is undefined.
        ASSERT_FALSE(track->m_infoLines.empty()) << c.name;
        EXPECT_EQ(track->m_infoLines.front(), c.kind) << c.name;
        // The rows come from the character's own timeline track count, so the test does not fix a
        // number.
        EXPECT_EQ(track->getSubTrackCount(), character(c.name).getTimelineTrackCount()) << c.name;
        EXPECT_TRUE(track->m_isCollapsible);
    }
    // The ruler stays open when everything collapses.
    view->collapseAll();
    EXPECT_FALSE(view->getTracks().front()->m_isCollapsed);
    EXPECT_TRUE(trackOf("Ball")->m_isCollapsed);
}

// Each case adds one event to the same character and follows it to its marker. Earlier events stay
// in the scene, so later cases also show that a lookup finds the right marker among several.
TEST_F(EventViewTracksTest, EachEventKindGetsItsMarkerClassColourIdRowRuleLabelAndTooltip)
{
    TracksMaterials materials;
    view->loadColours();
    // Here type is the event's code and id the marker's kind, two separate numberings. The flag
    // oneFrame picks the tooltip form: one frame or a span.
    struct Case {
        int type;
        // Held by reference because a type_info cannot be copied; typeid results live until the
        // program ends.
        const std::type_info& markerClass;
        std::string colour;
        int id;
        bool movable;
        std::string typeName;
        bool oneFrame;
    };
    const Case cases[] = {
        {TracksEventKind::INCARNATION, typeid(TriggeredEventMarkers::IncarnationMarker), "Incarnation", 0, false,
         "Simulation Event", true},
        {TracksEventKind::FORCE, typeid(MultiTrackView::TriangleMarker), "force", 1, true, "Force Event", true},
        {TracksEventKind::SEVER, typeid(MultiTrackView::DiamondMarker), "severSel", 2, true, "Sever Event", true},
        {TracksEventKind::DESIRED_POSE, typeid(MultiTrackView::SimpleRangeMarker), "Desired Pose", 4, true,
         "Active Pose Event", false},
        {TracksEventKind::META_BODY_CONSTRAINT, typeid(MultiTrackView::SimpleRangeMarker), "frozen", 5, true,
         "Constraint Event", false},
        {TracksEventKind::TRANSITION, typeid(MultiTrackView::SimpleRangeMarker), "Transition", 8, false,
         "Transition Event", false},
    };
    for (const Case& c : cases) {
        // Every case asks for frames 10 to 60. A one-frame kind is later compared with the start
        // frame the event itself reports, while the others must show "Frames: 10-60".
        QXData::TriggeredEventData* event = addEvent(c.type, 10, 60, "Ball");
        ASSERT_NE(event, nullptr) << c.typeName;
        Marker* marker = view->findMarker(event);
        ASSERT_NE(marker, nullptr) << c.typeName;
        // The lookup must work both ways, from event to marker and back.
        EXPECT_EQ(view->findEvent(*marker), event);
        // Applied to a dereferenced pointer of a polymorphic class, typeid gives the class of the
        // object made, not Marker.
        EXPECT_EQ(typeid(*marker), c.markerClass) << c.typeName;
        EXPECT_EQ(materials.nameOf(marker->colourRef), c.colour) << c.typeName;
        EXPECT_EQ(materials.nameOf(marker->selectedColourRef), "Marker Selected") << c.typeName;
        EXPECT_EQ(marker->kind, c.id) << c.typeName;
        EXPECT_EQ(marker->rowMovable, c.movable) << c.typeName;
        EXPECT_EQ(marker->ownerTrack(), trackOf("Ball")) << c.typeName;
        // The type name and the quoted display name together form both the marker's typeName and
        // the first tooltip line; the marker's label holds the display name alone.
        const std::string label = c.typeName + ": '" + event->getDisplayName() + "'";
        EXPECT_EQ(marker->typeName, label);
        EXPECT_EQ(marker->label, event->getDisplayName()) << "the bar shows the event's name";

        std::vector<std::string> lines;
        // The call fills the lines and returns the address of the marker's current colour, which
        // is why the result changes once the marker is selected below.
        const QX::Color* colour = view->getToolTip(*marker, lines);
        const std::string frames = c.oneFrame ? "Frame: " + std::to_string(event->getTimelineStartFrame())
                                              : "Frames: 10-60";
        EXPECT_EQ(lines, (std::vector<std::string>{label, frames})) << c.typeName;
        EXPECT_EQ(colour, marker->colourRef) << c.typeName;
        marker->select();
        lines.clear();
        EXPECT_EQ(view->getToolTip(*marker, lines), marker->selectedColourRef) << c.typeName;
        marker->deselect();
    }
    // The strobe's material becomes half transparent: the second strobe colour.
    EXPECT_EQ(view->getSecondStrobeColour(), &materials.list.getColour("TL: strobe"));
    // The material was made with alpha 1, so 0.5 read from the list shows that the view changed
    // the listed colour itself and not a copy.
    EXPECT_FLOAT_EQ(materials.list.getColour("TL: strobe").alpha, 0.5f);
    EXPECT_FLOAT_EQ(materials.list.getColour("TL: strobe").red, view->findColour("TL: strobe")->red);
    EXPECT_EQ(view->colourSlot("TL: Background"), &materials.list.getColour("TL: Background"));
    // The table goes on past the kinds; index 10 is the reticule's colour.
    EXPECT_EQ(materials.nameOf(view->getKindColour(9)), "TL: Mocap Active");
    EXPECT_EQ(materials.nameOf(view->getKindColour(10)), "Reticule");
}

// Needs no scene: a bare view and a null row are enough, because making a marker only has to pick
// its class and store what it is given.
TEST(EventMarkerKindsTest, EveryTypeCodeHasItsKindAndClass)
{
    using MultiTrackView::EventMarkerKinds;
    struct Case {
        int type;
        int kind;
        const std::type_info& markerClass;
        const char* colour;
    };
    // Type codes and kinds do not run in step: type 3 is kind 1 and type 5 is kind 2. Nor is the
    // mapping one to one, since types 1 and 12 both give kind 10.
    const Case cases[] = {
        {0, 0, typeid(TriggeredEventMarkers::IncarnationMarker), "Incarnation"},
        {1, 10, typeid(MultiTrackView::SimpleRangeMarker), "Reticule"},
        {2, 3, typeid(MultiTrackView::SimpleRangeMarker), "Behaviour"},
        {3, 1, typeid(MultiTrackView::TriangleMarker), "force"},
        {4, 5, typeid(MultiTrackView::SimpleRangeMarker), "frozen"},
        {5, 2, typeid(MultiTrackView::DiamondMarker), "severSel"},
        {6, 4, typeid(MultiTrackView::SimpleRangeMarker), "Desired Pose"},
        {7, 6, typeid(MultiTrackView::SimpleRangeMarker), "rig"},
        {8, 7, typeid(MultiTrackView::SimpleRangeMarker), "animationEvent"},
        {9, 8, typeid(MultiTrackView::SimpleRangeMarker), "Transition"},
        {12, 10, typeid(MultiTrackView::SimpleRangeMarker), "Reticule"},
    };
    MultiTrackView::View view;
    // Serves as both slots and as the own colour. The markers keep its address, so it is declared
    // outside the loop and outlives them.
    const QX::Color grey(0.5f, 0.5f, 0.5f, 1.0f);
    for (const Case& c : cases) {
        const int kind = EventMarkerKinds::kindOf(c.type);
        EXPECT_EQ(kind, c.kind) << c.type;
        std::unique_ptr<Marker> marker = EventMarkerKinds::makeMarker(kind, nullptr, view, &grey, &grey, grey);
        const Marker* made = marker.get();
        EXPECT_EQ(typeid(*made), c.markerClass) << c.type;
        EXPECT_EQ(marker->kind, c.kind) << c.type;
        EXPECT_EQ(std::string(EventMarkerKinds::colourNames()[static_cast<std::size_t>(kind)]), c.colour) << c.type;
        // Kinds 0 and 8 are fixed to their row. They are the kinds of the incarnation and
        // transition events, whose markers are not rowMovable in the test above.
        EXPECT_EQ(EventMarkerKinds::mayChangeRows(kind), kind != 0 && kind != 8) << c.type;
    }
    // No type in the table gives kind 9, so its colour name is checked on its own.
    EXPECT_EQ(std::string(EventMarkerKinds::colourNames()[9]), "TL: Mocap Active");
}

// Covers the order in which events come first and materials later.
TEST_F(EventViewTracksTest, MarkersMadeBeforeTheColoursLoadTakeThemWhenTheyDo)
{
    QXData::TriggeredEventData* force = addEvent(TracksEventKind::FORCE, 20, 21, "Ball");
    ASSERT_NE(force, nullptr);
    Marker* marker = view->findMarker(force);
    // Until the colours load, the slot pointer is not null but points at the view's default
    // colour.
    EXPECT_EQ(marker->colourRef, &view->getDefaultColour());
    TracksMaterials materials;
    view->loadColours();
    // The marker made earlier now points into the material list, so loading has to reach existing
    // markers and replace their pointers.
    EXPECT_EQ(materials.nameOf(marker->colourRef), "force");
    EXPECT_EQ(materials.nameOf(marker->selectedColourRef), "Marker Selected");
}

// The force spans 50 to 51, yet its tooltip names only the start; the pose names both ends.
TEST_F(EventViewTracksTest, AForceAtFrameFiftyShowsItsFrameAndAPoseItsSpan)
{
    QXData::TriggeredEventData* force = addEvent(TracksEventKind::FORCE, 50, 51, "Ball");
    QXData::TriggeredEventData* pose = addEvent(TracksEventKind::DESIRED_POSE, 10, 60, "Box");
    ASSERT_NE(force, nullptr);
    ASSERT_NE(pose, nullptr);
    std::vector<std::string> forceLines;
    view->getToolTip(*view->findMarker(force), forceLines);
    // The size is asserted before index 1 is read, since reading past the end of a vector is
    // undefined.
    ASSERT_EQ(forceLines.size(), 2u);
    EXPECT_EQ(forceLines[1], "Frame: 50");
    std::vector<std::string> poseLines;
    view->getToolTip(*view->findMarker(pose), poseLines);
    ASSERT_EQ(poseLines.size(), 2u);
    EXPECT_EQ(poseLines[1], "Frames: 10-60");
    EXPECT_EQ(view->findMarker(pose)->ownerTrack(), trackOf("Box"));
}

TEST_F(EventViewTracksTest, OnlyAnAnimationEventShowsItsClipBehindItsBar)
{
    QXData::TriggeredEventData* animation = addEvent(TracksEventKind::ANIMATION, 10, 60, "Ball");
    QXData::TriggeredEventData* pose = addEvent(TracksEventKind::DESIRED_POSE, 10, 60, "Box");
    ASSERT_NE(animation, nullptr);
    Marker* clip = view->findMarker(animation);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->showExtent);
    // The extent takes the event's own frame numbers, while the bar takes its timeline frames. The
    // two ranges are kept apart, so a change to one must not be written to the other.
    EXPECT_EQ(clip->extentStart, animation->getStartFrameNumber());
    EXPECT_EQ(clip->extentEnd, animation->getEndFrameNumber());
    EXPECT_EQ(clip->start, animation->getTimelineStartFrame());
    EXPECT_EQ(clip->end, animation->getTimelineEndFrame());
    EXPECT_FALSE(view->findMarker(pose)->showExtent);
}

TEST_F(EventViewTracksTest, TheRulerMarkersTooltipsNameTheirRows)
{
    view->OnCreate();
    // The lookup by id gives a general track, so the cast is needed to reach the ruler's own
    // markers, and gives null if the track is of another class.
    auto* ruler = dynamic_cast<MultiTrackView::TimeRuler*>(view->findTrack(MultiTrackView::View::kRulerTrackId));
    ASSERT_NE(ruler, nullptr);
    // Equal ends make the tooltip name one frame, 12, rather than a span.
    ruler->getReticule()->setRange(12.0, 12.0);
    std::vector<std::string> lines;
    view->getToolTip(*ruler->getReticule(), lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Time Slider", "Frame: 12"}));

    lines.clear();
    ruler->getSaveRangeMarker()->setRange(5.0, 80.0);
    view->getToolTip(*ruler->getSaveRangeMarker(), lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Save Range", "Frames: 5-80"}));
    lines.clear();
    // An empty loop range is treated differently from the reticule: with both ends at 7 the
    // tooltip has the name and no frame line.
    ruler->getLoopRangeMarker()->setRange(7.0, 7.0);
    view->getToolTip(*ruler->getLoopRangeMarker(), lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Loop Range"}));
}

TEST_F(EventViewTracksTest, APriorityChangeMovesTheMarkerAndMakesTheRows)
{
    QXData::TriggeredEventData* event = addEvent(TracksEventKind::FORCE, 20, 21, "Ball");
    ASSERT_NE(event, nullptr);
    CompositeEventTrack* track = trackOf("Ball");
    const int rowsBefore = track->getSubTrackCount();
    // With four rows already there, the growth checked below would prove nothing.
    ASSERT_LT(rowsBefore, 4);
    // The last argument is the priority and serves as a row index: 3 needs rows 0 to 3, so the
    // track must grow to four.
    engine->setEventFrameRange(event, 20, 21, 3);
    // Looked up after the change, so the checks hold whether the marker was moved or made anew.
    Marker* marker = view->findMarker(event);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(track->getSubTrackCount(), 4);
    EXPECT_EQ(track->indexOfSubTrack(marker->track), 3);
    // Undo brings it back to the first row; the rows made stay.
    engine->undo();
    EXPECT_EQ(track->indexOfSubTrack(view->findMarker(event)->track), 0);
}

TEST_F(EventViewTracksTest, ADisabledEventIsGreyedAtTheNextRefresh)
{
    TracksMaterials materials;
    view->loadColours();
    QXData::TriggeredEventData* event = addEvent(TracksEventKind::INCARNATION, 30, 30, "Box");
    ASSERT_NE(event, nullptr);
    Marker* marker = view->findMarker(event);
    ASSERT_NE(marker, nullptr);
    // A copy of the values, so it still holds the enabled colours after the marker changes.
    const Marker::PointColours enabled = marker->pointColours();
    engine->setEventEnabled(event, false);
    EXPECT_FALSE(marker->isEnabled());
    // The marker is not selected, which matters because a selected marker keeps its selected
    // colour even when disabled. The enabled fill has red 0.03, far from the disabled grey of 0.5.
    EXPECT_NE(marker->pointColours().fill, enabled.fill);
    engine->setEventEnabled(event, true);
    EXPECT_TRUE(marker->isEnabled());
    EXPECT_EQ(marker->pointColours().fill, enabled.fill);
}

TEST_F(EventViewTracksTest, RemovedEventsAndCharactersTakeTheirMarkersAndTracks)
{
    QXData::TriggeredEventData* kept = addEvent(TracksEventKind::FORCE, 20, 21, "Ball");
    QXData::TriggeredEventData* removed = addEvent(TracksEventKind::SEVER, 40, 41, "Ball");
    QXData::TriggeredEventData* boxEvent = addEvent(TracksEventKind::FORCE, 25, 26, "Box");
    ASSERT_NE(removed, nullptr);
    // Selected first, so that the empty selection below shows that removal also clears it.
    view->addToSelection(view->findMarker(removed), false);
    // The returned owner keeps the event alive to the end of the test, so the pointer stays valid
    // as a lookup key.
    std::unique_ptr<QXData::TriggeredEventInterface> taken = scene().removeEvent(removed);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(view->findMarker(removed), nullptr);
    EXPECT_TRUE(view->getSelection().empty());
    EXPECT_NE(view->findMarker(kept), nullptr);
    // Counts over all rows, since a leftover marker could sit in any of them; only the kept
    // event's marker may remain.
    std::size_t markers = 0;
    for (int row = 0; row < trackOf("Ball")->getSubTrackCount(); ++row)
        markers += trackOf("Ball")->getSubTrackAt(row)->markers().size();
    EXPECT_EQ(markers, 1u);

    Marker* boxMarker = view->findMarker(boxEvent);
    ASSERT_NE(boxMarker, nullptr);
    // The id is read before the removal, while the world can still look the character up.
    const int boxId = world().lookupOrThrow(&character("Box"));
    ASSERT_TRUE(world().removeCharacter("Box"));
    EXPECT_EQ(view->findTrack(boxId), nullptr);
    EXPECT_EQ(view->findMarker(boxEvent), nullptr);
    EXPECT_NE(trackOf("Ball"), nullptr);
}

TEST_F(EventViewTracksTest, AnEventWhoseCharacterHasNoTrackGetsNoMarker)
{
    CompositeEventTrack* track = trackOf("Box");
    ASSERT_NE(track, nullptr);
    // Holding the removed track keeps it alive until the test ends, although the view no longer
    // has it.
    std::unique_ptr<MultiTrackView::CompositeTrack> gone = view->removeTrack(*track);
    QXData::TriggeredEventData* event = addEvent(TracksEventKind::FORCE, 20, 21, "Box");
    // The event itself is still made; only its marker is left out, and the lookup then gives null.
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(view->findMarker(event), nullptr);
    EXPECT_EQ(recorder.journal.back(), "clear tools");
}

TEST_F(EventViewTracksTest, TheSceneSelectionSelectsMarkersAndHighlightsTracks)
{
    QXData::TriggeredEventData* event = addEvent(TracksEventKind::FORCE, 20, 21, "Ball");
    QXData::TriggeredEventData* other = addEvent(TracksEventKind::FORCE, 30, 31, "Ball");
    ASSERT_NE(other, nullptr);
    // One set can mix events and characters: an event selects its marker, a character highlights
    // its track.
    UnsortedSet<PropertySource*> selection;
    selection.insert(event);
    selection.insert(&character("Box"));
    ASSERT_EQ(recorder.listener_, view.get());
    recorder.listener_->propertySelectionChanged(&selection);
    EXPECT_EQ(view->getSelection(), (std::vector<Marker*>{view->findMarker(event)}));
    EXPECT_TRUE(trackOf("Box")->m_isSelected);
    // Selecting an event on the ball does not highlight the ball's track.
    EXPECT_FALSE(trackOf("Ball")->m_isSelected);

    UnsortedSet<PropertySource*> none;
    // An empty set clears both the selected markers and the highlighted tracks.
    recorder.listener_->propertySelectionChanged(&none);
    EXPECT_TRUE(view->getSelection().empty());
    EXPECT_FALSE(trackOf("Box")->m_isSelected);
}

TEST_F(EventViewTracksTest, TheRulerStaysOnTopOfCharactersAddedAfterIt)
{
    // As in the program: the window (and the ruler) first, then the scene.
    window.reset();
    // The window was built on a reference to the old view, so it goes first, and the new one is
    // made only after the new view exists.
    view = std::make_unique<TriggeredEventView>(recorder);
    window = std::make_unique<timelinetest::ViewWindowDouble>(*view);
    ASSERT_EQ(view->OnCreate(), 0);
    // Loads the scene after the ruler was made, so the character tracks arrive second and must
    // still be placed below it.
    engine->getCurrentMode()->loadRuntimeEngine();
    ASSERT_NE(trackOf("Ball"), nullptr);
    ASSERT_NE(trackOf("Box"), nullptr);
    EXPECT_EQ(view->getTracks().front()->m_id, MultiTrackView::View::kRulerTrackId);
}

TEST_F(EventViewTracksTest, DrawsTheRulerAndTwoCharacterTracks)
{
    window.reset();
    view = std::make_unique<TriggeredEventView>(recorder);
    window = std::make_unique<timelinetest::ViewWindowDouble>(*view);
    ASSERT_EQ(view->OnCreate(), 0);
    engine->getCurrentMode()->loadRuntimeEngine();
    TracksMaterials materials;
    view->loadColours();
    addEvent(TracksEventKind::INCARNATION, 0, 0, "Ball");
    addEvent(TracksEventKind::FORCE, 30, 31, "Ball");
    addEvent(TracksEventKind::DESIRED_POSE, 10, 60, "Box");
    addEvent(TracksEventKind::SEVER, 70, 71, "Box");
    // Size and visible range are set before the layout, and the layout before the paint, because
    // the bounds and drawn markers checked below depend on all of them.
    view->onSize(900, 160);
    view->setVisibleRange(0.0, 100.0);
    view->relayout(MultiTrackView::View::kComputeHeight);
    view->paint();
    const platform::ui::Image& image = view->backBuffer();
    ASSERT_EQ(image.width(), 900);
    // The ruler on top; the environment, the ball and the box under it.
    ASSERT_EQ(view->getTracks().size(), 4u);
    EXPECT_EQ(view->getTracks().front()->m_id, MultiTrackView::View::kRulerTrackId);
    // With whole pixels this means bottom <= top: a ruler ending at 20 may touch a track starting
    // at 20, but may not overlap it.
    EXPECT_LT(view->getTracks().front()->m_bounds.bottom, trackOf("Ball")->m_bounds.top + 1);
    EXPECT_LT(view->getTracks().front()->m_bounds.bottom, trackOf("Box")->m_bounds.top + 1);
    EXPECT_FALSE(view->getDrawnMarkers().empty());

    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    // Makes missing parent folders too and does nothing when the folder already exists.
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "triggered_event_view.png";
    platform::ui::savePngFile(image, file);
    // A missing file makes file_size() throw, so the test fails then as well as for an empty file.
    EXPECT_GT(std::filesystem::file_size(file), 0u);
}

} // namespace
