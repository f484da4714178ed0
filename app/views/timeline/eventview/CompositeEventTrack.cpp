/*
 * Draws one character's band of the event timeline and turns its context menus into edits of
 * events, keys and rows. Engine, world, mode and character are not kept between calls: small
 * lookup helpers fetch them, and a null result ends or shortens the work. Painting runs from
 * drawOverlay through a series of band passes, which gather edge points in the view's shared cache
 * until one flush, and ends with the channel display. A menu choice passes to runHeaderItem or
 * runEventAreaItem, which act through the engine or the mode. Row edits change the subtracks
 * first, then move the markers below, and only then relabel and relayout.
 */
#include "app/views/timeline/eventview/CompositeEventTrack.h"

#include "app/views/MainFrameInterface.h"
#include "app/views/timeline/DrawingHelpers.h"
#include "app/views/timeline/eventview/KeyRangeQuestion.h"
#include "app/views/timeline/markers/Marker.h"
#include "app/views/timeline/MarkerTrack.h"
#include "app/views/timeline/eventview/TriggeredEventView.h"
#include "app/views/timeline/ViewPreferences.h"
#include "base/core/commands/MacroCommand.h"
#include "events/TriggeredEventData.h"
#include "events/commands/SetTriggeredEventFrameRangeCommand.h"
#include "events/poses/DesiredPoseEventData.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/Menu.h"
#include "platform/ui/framework/WaitCursor.h"
#include "render/materials/Material.h"
#include "render/materials/MaterialList.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/TimelineRows.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "tools/ToolEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace MultiTrackView {

namespace {

using EventKind = QXData::TriggeredEventInterface::Kind;

// Packs red into the lowest byte, then green, then blue: (60, 60, 69) becomes 0x00453C3C. The
// parts are not masked, so each has to lie in 0 to 255 or it spills into its neighbour.
constexpr std::uint32_t eventTrackRgb(int red, int green, int blue)
{
    return static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8) |
           (static_cast<std::uint32_t>(blue) << 16);
}

// The band fills by physics level, for even and odd rows.
struct EventTrackBandColours {
    int level;
    std::uint32_t even;
    std::uint32_t odd;
};
// A level without an entry here gets no fill, because drawPhysicsLevelBands searches this table
// for an exact match.
constexpr EventTrackBandColours kEventTrackLevelColours[] = {
    {0, eventTrackRgb(133, 159, 181), eventTrackRgb(120, 143, 163)},
    {2, eventTrackRgb(124, 145, 166), eventTrackRgb(112, 131, 150)},
    {4, eventTrackRgb(118, 135, 156), eventTrackRgb(106, 122, 141)},
};
// Transition windows shade from left to right.
constexpr std::uint32_t kTransitionEvenLeft = eventTrackRgb(92, 102, 121);
// Both right-hand colours equal the level 0 fills of the same row parity, so a gradient runs out
// into the colour of a level 0 band. Change them together with the table above.
constexpr std::uint32_t kTransitionEvenRight = eventTrackRgb(133, 159, 181);
constexpr std::uint32_t kTransitionOddLeft = eventTrackRgb(88, 92, 109);
constexpr std::uint32_t kTransitionOddRight = eventTrackRgb(120, 143, 163);
// The band edges.
constexpr std::uint32_t kEventTrackEdgeColour = eventTrackRgb(60, 60, 69);

// The (level, transitions) passes of the overlay, in drawing order.
struct EventTrackBandPass {
    int level;
    bool transitions;
};
// Later passes paint over earlier ones, so the transition windows have to follow the plain levels
// or the fills would hide them.
constexpr EventTrackBandPass kEventTrackBandPasses[] = {{0, false}, {2, false}, {4, false}, {6, false},
                                                        {0, true},  {2, true},  {4, true}};

OrvSEngine* eventTrackEngine()
{
    return OrvSEngine::getInstance();
}

World* eventTrackWorld()
{
    // The engine and its runtime engine are checked separately, since either may be null; callers
    // have to handle a null World in turn.
    OrvSEngine* engine = eventTrackEngine();
    if (!engine || !engine->getRuntimeEngine())
        return nullptr;
    return engine->getRuntimeEngine()->getWorld();
}

OrvSMode* eventTrackMode()
{
    OrvSEngine* engine = eventTrackEngine();
    return engine ? engine->getCurrentMode() : nullptr;
}

// The editing tools' engine, whose pose tool edits desired-pose events;
// null while the runtime runs without the tools.
ToolEngine* eventTrackToolEngine()
{
    OrvSEngine* engine = eventTrackEngine();
    if (!engine || !engine->getRuntimeEngine())
        return nullptr;
    return dynamic_cast<ToolEngine*>(engine->getRuntimeEngine()->getToolEngine());
}

// The last frame of the character's keys: its animation length at the
// World's frame rate, rounded.
int lastKeyedFrame(const World& world, const QXData::CharacterData& keyed)
{
    // Adding 0.5 before floor rounds halves up: a rate of 30 and a length of 2.25 give 67.5, which
    // becomes frame 68.
    return static_cast<int>(std::floor(world.getSimulationFrameRate() * keyed.getAnimationLength() + 0.5));
}

platform::ui::FileRequest poseFileRequest(bool save)
{
    platform::ui::FileRequest request;
    request.save = save;
    request.filter = CompositeEventTrack::kPoseFileFilter;
    request.defaultExtension = CompositeEventTrack::kPoseFileExtension;
    // Only opening demands a file that exists; a save must be able to name a new one.
    if (!save) {
        request.mustExist = true;
        request.hideReadOnly = true;
    }
    return request;
}

// The bias lifts a frame that arithmetic left a hair under a half: 12.499999999995 rounds to 13
// instead of 12. It also tips an exact negative half upwards, so -0.5 gives 0 where lround alone
// would give -1.
int roundedFrame(double frame)
{
    return static_cast<int>(std::lround(frame + CompositeEventTrack::kFrameRoundingBias));
}

bool askYesNo(const std::string& question)
{
    platform::ui::MessageRequest request("", question, platform::ui::MessageIcon::Warning,
                                         platform::ui::MessageButtons::YesNo);
    // No is the default button and only an explicit Yes returns true, so any other answer leaves
    // the data as it is.
    request.defaultButton = platform::ui::MessageAnswer::No;
    return platform::ui::messageBox(request) == platform::ui::MessageAnswer::Yes;
}

bool overlaps(const ClientRect& a, const ClientRect& b)
{
    // The comparisons include the edges, so rectangles that merely touch count as overlapping: one
    // ending at 10 and one starting at 10 do.
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

} // namespace

CompositeEventTrack::CompositeEventTrack(int characterId, const std::string& name, TriggeredEventView& view,
                                         int rowCount)
    : CompositeMarkerTrack(characterId, name, view), m_eventView(&view)
{
    for (int i = 0; i < rowCount; ++i)
        addSubTrack(std::make_unique<MarkerTrack>(0, this, view));
    relabelSubTracks();
}

CompositeEventTrack::~CompositeEventTrack() = default;

QXData::CharacterData* CompositeEventTrack::character() const
{
    World* world = eventTrackWorld();
    return world ? world->getCharacterForSlot(m_id) : nullptr;
}

// Callers finish their subtrack changes, and any renumbering of events, before this, since it
// relabels and repaints the rows as they stand at that moment.
void CompositeEventTrack::rowsEdited()
{
    relabelSubTracks();
    m_view->invalidate();
    m_view->updateNow();
    m_view->requestRelayout();
}

// Rows count from 0, so the highest one given out is kMostTimelineRows - 1. Callers must expect
// null, and must expect that asking for a row can add rows and trigger a repaint.
MarkerTrack* CompositeEventTrack::getSubTrackForRow(int row)
{
    // No row past the most a scene file may hold: what is saved opens again.
    if (row >= QXData::kMostTimelineRows)
        return nullptr;
    if (row >= getSubTrackCount()) {
        // The + 1 covers the requested row itself: row 5 on a track of 3 rows needs 5 - 3 + 1 = 3
        // new ones, numbers 3, 4 and 5. The view is refreshed once after the loop, not for each
        // row.
        const int missing = row - getSubTrackCount() + 1;
        for (int i = 0; i < missing; ++i)
            addSubTrack(std::make_unique<MarkerTrack>(0, this, *m_eventView));
        rowsEdited();
    }
    return getSubTrackAt(row);
}

// Hands the view the markers of this row and the rows below so that their events take on new row
// numbers. No number is passed along: createMoveCommand reads a row from the position of the
// marker's track, so the subtracks must already be in their new order when this runs.
void CompositeEventTrack::renumberFrom(int index)
{
    // The markers are gathered first and moved in one call, so no row's marker list is being
    // walked while the view works on them.
    std::vector<Marker*> moved;
    for (int row = index; row < getSubTrackCount(); ++row)
        for (const auto& marker : getSubTrackAt(row)->markers())
            moved.push_back(marker.get());
    if (!moved.empty())
        m_view->moveMarkers(moved, false);
}

void CompositeEventTrack::insertRow(int index)
{
    if (getSubTrackCount() >= QXData::kMostTimelineRows)
        return;
    if (!insertSubTrackAt(std::make_unique<MarkerTrack>(0, this, *m_eventView), index))
        return;
    // The new row at the index is empty, so in effect this moves the events that were at the index
    // or below: after an insert at 1, the old row 1 is row 2.
    renumberFrom(index);
    rowsEdited();
}

void CompositeEventTrack::deleteRow(int index)
{
    // The track takes over ownership of the removed row here; an index that yields no row ends the
    // call with nothing changed.
    std::unique_ptr<MarkerTrack> removed = removeSubTrackAt(index);
    if (!removed)
        return;
    // Its events are gone already; nothing refers to the row any more.
    removed.reset();
    // The row that followed now sits at the index itself, so the walk starts there: with row 1 of
    // 4 deleted, old rows 2 and 3 are renumbered as 1 and 2.
    renumberFrom(index);
    rowsEdited();
}

// The result points into the material list's own entry, so it is not the caller's to free and
// should not be kept beyond the use at hand. It is null without a material list or a character.
const QX::Color* CompositeEventTrack::getColour() const
{
    MaterialList* materials = MaterialList::current();
    QXData::CharacterData* found = character();
    if (!materials || !found)
        return nullptr;
    return &materials->getMaterial(found->getMarkerMaterial()).colour;
}

bool CompositeEventTrack::isHighlighted() const
{
    QXData::CharacterData* found = character();
    World* world = eventTrackWorld();
    // The environment is ruled out even if the edit context names it as the edited character.
    return found && world && !found->isEnvironment() && world->getScene().getEditContext().isEditedCharacter(found);
}

void CompositeEventTrack::drawOverlay(platform::ui::Canvas& canvas, const ClientRect& rect)
{
    if (!character())
        return;
    GdiObjectCache& cache = m_view->gdiCache();
    // The point list belongs to the view's cache and is shared, so leftovers from other drawing
    // have to go before the passes append to it.
    cache.clearLoosePoints();
    for (const EventTrackBandPass& pass : kEventTrackBandPasses)
        drawPhysicsLevelBands(canvas, rect, pass.level, pass.transitions);
    // The edges wait until every pass has filled its bands; drawn pass by pass, they would be
    // painted over by the next fills.
    cache.flushLoosePoints(canvas, kEventTrackEdgeColour);
    drawChannelDisplay(canvas, rect);
}

// Marks the keyed motion over the bands, either as one block from frame 0 to the last keyed frame
// or as one thin box for each visible key. Any other style draws nothing.
void CompositeEventTrack::drawChannelDisplay(platform::ui::Canvas& canvas, const ClientRect& rect)
{
    World* world = eventTrackWorld();
    QXData::CharacterData* found = character();
    if (!world || !found)
        return;
    const QX::Color& colour = m_eventView->getChannelColour();
    const int header = m_view->getHeaderWidth();
    const double first = m_view->getVisibleStart();
    const double last = m_view->getVisibleEnd();
    switch (m_eventView->getChannelStyle()) {
    case ViewPreferences::kChannelBlock: {
        const int keyed = lastKeyedFrame(*world, *found);
        // The whole motion lies left of the visible frames, so there is no block to show.
        if (keyed <= first)
            return;
        // Clamping to the header keeps the block out of the label column when frame 0 is scrolled
        // off to the left.
        const int left = std::max(m_view->frameToPixel(0), header);
        const int right = std::min(m_view->frameToPixel(keyed), rect.right);
        drawBox(canvas, {left, m_bounds.top, right, m_bounds.bottom}, colour, 1, Block);
        return;
    }
    case ViewPreferences::kChannelSingleLine: {
        std::vector<float> times;
        found->getKeyTimes(times);
        if (times.empty())
            return;
        const int firstPixel = m_view->frameToPixel(first);
        const int lastPixel = m_view->frameToPixel(last);
        // The scale comes from the visible span; if both ends fall on one pixel, 1.0 stands in so
        // that the widths below do not collapse to a scale of zero.
        const double pixelsPerFrame = firstPixel == lastPixel ? 1.0 : (lastPixel - firstPixel) / (last - first);
        // A key box is half a frame wide and starts a quarter frame early, which centres it on its
        // frame. With 100 frames over 800 pixels the scale is 8, so the box is 4 pixels wide and
        // shifted 2 to the left. At 1 pixel per frame the minimum width applies and the shift is
        // 0.
        const int width = std::max(static_cast<int>(0.5 * pixelsPerFrame), kMinKeyWidth);
        const int offset = static_cast<int>(0.25 * pixelsPerFrame);
        const double rate = world->getSimulationFrameRate();
        int previousLeft = kNoKeyDrawn;
        for (const float time : times) {
            const double frame = time * rate;
            if (frame < first)
                continue;
            // Stopping here relies on the key times being in ascending order; an unsorted list
            // would lose visible keys after the first one beyond the end.
            if (frame > last)
                break;
            const int left = m_view->frameToPixel(frame) - offset;
            // Keys closer than a pixel show as the first of them.
            if (left == previousLeft)
                continue;
            drawBox(canvas, {left, m_bounds.top, left + width, m_bounds.bottom}, colour, 1, Block);
            previousLeft = left;
        }
        return;
    }
    default:
        return;
    }
}

// Paints the ranges of one physics level, or its transition windows, row by row, and adds their
// edges to the shared point list for drawOverlay to flush. On its own it draws no edges.
void CompositeEventTrack::drawPhysicsLevelBands(platform::ui::Canvas& canvas, const ClientRect& rect, int level,
                                                bool transitions)
{
    World* world = eventTrackWorld();
    QXData::CharacterData* found = character();
    if (!world || !found)
        return;
    // The member vector is reused from pass to pass to keep its storage; it is emptied so that
    // ranges of the previous pass are not drawn again.
    m_ranges.clear();
    world->getScene().getPhysicsLevelRanges(found, level, m_ranges, transitions);
    const int header = m_view->getHeaderWidth();
    const ClientRect& whole = m_bounds;
    MarkerTrack* first = getFirstSubTrack();
    // The first row's height is applied to every row, so the bands line up with the markers only
    // while all rows are equally high.
    const int rowHeight = first ? first->rowHeight : 0;
    std::vector<platform::ui::Canvas::Point>& edges = m_view->gdiCache().loosePoints();
    for (const auto& [start, end] : m_ranges) {
        const int left = std::max(m_view->frameToPixel(start), header);
        int right = m_view->frameToPixel(end);
        // An open-ended range takes the right border whatever pixel its huge end value was turned
        // into.
        if (right > rect.right || end == kOpenEnd)
            right = rect.right;
        // The range ends under or left of the header, so neither fill nor edges are wanted.
        if (right <= header)
            continue;
        // The full level and ranges without width on screen skip the fill but still reach the edge
        // points below.
        if (right > left && level != kFullPhysicsLevel) {
            for (int row = 0; row < getSubTrackCount(); ++row) {
                const int top = whole.top + row * rowHeight;
                const ClientRect band{left, top, right, top + rowHeight};
                const bool even = row % 2 == 0;
                if (transitions) {
                    // Transition windows leave the first row as the level passes painted it and
                    // shade only the rows beneath.
                    if (row == 0)
                        continue;
                    drawGradientRect(canvas, band, even ? kTransitionEvenLeft : kTransitionOddLeft,
                                     even ? kTransitionEvenRight : kTransitionOddRight);
                    continue;
                }
                for (const EventTrackBandColours& colours : kEventTrackLevelColours) {
                    if (colours.level != level)
                        continue;
                    const std::uint32_t fill = even ? colours.even : colours.odd;
                    m_view->gdiCache().selectBrush(canvas, fill);
                    canvas.fillRect(band.left, band.top, band.right, band.bottom);
                }
            }
        }
        // Two vertical lines, each as a top point followed by its bottom point; keep that order,
        // as the points carry no other sign of which belong together. For a clipped range the line
        // stands at the header or the right border.
        edges.push_back({left, whole.top});
        edges.push_back({left, whole.bottom});
        edges.push_back({right, whole.top});
        edges.push_back({right, whole.bottom});
    }
}

// The marker list is taken to run from back to front, so only markers listed before this one can
// lie behind it. In A, B, C, where just B and C overlap, B is back-most and C is not. A marker
// without a track counts as back-most, which keeps the menu item away.
bool CompositeEventTrack::isBackMost(const Marker& marker) const
{
    if (!marker.track)
        return true;
    for (const auto& other : marker.track->markers()) {
        if (other.get() == &marker)
            return true;
        if (overlaps(other->bounds, marker.bounds))
            return false;
    }
    return true;
}

// The mirror of isBackMost: walking from the end, it meets the markers in front first and stops on
// reaching this one.
bool CompositeEventTrack::isFrontMost(const Marker& marker) const
{
    if (!marker.track)
        return true;
    const auto& markers = marker.track->markers();
    for (auto it = markers.rbegin(); it != markers.rend(); ++it) {
        if (it->get() == &marker)
            return true;
        if (overlaps((*it)->bounds, marker.bounds))
            return false;
    }
    return true;
}

// Builds the menu from the marker's state, waits for a choice and carries it out. The item ids are
// shared with the track menu, where 111 adds a row and 110 deletes all events, so a choice must be
// read only by the switch of the menu that offered it.
void CompositeEventTrack::onMarkerContextMenu(Marker& marker, const ClientPoint& point)
{
    QXData::TriggeredEventData* event = m_eventView->findEvent(marker);
    platform::ui::Menu menu;
    menu.addCommand(kToggleEnabledId, marker.isEnabled() ? "&Disable Event" : "&Enable Event");
    // Reordering is offered only for markers longer than one frame: 10 to 12 qualifies, 10 to 11
    // does not.
    const bool spans = marker.end - marker.start > 1;
    if (spans && !isBackMost(marker))
        menu.addCommand(kSendToBackId, "Send Event To &Back");
    if (spans && !isFrontMost(marker))
        menu.addCommand(kBringToFrontId, "Send Event To &Front");
    if (marker.kind == kDesiredPoseMarkerKind) {
        menu.addSeparator();
        menu.addCommand(kLoadPoseId, "Load &Pose...");
        menu.addCommand(kSavePoseId, "Save &Pose...");
    }
    menu.addSeparator();
    menu.addCommand(kDeleteSelectedEventsId, "&Delete Selected Events");

    const int chosen = m_view->popupMenu(menu, m_view->clientToScreen(point));
    switch (chosen) {
    case kToggleEnabledId:
        // The menu text came from the marker's flag, while the new state is the opposite of the
        // event's own flag; the two have to agree for the text to hold.
        if (event && eventTrackEngine())
            eventTrackEngine()->setEventEnabled(event, !event->isEnabled());
        break;
    case kSendToBackId:
        if (marker.track)
            marker.track->sendToBack(marker);
        break;
    case kBringToFrontId:
        if (marker.track)
            marker.track->bringToFront(marker);
        break;
    case kDeleteSelectedEventsId:
        // This acts on the mode's whole selection, not on the clicked marker in particular, and
        // neither the marker nor the event is touched afterwards.
        if (OrvSMode* mode = eventTrackMode())
            mode->deleteSelection();
        break;
    case kLoadPoseId:
        if (marker.kind == kDesiredPoseMarkerKind)
            loadPose(event);
        break;
    case kSavePoseId:
        if (marker.kind == kDesiredPoseMarkerKind)
            savePose(event);
        break;
    default:
        break;
    }
}

// The file dialog comes first and the event's type is checked after it. A null event or one of
// another type fails the cast, and then no file is written.
void CompositeEventTrack::savePose(QXData::TriggeredEventData* event)
{
    const std::optional<platform::ui::FileChoice> choice = platform::ui::fileDialog(poseFileRequest(true));
    if (!choice)
        return;
    platform::ui::WaitCursor wait;
    if (auto* posed = dynamic_cast<QXData::DesiredPoseEventData*>(event))
        posed->getPose().save(choice->file.string());
}

void CompositeEventTrack::loadPose(QXData::TriggeredEventData* event)
{
    const std::optional<platform::ui::FileChoice> choice = platform::ui::fileDialog(poseFileRequest(false));
    if (!choice)
        return;
    // The wait cursor starts after the dialog has closed, so it covers only the file work and not
    // the user's choosing.
    platform::ui::WaitCursor wait;
    auto* posed = dynamic_cast<QXData::DesiredPoseEventData*>(event);
    if (!posed)
        return;
    ToolEngine* tools = eventTrackToolEngine();
    // The order matters: poses are restored and the selection tool is chosen before the load, and
    // the pose tool returns only after the event holds its new pose. Moving the load would change
    // the pose while the pose tool may still be active on it. Without the tools' engine the load
    // still happens and only the tool steps drop out.
    if (tools)
        tools->restoreCharacterPoses();
    OrvSMode* mode = eventTrackMode();
    if (mode)
        mode->selectSelectionTool();
    posed->getPose().load(choice->file.string());
    if (tools)
        tools->editEventPose(posed);
    // The mode's pose change: the pose tool shows the loaded pose.
    if (OrvSMode* current = eventTrackMode())
        current->selectPoseTool();
}

void CompositeEventTrack::addKeySimulationEvents(QXData::CharacterData& keyed)
{
    World* world = eventTrackWorld();
    OrvSMode* mode = eventTrackMode();
    if (!world || !mode)
        return;
    // At a rate of 30, a length of 3 puts the second event on frame 90. With a length of 0 both
    // events land on frame 0.
    const int last = lastKeyedFrame(*world, keyed);
    if (QXData::TriggeredEventData* opening =
            mode->createAndSelectEvent(&keyed, EventKind::INCARNATION, 0, 0, 0, nullptr))
        opening->setPhysicsLevel(kKeyedStartPhysicsLevel);
    // The mode is looked up again, since making the first event may have changed it. The closing
    // event keeps the physics level it was created with.
    if (OrvSMode* current = eventTrackMode())
        current->createAndSelectEvent(&keyed, EventKind::INCARNATION, last, 0, 0, nullptr);
}

// Makes an event for this track's character and, if asked, makes it the engine's single selection.
// The result is null without a mode or a character, or when the mode creates nothing.
QXData::TriggeredEventData* CompositeEventTrack::createEvent(int kind, int start, int end, int row, bool select)
{
    OrvSMode* mode = eventTrackMode();
    QXData::CharacterData* found = character();
    if (!mode || !found)
        return nullptr;
    QXData::TriggeredEventData* event = mode->createAndSelectEvent(found, kind, start, end, row, nullptr);
    if (event && select && eventTrackEngine())
        eventTrackEngine()->selectSingle(event);
    return event;
}

// Shows one of two menus, depending on whether the click fell on the header or on the event area,
// and passes the choice to the matching handler. The handlers look the character and mode up again
// instead of taking the pointers found here before the menu was open.
void CompositeEventTrack::onContextMenu(const ClientPoint& point, int frame)
{
    // A click that hits no row gives a negative index, which is raised to 0 so that commands act
    // on the first row.
    const int row = std::max(0, indexOfSubTrack(subTrackAtPoint(point)));
    QXData::CharacterData* found = character();
    World* world = eventTrackWorld();
    // The playback cursor is set to the simulation cursor before the menu opens, so this happens
    // even if the menu is dismissed.
    if (world)
        world->getPlaybackCursor() = world->getSimulationCursor();

    platform::ui::Menu menu;
    menu.addCommand(kTitleId, m_displayName).setEnabled(false);
    menu.setDefaultItem(kTitleId);
    menu.addSeparator();
    const bool onHeader = point.x <= m_view->getHeaderWidth();
    const bool notEnvironment = found && !found->isEnvironment();
    if (onHeader) {
        menu.addCommand(kShowCharacterId, "Show Character");
        menu.addCommand(kHideCharacterId, "Hide Character");
        menu.addSeparator();
        menu.addCommand(kAddRowId, "Add Event Track");
        // With a single row the item is missing, so this menu cannot remove a track's last row.
        if (getSubTrackCount() > 1)
            menu.addCommand(kDeleteRowId, "Delete Event Track");
        menu.addSeparator();
        if (m_isCollapsed)
            menu.addCommand(kExpandId, "Expand Timeline");
        else
            menu.addCommand(kCollapseId, "Collapse Timeline");
        menu.addCommand(kExpandAllId, "Expand All Timelines");
        menu.addCommand(kCollapseAllId, "Collapse All Timelines");
        if (notEnvironment) {
            menu.addSeparator();
            const bool edited = world && world->getScene().getEditContext().isEditedCharacter(found);
            if (edited)
                menu.addCommand(kExitEditingId, "Exit Character Editing");
            else
                menu.addCommand(kEditInSceneId, "Edit Character In Scene...");
        }
    } else {
        if (notEnvironment)
            menu.addCommand(kCreateActivePoseId, "Create Active Pose Event");
        if (found && found->isUserCharacter())
            menu.addCommand(kCreateBehaviourId, "Create Behaviour Event");
        menu.addCommand(kCreateConstraintId, "Create Constraint Event");
        menu.addCommand(kCreateForceId, "Create Force Event");
        if (notEnvironment)
            menu.addCommand(kCreateSeverId, "Create Sever Event");
        menu.addSeparator();
        menu.addCommand(kCreateAnimationId, "Create Animation Event");
        if (found && found->hasRigFile())
            menu.addCommand(kCreateMotionTransferId, "Create Motion Transfer Event");
        menu.addSeparator();
        menu.addCommand(kCreateSimulationId, "Create Simulation Event");
        menu.addCommand(kCreateTransitionId, "Create Transition Event");
        // This looks at the events of the whole scene, not just this character's, in line with the
        // command, which names no character either.
        if (world && !world->getScene().getEvents().empty()) {
            menu.addSeparator();
            menu.addCommand(kDeleteAllEventsId, "&Delete All Events");
        }
        menu.addSeparator();
        menu.addCommand(kCreateSingleKeyId, "Create Single Key");
        menu.addCommand(kCreateAllKeysId, "Create All Keys");
        menu.addCommand(kCreateAllKeysWithSimulationId, "Create All Keys With Simulation Events");
        menu.addCommand(kCreateAllKeysAllId, "Create All Keys (All Characters)");
        menu.addCommand(kCreateAllKeysWithSimulationAllId, "Create All Keys With Simulation Events (All Characters)");
        std::vector<float> keyTimes;
        if (found)
            found->getKeyTimes(keyTimes);
        // The deletion items need at least one key; without a character the list stays empty and
        // they are left out too.
        if (!keyTimes.empty()) {
            menu.addSeparator();
            menu.addCommand(kDeleteAllKeysId, "Delete All Keys");
            menu.addCommand(kDeleteKeyRangeId, "Delete Key Range...");
            menu.addCommand(kDeleteKeyAtFrameId, kDeleteKeyAtFrameText + std::to_string(frame));
            menu.addCommand(kDeleteKeysFromFrameId, kDeleteKeysFromFrameText + std::to_string(frame));
        }
        menu.addSeparator();
        menu.addCommand(kZoomToFitId, "Zoom To Fit");
    }

    const int chosen = m_view->popupMenu(menu, m_view->clientToScreen(point));
    // Zero means the menu closed without a choice. The repaint below runs either way.
    if (chosen != 0) {
        if (onHeader)
            runHeaderItem(chosen, row);
        else
            runEventAreaItem(chosen, row, frame);
    }
    m_view->invalidate();
}

void CompositeEventTrack::runHeaderItem(int id, int row)
{
    OrvSEngine* engine = eventTrackEngine();
    OrvSMode* mode = eventTrackMode();
    QXData::CharacterData* found = character();
    switch (id) {
    case kShowCharacterId:
        if (engine && found)
            engine->showCharacter(found);
        break;
    case kHideCharacterId:
        if (engine && found)
            engine->hideCharacter(found);
        break;
    case kAddRowId:
        // The new row goes directly below the clicked one: a click on row 2 inserts at 3.
        insertRow(row + 1);
        break;
    case kDeleteRowId: {
        const MarkerTrack* clicked = getSubTrackAt(row);
        // The question is asked only for a row that holds markers, and before anything changes, so
        // answering No leaves both events and row in place.
        if (clicked && !clicked->markers().empty() && !askYesNo(kDeleteTrackQuestion))
            break;
        // The events have to go while the number still names this row; once deleteRow has run, the
        // same number belongs to the row that was below.
        if (engine && found)
            engine->deleteCharacterTrackEvents(found, row);
        deleteRow(row);
        break;
    }
    case kExpandId:
        m_view->expandTrack(this);
        break;
    case kCollapseId:
        m_view->collapseTrack(this);
        break;
    case kExpandAllId:
        m_view->expandAll();
        break;
    case kCollapseAllId:
        m_view->collapseAll();
        break;
    case kExitEditingId:
        if (mode)
            mode->leaveCharacterEditing();
        break;
    case kEditInSceneId:
        if (mode && found) {
            // Any editing in progress is ended before the new one begins, so the mode is never
            // asked to edit a second character on top of the first.
            mode->leaveCharacterEditing();
            mode->editCharacter(found);
        }
        break;
    default:
        break;
    }
}

// Carries out a choice from the event area. Events start at the clicked frame: at frame 100, a
// pose spans 100 to 160 and a transition 100 to 115, while force, sever and simulation events
// start and end on 100.
void CompositeEventTrack::runEventAreaItem(int id, int row, int frame)
{
    OrvSEngine* engine = eventTrackEngine();
    OrvSMode* mode = eventTrackMode();
    QXData::CharacterData* found = character();
    World* world = eventTrackWorld();
    switch (id) {
    case kCreateActivePoseId:
        createEvent(EventKind::DESIRED_POSE, frame, frame + kLongEventFrames, row, true);
        break;
    case kCreateBehaviourId:
        createEvent(EventKind::BEHAVIOUR, frame, frame + kLongEventFrames, row, false);
        break;
    case kCreateConstraintId:
        createEvent(EventKind::META_BODY_CONSTRAINT, frame, frame + kLongEventFrames, row, false);
        break;
    case kCreateForceId:
        createEvent(EventKind::FORCE, frame, frame, row, false);
        break;
    case kCreateSeverId:
        createEvent(EventKind::SEVER, frame, frame, row, false);
        break;
    case kCreateAnimationId:
        if (engine && found) {
            // The import call takes only a frame and a row, so the character is made the selection
            // beforehand.
            engine->selectSingle(found);
            if (m_mainFrame)
                m_mainFrame->importAtFrame(frame, row);
        }
        break;
    case kCreateMotionTransferId:
        createEvent(EventKind::RIG, frame, frame + kLongEventFrames, row, true);
        break;
    case kCreateSimulationId:
        // Simulation events go to row 0 whichever row was clicked, and so do the transition events
        // below.
        createEvent(EventKind::INCARNATION, frame, frame, 0, true);
        break;
    case kCreateTransitionId:
        createEvent(EventKind::TRANSITION, frame, frame + kTransitionEventFrames, 0, true);
        break;
    case kDeleteAllEventsId:
        if (engine && askYesNo(kDeleteAllEventsQuestion))
            engine->deleteAllEvents();
        break;
    case kCreateSingleKeyId:
        if (mode && found)
            mode->createSingleKey(&found->getCharacterNode());
        break;
    case kCreateAllKeysId:
        if (mode && found)
            mode->createAllKeys(&found->getCharacterNode(), 0);
        break;
    case kCreateAllKeysWithSimulationId:
        if (mode && found) {
            mode->createAllKeys(&found->getCharacterNode(), 0);
            addKeySimulationEvents(*found);
        }
        break;
    case kCreateAllKeysAllId:
        if (mode && world)
            for (QXData::CharacterData* each : world->getCharacters())
                mode->createAllKeys(&each->getCharacterNode(), 0);
        break;
    case kCreateAllKeysWithSimulationAllId:
        if (mode && world) {
            // Events made on the way must not change the list walked.
            const std::vector<QXData::CharacterData*> characters(world->getCharacters().begin(),
                                                                 world->getCharacters().end());
            for (QXData::CharacterData* each : characters) {
                // The mode is fetched for each character, because the events added for the
                // previous one may have changed it.
                if (OrvSMode* current = eventTrackMode())
                    current->createAllKeys(&each->getCharacterNode(), 0);
                addKeySimulationEvents(*each);
            }
        }
        break;
    case kDeleteAllKeysId:
        if (mode && found && askYesNo(kDeleteKeysQuestion))
            mode->deleteKeys(&found->getCharacterNode(), 0, kToLastKey);
        break;
    case kDeleteKeyRangeId:
        if (mode && found && world) {
            // With no question installed there is no way to ask for a range, and nothing is
            // deleted.
            KeyRangeQuestion* question = KeyRangeQuestion::installed();
            if (!question)
                break;
            // The proposal runs from 0 to the clicked frame, with the last keyed frame passed
            // alongside. An empty answer deletes nothing, and the mode is looked up again once the
            // question has closed.
            const std::optional<KeyRangeQuestion::Range> range =
                question->askRange({0, frame}, lastKeyedFrame(*world, *found));
            if (range)
                if (OrvSMode* current = eventTrackMode())
                    current->deleteKeys(&found->getCharacterNode(), range->start, range->end);
        }
        break;
    case kDeleteKeyAtFrameId:
        if (mode && found)
            mode->deleteKeys(&found->getCharacterNode(), frame, frame);
        break;
    case kDeleteKeysFromFrameId:
        if (mode && found && askYesNo(kDeleteKeysQuestion))
            mode->deleteKeys(&found->getCharacterNode(), frame, kToLastKey);
        break;
    case kZoomToFitId:
        m_eventView->zoomToFit();
        break;
    default:
        break;
    }
}

// Builds one undoable step from the markers' present positions: a marker at 10.6 to 70.4 sets its
// event to frames 11 to 70. A preview or an empty list gives null, so callers have to allow for
// that.
std::unique_ptr<Command> CompositeEventTrack::createMoveCommand(const std::vector<Marker*>& markers, bool preview)
{
    if (preview || markers.empty())
        return nullptr;
    World* world = eventTrackWorld();
    auto macro = std::make_unique<MacroCommand>(View::kMoveMarkersDescription, Command::kUndoable);
    for (Marker* marker : markers) {
        QXData::TriggeredEventData* event = m_eventView->findEvent(*marker);
        // Markers without an event are passed over. If that happens to all of them, the result is
        // an empty macro and not null.
        if (!event || !world)
            continue;
        // The row is where the marker's track stands now, which is how renumberFrom passes on
        // shifted rows; a marker without a track counts as row 0.
        const int row = marker->track ? indexOfSubTrack(marker->track) : 0;
        macro->add(std::make_unique<Commands::SetTriggeredEventFrameRangeCommand>(
            event, roundedFrame(marker->start), roundedFrame(marker->end), row, &world->getScene()));
    }
    return macro;
}

void CompositeEventTrack::onMarkerDoubleClick(Marker&, const MouseMessage& message)
{
    OrvSEngine* engine = eventTrackEngine();
    if (!engine)
        return;
    // The target is the frame under the pointer, not the marker's start. The jump comes before the
    // event below, so that whoever reacts to it finds the new frame already set.
    engine->goToFrame(m_view->frameAt(message.x));
    if (OrvSMode* mode = eventTrackMode())
        mode->fireEngineEvent(kFrameBufferEngineEvent);
}

} // namespace MultiTrackView
