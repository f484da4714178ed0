/*
 * Gives tests a timeline event whose fields can be set freely and whose hook calls can be read
 * back. The event answers the interface from plain members, counts the creation and name-change
 * calls, and writes the run hooks to an optional journal that several events can share. The
 * factory function hands such events out behind the interface pointer and refuses some kinds.
 */
#pragma once

#include "scene/model/TriggeredEventCreator.h"
#include "scene/model/TriggeredEventInterface.h"
#include "scene/nodes/TransformNode.h"

#include <memory>
#include <string>
#include <vector>

namespace scenetest {

// A timeline event of any kind code, holding its fields plainly and noting
// the hooks it is given.
class TestTriggeredEvent : public TransformNode, public QXData::TriggeredEventInterface {
public:
    TestTriggeredEvent(const std::string& name, int kind, int start, int end, int priority)
        : m_kind(kind), m_start(start), m_end(end), m_priority(priority)
    {
        setName(name);
    }

    ObjectNode& getEventNode() override { return *this; }
    int getEventType() const override { return m_kind; }
    // The cast lets this const getter call the node's getName().
    const std::string& getEventName() const override { return const_cast<TestTriggeredEvent*>(this)->getName(); }
    int getStartFrameNumber() const override { return m_start; }
    int getEndFrameNumber() const override { return m_end; }
    int getPriority() const override { return m_priority; }
    bool isEnabled() const override { return enabled; }
    QXData::CharacterData* getCharacter() const override { return m_character; }
    void setCharacter(QXData::CharacterData* character) override { m_character = character; }
    void setCharacterName(const std::string& name) override { characterName = name; }
    std::vector<std::string>& getObjectNames() override { return objectNames; }
    // Keeps the end after the start by pushing the end forward: for frames 3 to 5, a new start of
    // 7 gives 7 to 8, while a start of 4 leaves the end at 5.
    void setStartFrameNumber(int frame) override
    {
        m_start = frame;
        if (m_end <= m_start)
            m_end = m_start + 1;
    }
    // Clamps the end instead of moving the start: with a start of 3, an end of 2 or 3 becomes 4.
    void setEndFrameNumber(int frame) override { m_end = frame <= m_start ? m_start + 1 : frame; }
    // The plain setters skip the ordering rule, so they can leave the end at or before the start.
    void setPlainStartFrame(int frame) override { m_start = frame; }
    void setPlainEndFrame(int frame) override { m_end = frame; }
    int getPhysicsLevel() const override { return physicsLevel; }
    void onCreated() override { ++createdCalls; }
    void objectNamesChanged() override { ++objectNamesChangedCalls; }
    void setOverlapping(bool on) override { overlapping = on; }
    void clearSplitFrames() override { splitFrames.clear(); }
    void addSplitFrame(int frame) override { splitFrames.push_back(frame); }
    void preUpdate(int frame) override { note("preUpdate", frame); }
    void update(int frame) override { note("update", frame); }
    void startSimulation() override { note("start", 0); }
    void stopSimulation() override { note("stop", 0); }

    bool enabled = true;
    bool overlapping = false;
    int physicsLevel = 0;
    int createdCalls = 0;
    int objectNamesChangedCalls = 0;
    std::string characterName;
    std::vector<std::string> objectNames;
    std::vector<int> splitFrames;
    // Where the run hooks are noted ("update Force01 3"), when set.
    std::vector<std::string>* journal = nullptr;

private:
    void note(const char* hook, int frame)
    {
        // The journal is not owned and must outlive the events that write to it; the start and
        // stop hooks are noted with frame 0.
        if (journal)
            journal->push_back(std::string(hook) + " " + getName() + " " + std::to_string(frame));
    }

    int m_kind;
    int m_start;
    int m_end;
    int m_priority;
    QXData::CharacterData* m_character = nullptr;
};

// Makes every kind except 1, as the event library does.
inline std::unique_ptr<QXData::TriggeredEventInterface> createTestEvent(const std::string& name, int kind, int start,
                                                                        int end, int priority)
{
    // Valid kinds run from 0 to KIND_COUNT - 1, so -1 and KIND_COUNT itself both give null.
    if (kind < 0 || kind >= QXData::TriggeredEventInterface::KIND_COUNT ||
        kind == QXData::TriggeredEventInterface::BEHAVIOUR_ANY)
        return nullptr;
    return std::make_unique<TestTriggeredEvent>(name, kind, start, end, priority);
}

} // namespace scenetest
