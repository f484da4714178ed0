/*
 * Builds the four rows of the event view's top track and keeps their markers in step with the
 * engine in both directions. Clicks, marker drags and menu choices write to the engine and, where
 * the markers or the view must follow, fire the frame-buffer event. The refresh for that event
 * reads the engine back and places the markers, so the input handlers do not place them. Engine
 * events enter through two listener parts that hold the ruler weakly, which lets a queued refresh
 * outlive it. The rows own the markers; the ruler keeps plain pointers to them.
 */
#include "app/views/timeline/ruler/TimeRuler.h"

#include "app/views/timeline/markers/Marker.h"
#include "app/views/timeline/MarkerTrack.h"
#include "app/views/timeline/markers/RangeMarker.h"
#include "app/views/timeline/markers/SimpleRangeMarker.h"
#include "app/views/timeline/eventview/TriggeredEventView.h"
#include "app/views/timeline/View.h"
#include "app/views/timeline/WholeFrame.h"
#include "app/views/timeline/ruler/OrvSRulerEngine.h"
#include "app/views/timeline/ruler/Reticule.h"
#include "app/views/timeline/ruler/RulerEngine.h"
#include "app/views/timeline/ruler/TimeRulerMarkerTrack.h"
#include "base/core/commands/Command.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/Menu.h"
#include "runtime/OrvSEngine.h"

#include <algorithm>
#include <type_traits>

namespace MultiTrackView {

// The header holds both event codes as plain numbers; the build stops here if they and the
// engine's own values drift apart.
static_assert(TimeRuler::kFrameBufferEvent == OrvSEngine::FrameBuffer);
static_assert(TimeRuler::kRuntimeStopEvent == OrvSEngine::RuntimeStop);

namespace {

// The colour slots of each marker kind: its own and the selected one.
struct RulerMarkerColours {
    const char* colour;
    const char* selected;
};

// Gives slot names, not colours: the callers look the slots up in the view. The loop range has no
// case of its own, so an unknown kind would be coloured like it.
RulerMarkerColours rulerColoursOf(int kind)
{
    switch (kind) {
    case TimeRuler::kReticuleKind:
        return {TriggeredEventView::kReticuleColour, TriggeredEventView::kMarkerSelectedColour};
    case TimeRuler::kStrobeKind:
        return {TriggeredEventView::kStrobeColour, TriggeredEventView::kMarkerSelectedColour};
    case TimeRuler::kSaveRangeKind:
        return {TriggeredEventView::kSavedFramesColour, TriggeredEventView::kMarkerSelectedColour};
    default:
        return {TriggeredEventView::kLoopRangeColour, TriggeredEventView::kMarkerSelectedColour};
    }
}

} // namespace

// The event code is ignored because each part is bound to one handler. If the weak pointer no
// longer locks, the ruler is gone and the event is dropped.
void TimeRuler::EngineEventPart::onEvent(int)
{
    if (platform::ui::GuiThread::isCurrent()) {
        if (const std::shared_ptr<TimeRuler*> ruler = m_ruler.lock())
            ((*ruler)->*m_handler)();
        return;
    }
    // Nothing of the view is touched on this thread.
    platform::ui::GuiThread::post([weak = m_ruler, handler = m_handler] {
        // The closure carries copies of the weak pointer and the handler instead of the part's
        // address: the part is a member of the ruler and may be destroyed before the queue reaches
        // this call. The lock is therefore tried when the closure runs, not when it is posted.
        if (const std::shared_ptr<TimeRuler*> ruler = weak.lock())
            ((*ruler)->*handler)();
    });
}

TimeRuler::TimeRuler(int id, const std::string& name, TriggeredEventView& view)
    : TimeRuler(id, name, view, OrvSRulerEngine::instance())
{
}

// Both parts are built from m_alive, so it has to be declared ahead of them in the class: members
// are initialised in declaration order, whatever the order written here.
TimeRuler::TimeRuler(int id, const std::string& name, TriggeredEventView& view, RulerEngine& engine)
    : CompositeMarkerTrack(id, name, view),
      m_eventView(&view),
      m_engine(&engine),
      m_alive(std::make_shared<TimeRuler*>(this)),
      m_frameBufferPart(m_alive, &TimeRuler::frameBufferChanged),
      m_runtimeStopPart(m_alive, &TimeRuler::runtimeEngineStopped)
{
    // The base may have taken a collapsed state from a character that shares
    // the ruler's (empty) name; the ruler has none of its own.
    m_isCollapsed = false;
    m_isCollapsible = false;
    buildRows();
    // Listening starts last, since an event may arrive from then on and its refresh uses all the
    // markers that buildRows creates.
    m_engine->addEngineListener(kFrameBufferEvent, &m_frameBufferPart);
    m_engine->addEngineListener(kRuntimeStopEvent, &m_runtimeStopPart);
}

TimeRuler::~TimeRuler()
{
    // The engine was given the addresses of two members, so both registrations must be withdrawn
    // before those members are destroyed.
    m_engine->removeEngineListener(kFrameBufferEvent, &m_frameBufferPart);
    m_engine->removeEngineListener(kRuntimeStopEvent, &m_runtimeStopPart);
    // Resetting by hand expires the weak pointers before the teardown of the other members and the
    // base begins, not partway through it.
    m_alive.reset();
}

// Creates each row with its marker, then moves the rows into the track's list. The pointers kept
// in the members stay valid, because a move hands over ownership and leaves the object where it
// is.
void TimeRuler::buildRows()
{
    const QX::Color background = m_eventView->slotColour(View::kBackgroundColour);
    // Adding a marker makes it the view's focused one; the ruler's are not.
    Marker* const focused = m_eventView->getFocusedMarker();
    // The tag is a null pointer that is never dereferenced; its type alone tells the generic
    // lambda which marker class to build.
    const auto makeMarker = [&](int kind, MarkerTrack& row, auto* tag) {
        using Kind = std::remove_pointer_t<decltype(tag)>;
        const RulerMarkerColours colours = rulerColoursOf(kind);
        auto marker = std::make_unique<Kind>(kind, &row, *m_eventView, m_eventView->colourSlot(colours.colour),
                                             m_eventView->colourSlot(colours.selected), background);
        marker->selectable = false;
        // The plain pointer has to be taken before the move, which leaves the unique_ptr empty.
        Marker* raw = marker.get();
        row.addMarker(std::move(marker));
        return raw;
    };

    // Rows go straight into the list: adding them through the base would
    // store a row count in a character named like the ruler.
    auto strobeRow = std::make_unique<MarkerTrack>(kStrobeRowTag, this, *m_eventView);
    strobeRow->rowName = kStrobeRowName;
    m_strobe = makeMarker(kStrobeKind, *strobeRow, static_cast<RangeMarker*>(nullptr));
    // The strobe begins at the current frame, so only its end carries a value of its own: the
    // length.
    m_strobe->startEditable = false;

    auto bufferedRow = std::make_unique<TimeRulerMarkerTrack>(kBufferedFramesRowTag, this, *m_eventView, *m_engine);
    bufferedRow->rowName = kBufferedFramesRowName;
    // Kept under its own type because draw treats this row apart from the other three.
    m_bufferedFrames = bufferedRow.get();
    m_reticule = makeMarker(kReticuleKind, *bufferedRow, static_cast<TriggeredEventMarkers::Reticule*>(nullptr));

    auto saveRow = std::make_unique<MarkerTrack>(kSaveRangeRowTag, this, *m_eventView);
    saveRow->rowName = kSaveRangeRowName;
    m_saveRange = makeMarker(kSaveRangeKind, *saveRow, static_cast<SimpleRangeMarker*>(nullptr));
    m_saveRange->label = kSaveRangeRowName;
    m_saveRange->raised = false;

    auto loopRow = std::make_unique<MarkerTrack>(kLoopRangeRowTag, this, *m_eventView);
    loopRow->rowName = kLoopRangeRowName;
    m_loopRange = makeMarker(kLoopRangeKind, *loopRow, static_cast<SimpleRangeMarker*>(nullptr));
    m_loopRange->label = kLoopRangeRowName;
    m_loopRange->raised = false;

    // The order of the list is the order on screen, since draw stacks the rows by it. The tags do
    // not follow it: from the top they are 1, 3, 2 and 4.
    m_subTracks.push_back(std::move(strobeRow));
    m_subTracks.push_back(std::move(bufferedRow));
    m_subTracks.push_back(std::move(saveRow));
    m_subTracks.push_back(std::move(loopRow));
    m_eventView->setFocusedMarker(focused);
    recomputeHeight();
    m_view->requestRelayout();
}

// The height depends on the collapsed state, so it is recomputed before the view is asked for a
// new layout.
void TimeRuler::setCollapsed(bool collapsed)
{
    m_isCollapsed = collapsed;
    recomputeHeight();
    m_view->requestRelayout();
}

// Looks the slots up again by each marker's kind. All four marker pointers must be set, which
// holds once buildRows has run.
void TimeRuler::pointMarkersAtColours()
{
    for (Marker* marker : {m_reticule, m_strobe, m_saveRange, m_loopRange}) {
        const RulerMarkerColours colours = rulerColoursOf(marker->kind);
        marker->colourRef = m_eventView->colourSlot(colours.colour);
        marker->selectedColourRef = m_eventView->colourSlot(colours.selected);
    }
}

void TimeRuler::draw(platform::ui::Canvas& canvas, const ClientRect& rect)
{
    pointMarkersAtColours();
    m_bounds = {rect.left, rect.top, rect.right, rect.top + m_height - 1};
    const int width = rect.right - rect.left;
    if (m_isCollapsed) {
        // Collapsed, the scale alone stays.
        m_bufferedFrames->rowRect = {rect.left, rect.top, rect.right, rect.top + m_bufferedFrames->rowHeight - 1};
        m_bufferedFrames->draw(canvas, rect.left, rect.top, width);
        return;
    }
    int y = rect.top;
    for (const auto& row : m_subTracks) {
        // The bottom is the row's last pixel line, hence the minus one: a row 24 high with its top
        // at 14 ends at 37, and the next one starts at 38.
        row->rowRect = {rect.left, y, rect.right, y + row->rowHeight - 1};
        y += row->rowHeight;
    }
    // The rectangle passed on reaches down to the bottom of the whole area, not of the row.
    // Headers are therefore all painted before the scale and the markers, so that none of them can
    // cover those.
    for (const auto& row : m_subTracks) {
        if (row.get() != m_bufferedFrames)
            row->drawHeader(canvas, {rect.left, row->rowRect.top, rect.right, rect.bottom});
    }
    m_bufferedFrames->draw(canvas, rect.left, m_bufferedFrames->rowRect.top, width);
    for (const auto& row : m_subTracks) {
        if (row.get() != m_bufferedFrames)
            row->drawMarkers(canvas, {rect.left, row->rowRect.top, rect.right, rect.bottom});
    }
}

// With 100 frames buffered the result is 99; with none, the larger of -1 and 0 gives 0.
int TimeRuler::lastBufferedFrame() const
{
    // An empty buffer has no last frame: the range ends at frame 0, never
    // before its start.
    return std::max(m_engine->getNumFrames() - 1, 0);
}

// Switches the range off and stretches it over the whole buffer, 0 to 239 for 240 frames. The
// event comes after the three setters so that the refresh, which reads the range back into the
// marker, finds them all done.
void TimeRuler::resetSaveRange()
{
    m_engine->setUseSaveRange(false);
    m_engine->setSaveStartFrame(0);
    m_engine->setSaveEndFrame(lastBufferedFrame());
    m_engine->fireEngineEvent(kFrameBufferEvent);
    m_view->invalidate();
}

// The same steps on the engine's playback range, which is what the loop row shows.
void TimeRuler::resetLoopRange()
{
    m_engine->setUsePlaybackRange(false);
    m_engine->setPlaybackStartFrame(0);
    m_engine->setPlaybackEndFrame(lastBufferedFrame());
    m_engine->fireEngineEvent(kFrameBufferEvent);
    m_view->invalidate();
}

void TimeRuler::onMarkerContextMenu(Marker& marker, const ClientPoint& point)
{
    platform::ui::Menu menu;
    switch (marker.kind) {
    case kReticuleKind:
        menu.addCommand(kGoToStartId, kGoToStartCaption);
        menu.addCommand(kGoToEndId, kGoToEndCaption);
        break;
    case kSaveRangeKind:
        if (m_engine->usesSaveRange())
            menu.addCommand(kResetSaveRangeId, kResetRangeCaption);
        break;
    case kLoopRangeKind:
        if (m_engine->usesPlaybackRange())
            menu.addCommand(kResetLoopRangeId, kResetRangeCaption);
        break;
    default:
        // The strobe has no entries: an empty menu is shown all the same.
        break;
    }
    // The choice is told by its id alone. The ids 101 to 103 also occur in the ruler's own menu
    // with other meanings (101 is "Go To Start" here and "Zoom To Fit" there), so each menu needs
    // its own switch.
    switch (m_view->popupMenu(menu, m_view->clientToScreen(point))) {
    case kGoToStartId:
        m_engine->goToStart();
        m_engine->fireEngineEvent(kFrameBufferEvent);
        break;
    case kGoToEndId:
        m_engine->goToEnd();
        m_engine->fireEngineEvent(kFrameBufferEvent);
        break;
    case kResetSaveRangeId:
        resetSaveRange();
        break;
    case kResetLoopRangeId:
        resetLoopRange();
        break;
    default:
        break;
    }
}

// The zoom entry is always offered, a reset entry only while its range is in use.
void TimeRuler::onContextMenu(const ClientPoint& point, int)
{
    platform::ui::Menu menu;
    menu.addCommand(kZoomToFitId, kZoomToFitCaption);
    if (m_engine->usesSaveRange())
        menu.addCommand(kResetSaveRangeMenuId, kResetSaveRangeCaption);
    if (m_engine->usesPlaybackRange())
        menu.addCommand(kResetLoopRangeMenuId, kResetLoopRangeCaption);
    switch (m_view->popupMenu(menu, m_view->clientToScreen(point))) {
    case kZoomToFitId:
        m_eventView->zoomToFit();
        break;
    case kResetSaveRangeMenuId:
        resetSaveRange();
        break;
    case kResetLoopRangeMenuId:
        resetLoopRange();
        break;
    default:
        break;
    }
}

std::unique_ptr<Command> TimeRuler::createMoveCommand(const std::vector<Marker*>& markers, bool preview)
{
    // A preview counts as dragging, which holds back the event for the save and loop ranges until
    // the release.
    onMarkersMoved(markers, preview);
    return nullptr;
}

// Has to be asked before the setters run, because it compares the markers with the ranges the
// engine still holds. With a save range of 10 to 20, a marker at 10 to 20 needs no command and one
// at 10 to 25 does. One such marker is enough for the whole list.
bool TimeRuler::movesNeedCommands(const std::vector<Marker*>& markers)
{
    // The range setters make a command only for a changed value, and the
    // strobe none at all; a step without commands would still be an empty
    // undo entry.
    for (const Marker* marker : markers) {
        const std::pair<int, int> span{wholeFrameAsInt(marker->startFrame()), wholeFrameAsInt(marker->endFrame())};
        switch (marker->kind) {
        case kReticuleKind:
            return true;
        case kSaveRangeKind:
            if (span != m_engine->getSaveRange())
                return true;
            break;
        case kLoopRangeKind:
            if (span != m_engine->getPlaybackRangeIndices())
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

int TimeRuler::onMarkersMoved(const std::vector<Marker*>& markers, bool dragging)
{
    bool fire = false;
    // Captures by reference: fire is set in here and read after the step, so the step has to run
    // this before it returns.
    const auto apply = [&] {
        for (const Marker* marker : markers) {
            const int start = wholeFrameAsInt(marker->startFrame());
            const int end = wholeFrameAsInt(marker->endFrame());
            switch (marker->kind) {
            case kReticuleKind:
                m_engine->goToFrame(start);
                fire = true;
                break;
            case kStrobeKind:
                // Only the length goes to the engine: a marker from 40 to 52 sets 12. The refresh
                // puts the start back on the current frame.
                m_engine->setStrobeRange(end - start);
                fire = true;
                break;
            case kSaveRangeKind:
                m_engine->setSaveStartFrame(start);
                m_engine->setSaveEndFrame(end);
                m_engine->setUseSaveRange(true);
                // Keeps a value already set, so a reticule moved together with a range still fires
                // during the drag.
                fire = fire || !dragging;
                break;
            case kLoopRangeKind:
                m_engine->setPlaybackStartFrame(start);
                m_engine->setPlaybackEndFrame(end);
                m_engine->setUsePlaybackRange(true);
                fire = fire || !dragging;
                break;
            default:
                break;
            }
        }
    };
    if (movesNeedCommands(markers))
        m_engine->runMoveMarkersStep(apply);
    else
        apply();
    // The history runs a step's commands when it closes: only now does the
    // engine hold what the refresh reads.
    if (fire)
        m_engine->fireEngineEvent(kFrameBufferEvent);
    return 0;
}

void TimeRuler::onClick(const MouseMessage& message)
{
    // The header's right edge belongs to the time area: with a header 24 pixels wide, x 24 picks a
    // frame and x 23 does not.
    if (message.x >= m_view->getHeaderWidth()) {
        m_engine->goToFrame(m_view->frameAt(message.x));
        m_engine->fireEngineEvent(kFrameBufferEvent);
    } else {
        m_view->relayout(View::kComputeHeight);
    }
}

// Must not fire the frame-buffer event itself: on the GUI thread that would re-enter this method
// at once.
void TimeRuler::frameBufferChanged()
{
    const int current = m_engine->getCurrentFrame();
    if (wholeFrameAsInt(m_reticule->startFrame()) != current)
        m_reticule->moveTo(current);

    const bool running = m_engine->isRunning();
    const bool playingBack = m_engine->isPlayingBack();
    m_eventView->setIdle(!running && !playingBack);

    const int frames = m_engine->getNumFrames();
    // Follows a live run only, not a playback, and only while the view still begins before frame
    // 1, so a view scrolled further in stays put. With 101 frames, a view of 0 to 100 follows and
    // one of 30 to 100 does not.
    if (running && !playingBack && current > 0 && frames > m_eventView->getVisibleEnd() &&
        m_eventView->getVisibleStart() < 1.0)
        m_eventView->followSimulation(frames);

    m_strobe->setRange(current, current + m_engine->getStrobeRange());
    const std::pair<int, int> save = m_engine->getSaveRange();
    m_saveRange->setRange(save.first, save.second);
    const std::pair<int, int> loop = m_engine->getPlaybackRangeIndices();
    m_loopRange->setRange(loop.first, loop.second);
    m_view->invalidate();
}

// Sets the idle flag without asking the engine for its state; the markers stay where they are.
void TimeRuler::runtimeEngineStopped()
{
    m_eventView->setIdle(true);
}

} // namespace MultiTrackView
