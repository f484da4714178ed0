/*
 * Keeps a timeline of tracks and markers in step with a scene: listener callbacks add and remove
 * character tracks and event markers, and refresh() re-reads names, ranges and rows from the scene
 * for whatever is already shown. Two maps tie markers to events in both directions, and nearly all
 * the callbacks go through them, so a marker has to be unbound before it is destroyed. Selection
 * travels both ways, from clicked markers and headers to the engine and from the engine's property
 * selection back to markers and tracks. The constructor fills colours and preferences before it
 * registers with the scene, while the ruler track is added later, in OnCreate.
 */
#include "app/views/timeline/eventview/TriggeredEventView.h"

#include "base/core/persist/StoredNumbers.h"

#include "app/controls/GuiMessages.h"
#include "app/views/timeline/eventview/CompositeEventTrack.h"
#include "app/views/timeline/markers/Marker.h"
#include "app/views/timeline/MarkerTrack.h"
#include "app/views/timeline/eventview/EventViewEngine.h"
#include "app/views/timeline/eventview/EventViewPreferencesXml.h"
#include "app/views/timeline/eventview/OrvSEventViewEngine.h"
#include "app/views/timeline/eventview/TriggeredEventViewPrefs.h"
#include "app/views/timeline/ruler/TimeRuler.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "base/core/persist/FileProject.h"
#include "base/core/util/Log.h"
#include "base/core/xml/Element.h"
#include "platform/ui/GuiThread.h"
#include "events/TriggeredEventData.h"
#include "render/materials/MaterialList.h"
#include "runtime/PreferencesLocation.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

namespace MultiTrackView {

namespace {

// The colours the view reads by name besides the kind colours, in the
// order they are looked up; the kind colours follow.
const char* const kEventViewColourNames[] = {
    TriggeredEventView::kReticuleColour, View::kBackgroundColour, View::kSelectedBackgroundColour,
    View::kDynamicBackgroundColour, View::kTextColour, View::kSelectedTextColour, View::kLinesColour,
    TriggeredEventView::kBufferedFramesColour, TriggeredEventView::kChannelColourName,
    TriggeredEventView::kSavedFramesColour, TriggeredEventView::kLoopRangeColour, TriggeredEventView::kStrobeColour,
    TriggeredEventView::kMarkerSelectedColour, View::kDividerColour, View::kToolTipColour, View::kFrameLineColour,
    TriggeredEventView::kMocapActiveColour};

// Marker frames become whole frames this way everywhere on the timeline.
constexpr double kEventViewFrameBias = 1e-11;
// The tool tip's texts.
constexpr const char* kFrameLinePrefix = "Frame: ";
constexpr const char* kFramesLinePrefix = "Frames: ";
constexpr const char* kTimeSliderLine = "Time Slider";

// lround takes halves away from zero, and the bias lifts a value that arithmetic left just under a
// half: 12.499999999995 becomes 13 instead of 12. It also turns -0.5 into 0 rather than -1.
int eventViewWholeFrame(double frame)
{
    return static_cast<int>(std::lround(frame + kEventViewFrameBias));
}

} // namespace

TriggeredEventView::TriggeredEventView() : TriggeredEventView(OrvSEventViewEngine::instance()) {}

// The engine is kept by pointer and used until the destructor has run.
TriggeredEventView::TriggeredEventView(EventViewEngine& engine) : m_engine(&engine)
{
    // Until loadColours runs, every name points at the view's own default colour, so markers made
    // before then still get a colour that is not null.
    fillColourTable([this](const char*) { return &m_defaultColour; });
    loadPreferencesFile();
    registerWithScene();
    // The sheet is handed the view itself, so it is made last, once colours and preferences are
    // filled in.
    m_prefs = std::make_unique<TriggeredEventViewPrefs>(*this);
}

TriggeredEventView::~TriggeredEventView()
{
    // Withdrawing comes first, so that no scene or selection callback can arrive while the maps
    // below are being emptied.
    unregisterFromScene();
    m_prefs.reset();
    m_events.clear();
    m_markers.clear();
    m_colourTable.clear();
}

World* TriggeredEventView::world() const
{
    return m_engine->getWorld();
}

// Without a world only the selection listener is added. The world and scene are remembered because
// the engine may answer with different ones by the time the view withdraws.
void TriggeredEventView::registerWithScene()
{
    if (World* live = world()) {
        live->getCharacterDispatcher().addListener(this);
        live->getScene().getEventDispatcher().addListener(this);
        m_registeredWorld = live;
        m_registeredScene = &live->getScene();
    }
    m_engine->addPropertySelectionListener(this);
    m_propertyListenerRegistered = true;
}

void TriggeredEventView::unregisterFromScene()
{
    // Only from the very scene registered with: a scene the engine made
    // since knows nothing of the view.
    if (World* live = world(); live != nullptr && live == m_registeredWorld) {
        live->getCharacterDispatcher().removeListener(this);
        // The world can be the same while its scene has been replaced, so the scene is compared
        // separately. The remembered pointers are only compared, never followed, since what they
        // point at may be gone.
        if (&live->getScene() == m_registeredScene)
            live->getScene().getEventDispatcher().removeListener(this);
    }
    // Clearing the pointers and the flag makes a second call do nothing.
    m_registeredWorld = nullptr;
    m_registeredScene = nullptr;
    if (m_propertyListenerRegistered)
        m_engine->removePropertySelectionListener(this);
    m_propertyListenerRegistered = false;
}

std::string TriggeredEventView::preferencesFilePath() const
{
    return FileProject::getInstance().getImportPath(kPreferencesFileType, kPreferencesFileName);
}

void TriggeredEventView::loadPreferencesFile()
{
    std::string path;
    try {
        path = PreferencesLocation::forReading(preferencesFilePath());
    } catch (const NotFoundException&) {
        return; // a project without the entry has no file to read
    }
    std::error_code missing;
    // The overload taking an error code reports a path that cannot be examined as absent instead
    // of throwing; the defaults then stand.
    if (path.empty() || !std::filesystem::exists(path, missing))
        return;
    // A read that fails half way may already have changed some fields, so the whole set is copied
    // here and put back in the handler.
    const ViewPreferences before = preferences();
    try {
        load(path);
        // A refused number kept the field's default; the others were read.
        for (InvalidXMLException& refused : m_refusedPreferences) {
            refused.addFileInfo(path, "");
            Log::getInstance().write("Timeline preferences " + path + ": " + refused.what());
        }
    } catch (const QXException& error) {
        // A damaged file must not keep the timeline (and the main frame
        // with it) from being made: the defaults stand and the run log
        // says why.
        preferences() = before;
        Log::getInstance().write("Timeline preferences " + path + " not read: " + error.what());
    }
}

void TriggeredEventView::saveToFile()
{
    save(PreferencesLocation::forWriting(preferencesFilePath()));
}

// Numbers that could not be accepted are gathered while reading and do not stop it. Moving them
// into the member replaces the list of the previous read, and loadPreferencesFile then logs them
// with the file's path.
void TriggeredEventView::loadFromElement(AdvXMLParser::Element& element)
{
    StoredNumbers numbers;
    EventViewPreferencesXml::read(element, preferences(), numbers);
    m_refusedPreferences = std::move(numbers.refused());
}

AdvXMLParser::Element& TriggeredEventView::saveToElement(AdvXMLParser::Element& element)
{
    EventViewPreferencesXml::write(element, preferences());
    return element;
}

int TriggeredEventView::OnCreate()
{
    // OnCreate can run again for a new window on the same view; the ruler of the first run is
    // found by its id and kept.
    if (findTrack(kRulerTrackId) == nullptr) {
        auto ruler = std::make_unique<TimeRuler>(kRulerTrackId, std::string(), *this);
        // Collapse-all leaves the ruler open; character tracks keep the option.
        ruler->m_isCollapsible = false;
        addTrack(std::move(ruler));
    }
    // A window made again keeps the sheet made the first time.
    return m_prefs->create() || m_prefs->sheet().created() ? 0 : -1;
}

// Rebuilds every colour pointer from one lookup function: first the table, then the named slots,
// the array by kind and the strobe colours, and last the markers that already exist. The pointers
// are stored as given, so the colours behind them must live until the next call.
void TriggeredEventView::fillColourTable(const std::function<const QX::Color*(const char*)>& colourOf)
{
    m_colourTable.clear();
    for (const char* name : kEventViewColourNames)
        m_colourTable.add(name, colourOf(name), false);
    for (const char* name : EventMarkerKinds::colourNames())
        m_colourTable.add(name, colourOf(name), false);
    for (const auto& [name, colour] : m_colourTable)
        setColourSlot(name, colour);
    // The array lets getKindColour answer by index without a name lookup. The result of find is
    // followed unchecked because each of these names was added to the table just above;
    // colourNames() must therefore hold at least kColourCount names.
    for (int kind = 0; kind < EventMarkerKinds::kColourCount; ++kind)
        m_kindColours[static_cast<std::size_t>(kind)] = *m_colourTable.find(EventMarkerKinds::colourNames()[kind]);
    m_strobeColour = *m_colourTable.find(kStrobeColour);
    // Both pointers name the same colour, so a change to it shows through either of them.
    m_secondStrobeColour = m_strobeColour;
    // Markers made earlier follow the table.
    const QX::Color* selected = *m_colourTable.find(kMarkerSelectedColour);
    // Markers hold their own colour pointers, taken when they were made. Left alone, they would go
    // on pointing at the colours of the previous table.
    for (const auto& [marker, event] : m_events) {
        auto* shown = const_cast<Marker*>(marker);
        shown->colourRef = getKindColour(shown->kind);
        shown->selectedColourRef = selected;
    }
}

void TriggeredEventView::loadColours()
{
    // With no material list the earlier pointers stay in place, which before the first successful
    // call means the default colour.
    MaterialList* materials = MaterialList::current();
    if (materials == nullptr)
        return;
    // The table takes addresses inside the material list, not copies, so a change to a material's
    // colour is seen at the next drawing. If another list takes over, this has to run again.
    fillColourTable([materials](const char* name) { return &materials->getColour(name); });
    // This one is a copy, so setChannelColour can change it without touching the material. Loading
    // the colours again overwrites such a change.
    m_channelColour = materials->getColour(kChannelColourName);
    // The second strobe colour is the strobe material itself, at half
    // opacity from now on.
    QX::Color& strobe = materials->getColour(kStrobeColour);
    strobe.alpha = kSecondStrobeAlpha;
    invalidate();
}

const QX::Color* TriggeredEventView::findColour(const std::string& name) const
{
    // The table stores pointers, so find answers with a pointer to one; null means the name is
    // unknown.
    const QX::Color* const* found = m_colourTable.find(name);
    return found != nullptr ? *found : nullptr;
}

const QX::Color* TriggeredEventView::getKindColour(int kind) const
{
    if (kind < 0 || kind >= EventMarkerKinds::kColourCount)
        return nullptr;
    return m_kindColours[static_cast<std::size_t>(kind)];
}

// The margin is turned from pixels into frames at the zoom in force before the range changes. With
// a time area 800 pixels wide showing 400 frames, 8 pixels are 4 frames, so a buffer of 120 frames
// is shown up to 124. A window with no room for the time area gets no margin, which also avoids
// dividing by zero.
void TriggeredEventView::followSimulation(int bufferedFrames)
{
    const int timeArea = getClientWidth() - getHeaderWidth();
    const double span = getVisibleEnd() - getVisibleStart();
    const double margin = timeArea > 0 ? kFollowMarginPixels * span / timeArea : 0.0;
    setVisibleRange(kMinVisibleStart, bufferedFrames + margin);
    invalidate();
}

// Null has two meanings here: the marker was never bound, or it was bound to no event.
QXData::TriggeredEventData* TriggeredEventView::findEvent(const Marker& marker) const
{
    const auto found = m_events.find(&marker);
    return found == m_events.end() ? nullptr : found->second;
}

Marker* TriggeredEventView::findMarker(const QXData::TriggeredEventInterface* event) const
{
    const auto found = m_markers.find(event);
    return found == m_markers.end() ? nullptr : found->second;
}

// A null event is recorded on the marker's side only, since the reverse map is keyed by event.
// Code that walks m_events must therefore skip null events.
void TriggeredEventView::bindEvent(const Marker& marker, QXData::TriggeredEventData* event)
{
    m_events[&marker] = event;
    if (event != nullptr)
        m_markers[event] = const_cast<Marker*>(&marker);
}

void TriggeredEventView::unbindEvent(const Marker& marker)
{
    const auto found = m_events.find(&marker);
    if (found == m_events.end())
        return;
    // The event may have been bound to another marker since; its reverse entry is then that
    // marker's and stays. This lookup needs the event stored in the first map, so that entry is
    // erased last.
    const auto back = m_markers.find(found->second);
    if (back != m_markers.end() && back->second == &marker)
        m_markers.erase(back);
    m_events.erase(found);
}

// A character's track carries the character's slot number in the world as its id. A negative slot
// means the world does not hold the character, and the cast turns away a track of another kind.
CompositeEventTrack* TriggeredEventView::findCharacterTrack(const QXData::CharacterData* character) const
{
    World* live = world();
    if (live == nullptr || character == nullptr)
        return nullptr;
    const std::int32_t id = live->findCharacterSlot(character);
    return id < 0 ? nullptr : dynamic_cast<CompositeEventTrack*>(findTrack(id));
}

void TriggeredEventView::setMainFrame(MainFrameInterface* frame)
{
    // Kept for tracks made later, which receive it in elementAdded; the loop serves those that
    // exist now.
    m_mainFrame = frame;
    for (const auto& track : getTracks())
        if (auto* events = dynamic_cast<CompositeEventTrack*>(track.get()))
            events->setMainFrame(frame);
}

// The reverse of findCharacterTrack. The type is checked before the id is used, because the id of
// another track, such as the ruler, is not a character slot.
QXData::CharacterData* TriggeredEventView::characterOfTrack(const CompositeTrack& track) const
{
    World* live = world();
    if (live == nullptr || dynamic_cast<const CompositeEventTrack*>(&track) == nullptr)
        return nullptr;
    return live->getCharacterForSlot(track.m_id);
}

// Both elementAdded and refresh come through here, so a renamed character shows its new name at
// the next refresh.
void TriggeredEventView::describeTrack(CompositeEventTrack& track, QXData::CharacterData& character)
{
    std::vector<std::string> lines;
    character.getDescriptionLines(lines);
    track.setName(character.getName());
    track.setDisplayName(character.getDisplayName());
    track.setInfoLines(lines);
    track.relabelSubTracks();
}

// Truncation and the minimum work together: 300 gives 314, 100 gives 105 and is lifted to 300, and
// any last frame up to 286 ends at 300. Negative input also ends at the minimum.
int TriggeredEventView::zoomToFitEnd(int lastFrame)
{
    // The factor is applied in double to its single-precision value:
    // 400 frames give 419, not 420.
    const int end = lastFrame != 0
                        ? static_cast<int>(std::trunc(lastFrame * static_cast<double>(kZoomToFitFactor)))
                        : kZoomToFitMinimumEnd;
    return std::max(end, kZoomToFitMinimumEnd);
}

void TriggeredEventView::zoomToFit()
{
    // Frames count from 0, so the last one is the count less one. An empty buffer gives -1, which
    // zoomToFitEnd still turns into the minimum end.
    int last = m_engine->getNumFrames() - 1;
    if (World* live = world()) {
        QXData::SceneData& scene = live->getScene();
        // The largest of the candidates wins, so an event that ends after the buffer and both
        // ranges still fits in the view.
        last = std::max({last, scene.getEngine().m_playbackRange.hi, scene.getEngine().m_saveRange.hi});
        for (const auto& event : scene.getEvents())
            last = std::max(last, event->getTimelineEndFrame());
    }
    setVisibleRange(0.0, zoomToFitEnd(last));
    invalidate();
}

void TriggeredEventView::showPreferences(const ScreenPoint& point)
{
    m_prefs->showAt(point.x, point.y);
}

void TriggeredEventView::hidePreferences()
{
    m_prefs->hide();
}

View::Size TriggeredEventView::getPreferredSize() const
{
    const CompositeTrack* ruler = findTrack(kRulerTrackId);
    // Before OnCreate has added the ruler, only the margin counts.
    return {0, (ruler != nullptr ? ruler->m_height : 0) + kMinimumHeightMargin};
}

// A click on the ruler or outside the tracks leaves the selection as it is. With Control the
// character is added, and a second such click does not take it out again. The track's own selected
// flag is not set here but in propertySelectionChanged.
void TriggeredEventView::onHeaderClick(const ClientPoint& point, unsigned flags)
{
    CompositeTrack* track = trackAt(point);
    QXData::CharacterData* character = track != nullptr ? characterOfTrack(*track) : nullptr;
    if (character == nullptr)
        return;
    const bool control = (flags & platform::ui::MouseKeyFlags::kControl) != 0;
    m_engine->selectObjects({character}, control ? EditingSelection::Change::Add : EditingSelection::Change::Replace);
}

void TriggeredEventView::onSelectionChanged(unsigned flags, const std::vector<Marker*>& markers)
{
    std::vector<PropertySource*> events;
    bool desiredPose = false;
    for (Marker* marker : markers) {
        // Markers on other tracks, such as the ruler's time slider, stand for no event and are
        // passed over.
        if (dynamic_cast<CompositeEventTrack*>(marker->ownerTrack()) == nullptr)
            continue;
        if (QXData::TriggeredEventData* event = findEvent(*marker))
            events.push_back(event);
        desiredPose = desiredPose || marker->kind == EventMarkerKinds::kDesiredPose;
    }
    m_engine->clearToolSelection();
    if ((flags & platform::ui::MouseKeyFlags::kControl) == 0) {
        // An empty list is passed on too: clicking away from all events empties the object
        // selection.
        m_engine->selectObjects(events, EditingSelection::Change::Replace);
    } else {
        // Only the events shown here change; other selected objects stay.
        for (const auto& [marker, event] : m_events) {
            if (event == nullptr)
                continue;
            // Each event goes to the engine by itself, added or removed according to whether its
            // marker is among the selected ones. The loop walks m_events directly, so nothing
            // called from here may unbind the marker being visited.
            const bool selected = std::find(markers.begin(), markers.end(), marker) != markers.end();
            m_engine->selectObjects({event}, selected ? EditingSelection::Change::Add
                                                      : EditingSelection::Change::Remove);
        }
    }
    // A desired pose marker decides the mode even when other events are selected with it. The
    // select tool comes back only when no event is selected; for other events the mode is left
    // alone.
    if (desiredPose)
        m_engine->editDesiredPose();
    else if (events.empty())
        m_engine->useSelectTool();
}

void TriggeredEventView::onWheel(unsigned, int notches, int, int)
{
    // Each notch is one frame, and the result stops at 0: five notches back from frame 3 go to
    // frame 0. There is no upper limit here.
    m_engine->goToFrame(std::max(0, m_engine->getCurrentFrame() + notches));
}

const QX::Color* TriggeredEventView::getToolTip(Marker& marker, std::vector<std::string>& lines)
{
    // For a marker with an event the frames are read from the event itself; the other branch has
    // only the marker's own range to go by.
    if (QXData::TriggeredEventData* event = findEvent(marker)) {
        lines.push_back(marker.typeName);
        const int start = event->getTimelineStartFrame();
        if (EventMarkerKinds::showsOneFrame(event->getEventType()))
            lines.push_back(kFrameLinePrefix + std::to_string(start));
        else
            lines.push_back(kFramesLinePrefix + std::to_string(start) + "-" +
                            std::to_string(event->getTimelineEndFrame()));
    } else {
        // Null for a marker on any track but the ruler, which then falls through to the row name
        // below.
        auto* ruler = dynamic_cast<TimeRuler*>(marker.ownerTrack());
        const int start = eventViewWholeFrame(marker.start);
        const int end = eventViewWholeFrame(marker.end);
        if (ruler != nullptr && &marker == ruler->getReticule()) {
            lines.push_back(kTimeSliderLine);
            lines.push_back(kFrameLinePrefix + std::to_string(start));
        } else {
            lines.push_back(marker.track != nullptr ? marker.track->rowName : std::string());
            // The ends are compared after rounding: a marker from 10.2 to 10.4 covers frame 10
            // alone and gets no range line.
            if (start != end)
                lines.push_back(kFramesLinePrefix + std::to_string(start) + "-" + std::to_string(end));
        }
    }
    return marker.currentColourRef();
}

int TriggeredEventView::getTooltipLines(Marker& marker, std::vector<std::string>& lines)
{
    getToolTip(marker, lines);
    // Counts whatever the caller's list already held as well, since lines are only appended.
    return static_cast<int>(lines.size());
}

void TriggeredEventView::containerChanged(int)
{
    // The code is ignored because refresh re-reads everything shown. It neither adds nor removes
    // tracks; the element callbacks do that.
    refresh();
}

void TriggeredEventView::containerRefreshed()
{
    refresh();
}

void TriggeredEventView::elementAdded(QXData::CharacterData* character, bool)
{
    World* live = world();
    if (live == nullptr || character == nullptr)
        return;
    const std::int32_t id = live->findCharacterSlot(character);
    // A character announced twice keeps its first track, and one without a slot gets none, as
    // there would be no id to find it by.
    if (id < 0 || findTrack(id) != nullptr)
        return;
    // Made under the character's own name, so that the rows it starts with
    // are counted for this character and no other.
    auto track = std::make_unique<CompositeEventTrack>(id, character->getName(), *this,
                                                       character->getTimelineTrackCount());
    // The track is named and given its main frame before it joins the view.
    describeTrack(*track, *character);
    track->setMainFrame(m_mainFrame);
    addTrack(std::move(track));
    // A track is added at the top; the ruler stays above every character.
    if (CompositeTrack* ruler = findTrack(kRulerTrackId))
        addTrack(removeTrack(*ruler));
    zoomToFit();
    invalidate();
}

// The track is found through the character's slot, so the character must still hold that slot when
// this is called.
void TriggeredEventView::elementRemoved(QXData::CharacterData* character)
{
    World* live = world();
    CompositeTrack* track = live != nullptr ? findTrack(live->findCharacterSlot(character)) : nullptr;
    if (track == nullptr || dynamic_cast<CompositeEventTrack*>(track) == nullptr)
        return;
    // The markers die with their track, so the selection, the focus, the two maps and the list of
    // drawn markers must let go of them first.
    for (int row = 0; row < track->getSubTrackCount(); ++row) {
        for (const auto& marker : track->getSubTrackAt(row)->markers()) {
            removeFromSelection(marker.get());
            if (getFocusedMarker() == marker.get())
                setFocusedMarker(nullptr);
            unbindEvent(*marker);
        }
    }
    clearDrawnMarkers();
    // The track handed back by removeTrack is not kept, which destroys it together with its rows
    // and markers.
    removeTrack(*track);
    invalidate();
}

void TriggeredEventView::elementAdded(QXData::TriggeredEventInterface* added, bool flag)
{
    m_engine->clearToolSelection();
    QXData::TriggeredEventData* event = QXData::TriggeredEventData::of(added);
    CompositeEventTrack* track = event != nullptr ? findCharacterTrack(event->getCharacter()) : nullptr;
    // A new marker starts in the first row whatever its priority; the refresh at the end moves it
    // to the row it belongs in.
    MarkerTrack* row = track != nullptr ? track->getFirstSubTrack() : nullptr;
    // An event that already has a marker gets no second one, but the refresh below still runs.
    if (row != nullptr && findMarker(event) == nullptr) {
        const int kind = EventMarkerKinds::kindOf(event->getEventType());
        std::unique_ptr<Marker> marker =
            EventMarkerKinds::makeMarker(kind, row, *this, getKindColour(kind), findColour(kMarkerSelectedColour),
                                         slotColour(kBackgroundColour));
        marker->rowMovable = EventMarkerKinds::mayChangeRows(kind);
        // Ownership passes to the row a few lines down, so a plain pointer is kept for binding.
        Marker* shown = marker.get();
        refreshMarker(*shown, *event);
        // Adding makes a marker the focused one; a scene change is no click.
        Marker* const focused = getFocusedMarker();
        row->addMarker(std::move(marker));
        setFocusedMarker(focused);
        // Bound before the refresh below, which finds the markers it updates through m_events.
        bindEvent(*shown, event);
    }
    if (flag)
        zoomToFit();
    refresh();
}

void TriggeredEventView::elementRemoved(QXData::TriggeredEventInterface* removed)
{
    // The removed event serves only as a key here and is not read.
    Marker* marker = findMarker(removed);
    clearDrawnMarkers();
    if (marker != nullptr) {
        removeFromSelection(marker);
        // Unbinding has to come before both the destruction and the refresh: refresh reads every
        // event still bound, and this one is leaving the scene.
        unbindEvent(*marker);
        marker->destroyMarker();
    }
    refresh();
}

void TriggeredEventView::refreshMarker(Marker& marker, QXData::TriggeredEventData& event)
{
    marker.setEnabled(event.isEnabled());
    // The bar covers the event's frames on the timeline, while the extent set below comes from its
    // start and end frame numbers. The extent is set for every type but shown only for animations.
    marker.setRange(event.getTimelineStartFrame(), event.getTimelineEndFrame());
    // Only animation events show their clip behind the bar.
    marker.showExtent = event.getEventType() == QXData::TriggeredEventInterface::ANIMATION;
    marker.setExtent(event.getStartFrameNumber(), event.getEndFrameNumber());
    // The marker's label is the kind and name it reads as ("Force Event:
    // 'push'"), kept where the code keeps a marker's type text; its name,
    // which the bar shows, is the event's display name.
    marker.typeName = EventMarkerKinds::label(event);
    marker.label = event.getDisplayName();
}

// Works in two passes: first the labels of the character tracks, then each bound marker, which is
// updated from its event and moved if its priority names another row.
void TriggeredEventView::refresh()
{
    if (World* live = world()) {
        for (const auto& track : getTracks()) {
            auto* events = dynamic_cast<CompositeEventTrack*>(track.get());
            QXData::CharacterData* character = events != nullptr ? live->getCharacterForSlot(track->m_id) : nullptr;
            if (character != nullptr)
                describeTrack(*events, *character);
        }
    }
    // Rows made on the way relayout the track: walk a copy of the pairs.
    const std::vector<std::pair<const Marker*, QXData::TriggeredEventData*>> pairs(m_events.begin(), m_events.end());
    for (const auto& [constMarker, event] : pairs) {
        if (event == nullptr)
            continue;
        auto* marker = const_cast<Marker*>(constMarker);
        refreshMarker(*marker, *event);
        auto* track = dynamic_cast<CompositeEventTrack*>(marker->ownerTrack());
        if (track == nullptr || marker->track == nullptr)
            continue;
        // The priority is the index of the row: a marker in row 0 whose event has priority 2 moves
        // to row 2. A negative priority leaves the marker where it is.
        const int priority = event->getPriority();
        if (priority < 0 || priority == track->indexOfSubTrack(marker->track))
            continue;
        MarkerTrack* target = track->getSubTrackForRow(priority);
        if (target == nullptr)
            continue;
        // The marker changes rows as the same object, so its address, and with it both map
        // entries, stays valid.
        std::unique_ptr<Marker> moved = marker->track->removeMarker(*marker);
        // Adding a marker gives it the focus, so the focus is noted before and put back after.
        Marker* const focused = getFocusedMarker();
        target->addMarker(std::move(moved));
        setFocusedMarker(focused);
    }
    invalidate();
}

void TriggeredEventView::propertySelectionChanged(const UnsortedSet<PropertySource*>* selection)
{
    // A click in the viewport selects on the renderer's thread, which holds
    // the renderer lock: the view follows on the GUI thread, from the
    // selection as it is then.
    if (!platform::ui::GuiThread::isCurrent()) {
        // Only a weak pointer is queued: if the view is destroyed first, the lock fails and the
        // call does nothing. The selection passed in is not captured, as it may have changed or
        // gone by then.
        platform::ui::GuiThread::post([weak = std::weak_ptr<TriggeredEventView*>(m_alive)] {
            if (const std::shared_ptr<TriggeredEventView*> view = weak.lock())
                (*view)->propertySelectionChanged((*view)->m_engine->getPropertySelection());
        });
        return;
    }
    // Markers and characters are gathered first and applied together afterwards. A null selection
    // leaves both lists empty and so clears the view's selection.
    std::vector<Marker*> markers;
    std::vector<const QXData::CharacterData*> characters;
    if (selection != nullptr) {
        for (PropertySource* source : *selection) {
            if (auto* event = dynamic_cast<QXData::TriggeredEventData*>(source)) {
                // A selected event may have no marker, for instance when its character has no
                // track here.
                if (Marker* marker = findMarker(event))
                    markers.push_back(marker);
            } else if (auto* character = dynamic_cast<QXData::CharacterData*>(source)) {
                characters.push_back(character);
            }
        }
    }
    replaceSelection(markers);
    // Every character track is cleared before the selected ones are set, so none keeps a flag from
    // the previous selection. The ruler is left out.
    for (const auto& track : getTracks())
        if (dynamic_cast<CompositeEventTrack*>(track.get()) != nullptr)
            track->m_isSelected = false;
    for (const QXData::CharacterData* character : characters)
        if (CompositeEventTrack* track = findCharacterTrack(character))
            track->m_isSelected = true;
    invalidate();
    updateNow();
    relayout(kComputeHeight);
}

} // namespace MultiTrackView
