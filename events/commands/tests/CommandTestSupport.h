/*
 * Replaces the engine services that the event commands reach through global instances with
 * recorders. Each recorder that stands in for a global installs itself on construction and sets
 * the global to null on destruction, so two of one kind must not overlap. The mode, selection and
 * events write text lines to a Journal they hold by reference, which makes the order of their
 * calls comparable; the ranges keep a journal of their own. The shared Journal must outlive the
 * objects that refer to it.
 */
#pragma once

#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/BaseEventListener.h"
#include "events/ApplicationMode.h"
#include "events/RuntimeEngineRanges.h"
#include "events/TriggeredEventObserver.h"
#include "events/tests/EventTestSupport.h"
#include "physics/joints/EngineEvents.h"
#include "scene/model/editing/EditingSelection.h"
#include "scene/model/document/SceneData.h"

#include <string>
#include <utility>
#include <vector>

namespace commandtest {

using Journal = std::vector<std::string>;

// A dispatcher that notes every code it is fired with.
class RecordingDispatcher : public BaseEventDispatcher, private BaseEventListener {
public:
    // The dispatcher is its own listener, through private inheritance, so a dispatch ends up in
    // codes without a second object.
    RecordingDispatcher() { addBaseListener(this); }
    std::vector<int> codes;

private:
    void onEvent(int code) override { codes.push_back(code); }
};

// The engine's dispatchers of the scene-contents and frame-buffer events,
// installed while it lives.
class RecordingEngineEvents : public EngineEvents {
public:
    // Must exist before the commands under test are constructed, because they look up their
    // dispatcher in the constructor.
    RecordingEngineEvents() { EngineEvents::setInstance(this); }
    ~RecordingEngineEvents() override { EngineEvents::setInstance(nullptr); }
    RecordingEngineEvents(const RecordingEngineEvents&) = delete;
    RecordingEngineEvents& operator=(const RecordingEngineEvents&) = delete;

    void fireEvent(int event, int argument) override
    {
        // An event code without a dispatcher here is dropped.
        if (BaseEventDispatcher* dispatcher = getEventDispatcher(event))
            dispatcher->dispatch(argument);
    }
    BaseEventDispatcher* getEventDispatcher(int event) override
    {
        if (event == kSceneContentsEvent)
            return &sceneContents;
        if (event == kFrameBufferEvent)
            return &frameBuffer;
        return nullptr;
    }

    RecordingDispatcher sceneContents;
    RecordingDispatcher frameBuffer;
};

// The runtime engine's ranges, noting every change.
class RecordingRanges : public RuntimeEngineRanges {
public:
    int getPlaybackStartFrame() const override { return playback.first; }
    int getPlaybackEndFrame() const override { return playback.second; }
    void setPlaybackStartFrame(int frame) override { note("playback start", frame, playback.first); }
    void setPlaybackEndFrame(int frame) override { note("playback end", frame, playback.second); }
    void setSaveStartFrame(int frame) override { note("save start", frame, save.first); }
    void setSaveEndFrame(int frame) override { note("save end", frame, save.second); }
    std::pair<int, int> getSaveRange() const override { return save; }

    // The four starting values all differ, so a setter that wrote the wrong end would show.
    std::pair<int, int> playback{1, 100};
    std::pair<int, int> save{2, 50};
    Journal journal;

private:
    // The field comes by reference, so one helper both logs and stores: setPlaybackEndFrame(80)
    // adds "playback end 80" and makes playback.second 80.
    void note(const std::string& what, int frame, int& field)
    {
        journal.push_back(what + " " + std::to_string(frame));
        field = frame;
    }
};

// The current application mode with its event observer, installed while
// it lives; both note what they are told in one journal.
class RecordingMode : public ApplicationMode, public TriggeredEventObserver {
public:
    explicit RecordingMode(Journal& journal) : m_journal(journal) { ApplicationMode::setCurrent(this); }
    ~RecordingMode() override { ApplicationMode::setCurrent(nullptr); }
    RecordingMode(const RecordingMode&) = delete;
    RecordingMode& operator=(const RecordingMode&) = delete;

    void goToFrame(int frame) override { m_journal.push_back("go to " + std::to_string(frame)); }
    TriggeredEventObserver* getEventObserver() override { return this; }
    void eventsChanged() override { m_journal.push_back("events changed"); }

private:
    Journal& m_journal;
};

// The editing engine's selection, installed while it lives.
class RecordingSelection : public EditingSelection {
public:
    explicit RecordingSelection(Journal& journal) : m_journal(journal) { EditingSelection::setCurrent(this); }
    ~RecordingSelection() override { EditingSelection::setCurrent(nullptr); }
    RecordingSelection(const RecordingSelection&) = delete;
    RecordingSelection& operator=(const RecordingSelection&) = delete;

    const std::vector<ObjectNode*>& getSelectedObjectNodes() override { return selected; }
    void changeSelection(const std::vector<ObjectNode*>& objects, Change change) override
    {
        // A selection change without a dispatcher is recorded as a null entry in dispatchers.
        changeSelectionNotifying(objects, change, nullptr);
    }
    void changeSelectionNotifying(const std::vector<ObjectNode*>& objects, Change change,
                                  BaseEventDispatcher* notified) override
    {
        selected = objects;
        // The change is written as its number: replacing the selection with Pose01 gives "select 0
        // Pose01".
        std::string line = "select " + std::to_string(static_cast<int>(change));
        for (ObjectNode* object : objects)
            line += " " + object->getName();
        m_journal.push_back(line);
        // Kept apart from the journal, since a pointer has no stable text.
        dispatchers.push_back(notified);
    }
    void setSecondarySelectionTarget(HasDependentSelection* owner) override
    {
        m_journal.push_back(owner ? "pick objects" : "stop picking");
    }
    void selectByNames(const std::vector<std::string>&, Change, const SelectionFilter&) override {}
    std::vector<ObjectNode*> getCharacterSelectedNodes(QXData::CharacterData&) override { return selected; }

    std::vector<ObjectNode*> selected;
    std::vector<BaseEventDispatcher*> dispatchers;

private:
    Journal& m_journal;
};

// A test event whose setters of the commands note their calls, and whose
// moves may also move a partner (as animation events move each other).
class NotingEvent : public eventtest::TestEvent {
public:
    NotingEvent(const std::string& name, int kind, int start, int end, int priority, Journal& journal)
        : TestEvent(name, kind, start, end, priority), m_journal(journal)
    {
    }
    ~NotingEvent() override
    {
        // The counter is optional and belongs to the test, so it must outlive the event.
        if (destroyed)
            ++*destroyed;
    }

    bool usesObjectSelection() override { return picksObjects; }
    void setEnabled(bool enabled) override
    {
        m_journal.push_back(getName() + " enabled " + std::to_string(enabled));
        TestEvent::setEnabled(enabled);
        // The qualified call bypasses the partner's override: no journal line, and no endless
        // recursion if two events are each other's partner.
        if (partner)
            partner->TestEvent::setEnabled(enabled);
        updateSplits();
    }
    void setStartFrameNumber(int frame) override
    {
        m_journal.push_back(getName() + " start " + std::to_string(frame));
        // Shifts the partner by the same distance, and has to run before this event's own start
        // changes, or the difference would be zero. Moving a start from 10 to 14 takes a partner
        // at 20 to 30 to 20 + 14 - 10 = 24 and 30 + 14 - 10 = 34.
        if (partner)
            partner->TestEvent::setFrameRange(partner->getStartFrameNumber() + frame - getStartFrameNumber(),
                                              partner->getEndFrameNumber() + frame - getStartFrameNumber());
        TestEvent::setStartFrameNumber(frame);
        // Last, so the splits are worked out from the new ranges of both events.
        updateSplits();
    }
    // Leaves the partner alone, unlike the two setters above, so an undo snapshot can restore each
    // event separately.
    void setFrameRange(int start, int end) override
    {
        m_journal.push_back(getName() + " range " + std::to_string(start) + " " + std::to_string(end));
        TestEvent::setFrameRange(start, end);
        updateSplits();
    }
    void setPriority(int priority) override
    {
        m_journal.push_back(getName() + " priority " + std::to_string(priority));
        TestEvent::setPriority(priority);
    }
    void stopSimulation() override { m_journal.push_back(getName() + " stop"); }
    // The frames at which other animation events start or end inside this
    // one, which the scene works out from every event's range.
    void clearKindEntries() override { splits.clear(); }
    void addKindEntry(int frame) override { splits.push_back(frame); }

    bool picksObjects = false;
    NotingEvent* partner = nullptr;
    std::vector<int> splits;
    int* destroyed = nullptr;

private:
    // As animation events do after every change of their frames or flag.
    void updateSplits()
    {
        // Recomputes only for an animation event that the current scene holds; one still being
        // built or already removed does not trigger it.
        QXData::SceneData* scene = QXData::SceneData::getCurrentScene();
        if (kind == QXData::TriggeredEventInterface::ANIMATION && scene && scene->containsEvent(this))
            scene->updateAnimationEventSplits();
    }

    Journal& m_journal;
};

} // namespace commandtest
