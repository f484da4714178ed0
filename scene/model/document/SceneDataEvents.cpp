/*
 * Makes the scene's events, lists them and derives timeline state from them. An event is created,
 * named and entered in the name index first, and joins m_events in a separate step; on removal it
 * goes back to the caller while its index entry stays. The list therefore decides whether an event
 * belongs to the scene, and lookups by name check the index against it. Overlap marks, split
 * frames and physics ranges are computed by walking the list. Nodes are attached and detached
 * under a renderer lock, and listeners hear of changes through m_eventDispatcher.
 */
#include "scene/model/document/SceneData.h"

#include "base/core/errors/DuplicateNameException.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/services/TriggeredEventCreator.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/tree/WorldAccessor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

// The scene's timeline events: made, listed by name, kept in run order, and
// what the timeline and the run ask of them.

namespace QXData {

namespace {

constexpr const char* kEventKind = "TriggeredEventData";

// Indexed by the kind's number, so the order must follow the interface's kinds. The extra last
// entry makes KIND_COUNT itself a valid index. Two entries read "Behaviour"; the number added by
// makeUniqueEventName still keeps such names apart.
constexpr std::array<const char*, TriggeredEventInterface::KIND_COUNT + 1> kEventBaseNames = {
    "Simulation", "Behaviour", "Behaviour", "Force", "Constraint", "Sever", "ActivePose", "MotionTransfer",
    "Animation", "Transition", ""};

bool keepsPlainFrames(int kind)
{
    return kind == TriggeredEventInterface::BEHAVIOUR || kind == TriggeredEventInterface::DESIRED_POSE ||
           kind == TriggeredEventInterface::ANIMATION;
}

int scaleFrame(int frame, float ratio)
{
    // Adding a half before floor rounds to the nearest frame, with halves going up on both sides
    // of zero: at ratio 0.5, frame 5 becomes 3 and frame -5 becomes -2. A bare cast would truncate
    // towards zero.
    return static_cast<int>(std::floor(static_cast<float>(frame) * ratio + 0.5f));
}

// The handle may be missing; the callers then build their RendererLock from null.
Renderer* rendererOf(WorldAccessor& world)
{
    RendererHandle* handle = world.getRendererHandle();
    return handle ? handle->renderer : nullptr;
}

} // namespace

// --- Making and listing events -----------------------------------------------

const char* SceneData::getEventBaseName(int kind)
{
    if (kind < 0 || kind >= static_cast<int>(kEventBaseNames.size()))
        return "";
    return kEventBaseNames[kind];
}

// The caller owns the result and still has to list it, through addEvent or directly as
// upgradeIncarnationEvents does. Until then findEvent does not return it, although its name
// already counts as taken.
std::unique_ptr<TriggeredEventInterface> SceneData::createEvent(int kind, int startFrame, int endFrame,
                                                                int priority, CharacterData* character)
{
    const std::string name = makeUniqueEventName(getEventBaseName(kind));
    std::unique_ptr<TriggeredEventInterface> event = createTriggeredEvent(name, kind, startFrame, endFrame, priority);
    // Leaving before the registration means a failed creation uses up no name and adds no node.
    if (!event)
        return nullptr;
    registerEventName(name, event.get());
    m_eventsNode.addChild(&event->getEventNode(), false);
    event->setCharacter(character);
    if (character)
        event->setCharacterName(character->getName());
    // Runs last, when name, index entry, parent node and character are all in place.
    event->onCreated();
    return event;
}

// Takes ownership of the event, which must not be null. Listeners are told last, when the list is
// sorted and the marks are up to date.
void SceneData::addEvent(std::unique_ptr<TriggeredEventInterface> event)
{
    // Taken before the move below; it survives the sort, which moves the owning pointers and not
    // the events.
    TriggeredEventInterface* added = event.get();
    if (WorldAccessor* world = WorldAccessor::getInstance()) {
        // The renderer's thread may be drawing the world's render objects
        // (an undo or redo adds an event back while the view draws).
        const RendererLock drawing(rendererOf(*world));
        if (ObjectNode* worldNode = world->getWorldNode()) {
            worldNode->addChild(&added->getEventNode(), false);
            worldNode->createRenderObjects(&added->getEventNode());
        }
    }
    m_events.push_back(std::move(event));
    sortEvents();
    // Both updates walk m_events, so they must follow the insertion. Overlaps concern one
    // character's behaviours and desired poses, while splits are worked out over the animation
    // events of the entire scene.
    const int kind = added->getEventType();
    if (kind == TriggeredEventInterface::BEHAVIOUR || kind == TriggeredEventInterface::DESIRED_POSE)
        updateEventOverlaps(added->getCharacter());
    else if (kind == TriggeredEventInterface::ANIMATION)
        updateAnimationEventSplits();
    setDirty(true);
    m_eventDispatcher->notifyElementAdded(added, false);
    m_eventDispatcher->dispatch(0);
}

// The counterpart of the node work in addEvent. The lock is held to the end of the function, and
// the event itself stays alive: its callers destroy it or hand it on afterwards.
void SceneData::releaseEventNode(TriggeredEventInterface& event)
{
    ObjectNode& node = event.getEventNode();
    WorldAccessor* world = WorldAccessor::getInstance();
    const RendererLock drawing(world ? rendererOf(*world) : nullptr);
    node.releaseRenderObject();
    if (ObjectNode* parent = node.getParent())
        parent->removeChild(&node);
}

std::unique_ptr<TriggeredEventInterface> SceneData::removeEvent(TriggeredEventInterface* event)
{
    auto it = std::find_if(m_events.begin(), m_events.end(), [event](const auto& e) { return e.get() == event; });
    if (it == m_events.end())
        return nullptr;
    releaseEventNode(*event);
    // Listeners are notified while the event is still listed and alive; only then is it moved out.
    m_eventDispatcher->notifyElementRemoved(event);
    m_eventDispatcher->dispatch(0);
    std::unique_ptr<TriggeredEventInterface> removed = std::move(*it);
    // Erases the slot emptied by the move. The others keep their order, so no new sort is needed.
    m_events.erase(it);
    setDirty(true);
    // The name stays registered so that an undone removal needs no new
    // registration; findEvent only hands out listed events.
    return removed;
}

void SceneData::clearEvents()
{
    m_eventDispatcher->notifyElementsRemoved(m_events);
    m_eventDispatcher->dispatch(0);
    // The nodes leave the tree while their events still exist; the list is cleared only after
    // that.
    for (auto& event : m_events)
        releaseEventNode(*event);
    m_events.clear();
    // A load that fails after this point must not leave destroyed events
    // reachable by name; the loader registers the names it reads again.
    m_eventsByName.clear();
}

void SceneData::sortEvents()
{
    // std::sort is not stable: events that eventPrecedes does not tell apart may change places.
    std::sort(m_events.begin(), m_events.end(),
              [](const auto& a, const auto& b) { return eventPrecedes(a.get(), b.get()); });
}

// --- Event names -------------------------------------------------------------

std::string SceneData::makeUniqueEventName(const std::string& name) const
{
    // Takes the lowest free number: with Force01 and Force03 indexed, "Force" gives Force02.
    // Entries of removed events count as taken, which keeps their names free for an undo.
    for (int i = 1;; ++i) {
        char number[16];
        // Pads to two digits and grows when needed: 7 gives 07 and 100 gives 100. Sixteen
        // characters hold any positive int.
        std::snprintf(number, sizeof number, "%02d", i);
        std::string candidate = name + number;
        if (!m_eventsByName.find(candidate))
            return candidate;
    }
}

void SceneData::registerEventName(const std::string& name, TriggeredEventInterface* event)
{
    if (m_eventsByName.find(name))
        throw DuplicateNameException(kEventKind, name);
    m_eventsByName.add(name, event, true);
}

bool SceneData::containsEvent(const TriggeredEventInterface* event) const
{
    // Compares addresses without dereferencing the argument, so it can be asked about an event
    // that may already be destroyed.
    return std::any_of(m_events.begin(), m_events.end(), [event](const auto& e) { return e.get() == event; });
}

TriggeredEventInterface* SceneData::listedUnder(TriggeredEventInterface* entry, const std::string& name) const
{
    // A removed event keeps its entry and may since have been destroyed: only
    // a listed event is handed out, and only under its own name (a new event
    // at a reused address carries another name).
    if (!containsEvent(entry))
        return nullptr;
    return entry->getEventName() == name ? entry : nullptr;
}

TriggeredEventInterface* SceneData::findEvent(const std::string& name) const
{
    TriggeredEventInterface* const* entry = m_eventsByName.find(name);
    return entry ? listedUnder(*entry, name) : nullptr;
}

// Must be called after the event has taken its new name, because that name is read from the event
// itself.
void SceneData::eventRenamed(TriggeredEventInterface& event, const std::string& oldName)
{
    // Only an event the index knows under its old name follows: the loader
    // registers the names of the events it reads itself.
    TriggeredEventInterface** entry = m_eventsByName.find(oldName);
    const std::string& name = event.getEventName();
    if (!entry || *entry != &event || name == oldName)
        return;
    m_eventsByName.erase(oldName);
    // A free name gets a new entry. A name held by another listed event stays with that event, and
    // the renamed one is then without an entry.
    TriggeredEventInterface** taken = m_eventsByName.find(name);
    if (!taken)
        m_eventsByName.add(name, &event, true);
    else if (!listedUnder(*taken, name))
        // The entry of an event that has left the list gives way.
        *taken = &event;
}

// --- The timeline ------------------------------------------------------------

void SceneData::updateEventOverlaps(const CharacterData* character)
{
    // Disabled events are collected too, so the reset below also clears marks left from when they
    // were enabled.
    std::vector<TriggeredEventInterface*> track;
    for (auto& event : m_events) {
        const int kind = event->getEventType();
        if ((kind == TriggeredEventInterface::BEHAVIOUR || kind == TriggeredEventInterface::DESIRED_POSE) &&
            event->getCharacter() == character)
            track.push_back(event.get());
    }
    for (TriggeredEventInterface* event : track)
        event->setOverlapping(false);
    for (TriggeredEventInterface* a : track)
        for (TriggeredEventInterface* b : track) {
            if (a == b || !a->isEnabled() || !b->isEnabled())
                continue;
            // Marks b when its end lies strictly inside a: with a from 10 to 50, b from 20 to 40
            // is marked, and so is b from 0 to 30. An end at exactly 10 or 50 marks nothing.
            if (a->getStartFrameNumber() < b->getEndFrameNumber() && b->getEndFrameNumber() < a->getEndFrameNumber())
                b->setOverlapping(true);
        }
}

void SceneData::updateAnimationEventSplits()
{
    // Each enabled animation event is cut where another one starts or ends inside it. Events 0 to
    // 100 and 40 to 120 give the frames 0, 40, 100, 120, so the first is split at 40 and the
    // second at 100.
    std::vector<int> frames;
    for (auto& event : m_events) {
        if (event->getEventType() != TriggeredEventInterface::ANIMATION)
            continue;
        // Done before the check for enabled, so a disabled event loses its old splits.
        event->clearSplitFrames();
        // The events' own ranges, not the frames of their motions.
        if (event->isEnabled()) {
            frames.push_back(event->getTimelineStartFrame());
            frames.push_back(event->getTimelineEndFrame());
        }
    }
    std::sort(frames.begin(), frames.end());
    for (auto& event : m_events) {
        if (event->getEventType() != TriggeredEventInterface::ANIMATION || !event->isEnabled())
            continue;
        // Advancing with each split, this drops repeated frames from the sorted list: 40, 40 gives
        // one split.
        int last = event->getTimelineStartFrame();
        for (int frame : frames)
            if (last < frame && frame < event->getTimelineEndFrame()) {
                event->addSplitFrame(frame);
                last = frame;
            }
    }
}

void SceneData::rescaleEventFrames(float newRate, float oldRate)
{
    // The old rate must not be zero. Going from 30 to 60 gives a ratio of 2, so an event from 10
    // to 25 becomes 20 to 50.
    const float ratio = newRate / oldRate;
    for (auto& event : m_events) {
        const int start = scaleFrame(event->getStartFrameNumber(), ratio);
        const int end = scaleFrame(event->getEndFrameNumber(), ratio);
        if (keepsPlainFrames(event->getEventType())) {
            event->setPlainStartFrame(start);
            event->setPlainEndFrame(end);
        } else {
            event->setStartFrameNumber(start);
            event->setEndFrameNumber(end);
        }
    }
    m_eventDispatcher->dispatch(0);
}

void SceneData::getPhysicsLevelRanges(const CharacterData* character, int level, Ranges& ranges,
                                      bool transitionsOnly) const
{
    // Starts are frames where the level begins, ends are frames where a running level stops; each
    // start is later paired with the next end.
    std::vector<float> starts;
    std::vector<float> ends;
    std::vector<const TriggeredEventInterface*> transitions;
    std::vector<const TriggeredEventInterface*> incarnations;
    for (const auto& event : m_events) {
        if (!event->isEnabled() || event->getCharacter() != character)
            continue;
        if (event->getEventType() == TriggeredEventInterface::TRANSITION)
            transitions.push_back(event.get());
        else if (event->getEventType() == TriggeredEventInterface::INCARNATION)
            incarnations.push_back(event.get());
    }
    // Here a range is the span of a transition itself; the other branch gives the time after it.
    if (transitionsOnly) {
        for (const TriggeredEventInterface* t : transitions)
            if (t->getPhysicsLevel() == level) {
                starts.push_back(static_cast<float>(t->getStartFrameNumber()));
                ends.push_back(static_cast<float>(t->getEndFrameNumber()));
            }
    } else {
        for (const TriggeredEventInterface* incarnation : incarnations) {
            const int frame = incarnation->getStartFrameNumber();
            // An incarnation inside a transition, boundary frames included, contributes neither a
            // start nor an end.
            const bool insideTransition = std::any_of(transitions.begin(), transitions.end(), [frame](auto* t) {
                return t->getStartFrameNumber() <= frame && frame <= t->getEndFrameNumber();
            });
            if (insideTransition)
                continue;
            // Any other incarnation ends the running range, even one of the same level: two of
            // that level at 0 and 50 give 0 to 50 and 50 to the maximum.
            ends.push_back(static_cast<float>(frame));
            if (incarnation->getPhysicsLevel() == level)
                starts.push_back(static_cast<float>(frame));
        }
        for (const TriggeredEventInterface* t : transitions) {
            ends.push_back(static_cast<float>(t->getStartFrameNumber()));
            if (t->getPhysicsLevel() == level)
                starts.push_back(static_cast<float>(t->getEndFrameNumber()));
        }
        // Under the older rule level 0 also holds from frame 0, provided the character has an
        // incarnation event.
        const SceneData* scene = getCurrentScene();
        if (level == 0 && scene && scene->getReleaseVersion() < kIncarnationRuleReleaseVersion &&
            !incarnations.empty())
            starts.push_back(0.0f);
    }
    std::sort(starts.begin(), starts.end());
    std::sort(ends.begin(), ends.end());
    ranges.clear();
    constexpr float kMaxFloat = std::numeric_limits<float>::max();
    float currentEnd = -kMaxFloat;
    for (float start : starts) {
        // A start inside the last range adds nothing, and nothing follows a range that runs to the
        // maximum. A start equal to the last end is kept, so ranges may adjoin.
        if (start < currentEnd || currentEnd == kMaxFloat)
            continue;
        // The end must lie strictly after the start, because an incarnation of the level puts its
        // frame in both lists; lower_bound would give empty ranges.
        auto next = std::upper_bound(ends.begin(), ends.end(), start);
        const float end = next == ends.end() ? kMaxFloat : *next;
        ranges.emplace_back(start, end);
        currentEnd = end;
    }
}

int SceneData::getLastEventFrame() const
{
    // With no events the answer is 0.
    int last = 0;
    for (const auto& event : m_events)
        last = std::max(last, event->getEndFrameNumber());
    return last;
}

// --- Characters and objects of events ----------------------------------------

bool SceneData::hasIncarnationEvent(const CharacterData* character) const
{
    // Disabled events count here, unlike in getPhysicsLevelRanges.
    return std::any_of(m_events.begin(), m_events.end(), [character](const auto& event) {
        return event->getEventType() == TriggeredEventInterface::INCARNATION && event->getCharacter() == character;
    });
}

CharacterData* SceneData::getEventCharacter(TriggeredEventInterface& event) const
{
    // Goes by the object names, not by the character stored in the event. Only the first name
    // decides, and an unknown one falls back to the background.
    const int kind = event.getEventType();
    if (kind != TriggeredEventInterface::INCARNATION && kind != TriggeredEventInterface::BEHAVIOUR)
        return m_background.get();
    const std::vector<std::string>& names = event.getObjectNames();
    if (names.empty())
        return m_characters.empty() ? m_background.get() : m_characters.begin()->second.get();
    auto it = m_characters.find(names.front());
    return it == m_characters.end() ? m_background.get() : it->second.get();
}

void SceneData::removeObjectNameFromEvents(const std::string& name)
{
    // std::erase answers how many entries it removed, so only events that held the name are told
    // of the change.
    for (auto& event : m_events)
        if (std::erase(event->getObjectNames(), name) > 0)
            event->objectNamesChanged();
}

} // namespace QXData
