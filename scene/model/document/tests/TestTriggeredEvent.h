/*
 * Gives scene and World tests one event class that can play any kind of timeline event. The kind
 * code picks the element tag on saving; on reading, the factory finds a creator by that tag, which
 * makes the event with default values before loadFromXML fills in what is stored. Tests see which
 * hooks were called from the public counters and lists, and a journal shared by several events
 * shows the order of their calls. The tags have to be registered before events can be made through
 * the factory.
 */
#pragma once

#include "base/core/containers/ClassFactory.h"
#include "base/core/xml/Element.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/services/TriggeredEventCreator.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "scene/nodes/tree/TransformNode.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace scenetest {

// The element tag of each kind code, as the event kinds store themselves.
inline const char* tagOfKind(int kind)
{
    using Scene = QXData::SceneData;
    // The position in the table is the kind code, so the order has to follow the codes. An added
    // code without a tag here would leave a null pointer at the end of the array; too many tags do
    // not compile.
    static constexpr std::array<const char*, QXData::TriggeredEventInterface::KIND_COUNT> kTags = {
        Scene::kIncarnationEventTag, "", Scene::kBehaviourEventTag, Scene::kForceEventTag,
        Scene::kConstraintEventTag, Scene::kSeverEventTag, Scene::kDesiredPoseEventTag, Scene::kRigEventTag,
        Scene::kAnimationEventTag, Scene::kTransitionEventTag};
    // A code outside the table throws std::out_of_range. A negative one does too, because the cast
    // turns it into a very large index.
    return kTags.at(static_cast<std::size_t>(kind));
}

// A timeline event of any kind code, holding its fields plainly and noting
// the hooks it is given.
class TestTriggeredEvent : public TransformNode, public QXData::TriggeredEventInterface {
public:
    // Frames are taken as given: unlike the ordinary setters, the constructor does not push the
    // end behind the start.
    TestTriggeredEvent(const std::string& name, int kind, int start, int end, int priority)
        : m_kind(kind), m_start(start), m_end(end), m_priority(priority)
    {
        setName(name);
    }

    // The event is its own node, so hanging it in a tree and using it as an event concern the same
    // object.
    ObjectNode& getEventNode() override { return *this; }
    int getEventType() const override { return m_kind; }
    // The name is kept by the node base alone, so a later setName is seen here at once. The const
    // is cast away just to ask for it.
    const std::string& getEventName() const override { return const_cast<TestTriggeredEvent*>(this)->getName(); }
    int getStartFrameNumber() const override { return m_start; }
    int getEndFrameNumber() const override { return m_end; }
    int getPriority() const override { return m_priority; }
    bool isEnabled() const override { return enabled; }
    QXData::CharacterData* getCharacter() const override { return m_character; }
    void setCharacter(QXData::CharacterData* character) override { m_character = character; }
    void setCharacterName(const std::string& name) override { characterName = name; }
    std::vector<std::string>& getObjectNames() override { return objectNames; }
    // Keeps the event at least one frame long by moving the end. With frames 5 to 8, a new start
    // of 10 gives 10 to 11, while a new start of 6 leaves the end at 8.
    void setStartFrameNumber(int frame) override
    {
        m_start = frame;
        if (m_end <= m_start)
            m_end = m_start + 1;
    }
    // Here the end gives way, not the start: with a start of 5, an end of 3 or 5 becomes 6.
    void setEndFrameNumber(int frame) override { m_end = frame <= m_start ? m_start + 1 : frame; }
    // The plain setters store the frame without looking at the other one, so both can be changed
    // in either order; until they agree, the end may lie before the start.
    void setPlainStartFrame(int frame) override { m_start = frame; }
    void setPlainEndFrame(int frame) override { m_end = frame; }
    int getPhysicsLevel() const override { return physicsLevel; }
    void setPhysicsLevel(int level) override { physicsLevel = level; }
    // The stored form of the test kinds: name, frames, priority, level and
    // the character's name, which is looked up in the current scene.
    void loadFromXML(AdvXMLParser::Element& element) override
    {
        // Absent attributes keep the values the event was made with.
        auto has = [&element](const char* name) { return !AdvXMLParser::XMLNode::isNull(element.getAttribute(name)); };
        if (has("name"))
            setName(element.getAttribute("name").getValue());
        if (has("start"))
            m_start = element.getAttribute("start").getIntValue();
        if (has("end"))
            m_end = element.getAttribute("end").getIntValue();
        if (has("priority"))
            m_priority = element.getAttribute("priority").getIntValue();
        if (has("physicsLevel"))
            physicsLevel = element.getAttribute("physicsLevel").getIntValue();
        if (has("character"))
            characterName = element.getAttribute("character").getValue();
        // The lookup runs even if the element has no "character", with the name held so far. The
        // character must already be in the current scene; otherwise the pointer is null and just
        // the name remains.
        QXData::SceneData* scene = QXData::SceneData::getCurrentScene();
        m_character = scene ? scene->findCharacter(characterName) : nullptr;
        releaseVersionSeen = scene ? scene->getReleaseVersion() : -1;
    }
    void createXMLElement(AdvXMLParser::Element& parent) override
    {
        // The tag is the one the kind's creator is registered under, so reading the element back
        // makes an event of the same kind.
        AdvXMLParser::Element& element = parent.addElement(tagOfKind(m_kind));
        element.addAttribute("name").setValue(getName());
        element.addAttribute("start").setIntValue(m_start);
        element.addAttribute("end").setIntValue(m_end);
        element.addAttribute("priority").setIntValue(m_priority);
        element.addAttribute("physicsLevel").setIntValue(physicsLevel);
        // The name of the attached character wins over the stored one, so renaming the character
        // after loading reaches the file. With no character attached, a name that was not found is
        // still written back.
        element.addAttribute("character").setValue(m_character ? m_character->getName() : characterName);
    }
    // Calls are counted, not flagged, so a test can tell one call from two.
    void onCreated() override { ++createdCalls; }
    void objectNamesChanged() override { ++objectNamesChangedCalls; }
    void setOverlapping(bool on) override { overlapping = on; }
    void clearSplitFrames() override { splitFrames.clear(); }
    void addSplitFrame(int frame) override { splitFrames.push_back(frame); }
    // The two update hooks note the frame they are given; the hooks below have none and note 0, as
    // in "start Force01 0".
    void preUpdate(int frame) override { note("preUpdate", frame); }
    void update(int frame) override { note("update", frame); }
    void startSimulation() override { note("start", 0); }
    void stopSimulation() override { note("stop", 0); }
    void incarnate() override { note("incarnate", 0); }
    void refresh() override { note("refresh", 0); }

    bool enabled = true;
    bool overlapping = false;
    int physicsLevel = 0;
    int createdCalls = 0;
    int objectNamesChangedCalls = 0;
    // The scene's release version when the event was read.
    int releaseVersionSeen = -1;
    std::string characterName;
    std::vector<std::string> objectNames;
    std::vector<int> splitFrames;
    // Where the run hooks are noted ("update Force01 3"), when set.
    std::vector<std::string>* journal = nullptr;

private:
    // The journal belongs to the test and must outlive the last hook call. Events that share one
    // are told apart by the name in each line.
    void note(const char* hook, int frame)
    {
        if (journal)
            journal->push_back(std::string(hook) + " " + getName() + " " + std::to_string(frame));
    }

    int m_kind;
    int m_start;
    int m_end;
    int m_priority;
    // Not owned: it is set from outside or by the lookup on loading, and deleting the character
    // does not clear it here.
    QXData::CharacterData* m_character = nullptr;
};

// A test kind of the code, made with an empty name as the scene's reader
// makes events by tag.
template <int Kind>
std::unique_ptr<QXData::TriggeredEventInterface> createTestEventOfKind(const QXData::TriggeredEventInterface*)
{
    // Frames 0 to 1 and priority 0 are what an event keeps when its element lacks those
    // attributes.
    return std::make_unique<TestTriggeredEvent>("", Kind, 0, 1, 0);
}

// Registers the test kinds under the event tags, once per process.
inline void registerTestEventTags()
{
    static const bool kDone = [] {
        using Event = QXData::TriggeredEventInterface;
        // BEHAVIOUR_ANY is left out because its tag is empty, so there is no element name to find
        // it by.
        auto& factory = ClassFactory<Event>::getInstance();
        factory.registerCreator(tagOfKind(Event::INCARNATION), &createTestEventOfKind<Event::INCARNATION>, true);
        factory.registerCreator(tagOfKind(Event::BEHAVIOUR), &createTestEventOfKind<Event::BEHAVIOUR>, true);
        factory.registerCreator(tagOfKind(Event::FORCE), &createTestEventOfKind<Event::FORCE>, true);
        factory.registerCreator(tagOfKind(Event::META_BODY_CONSTRAINT),
                                &createTestEventOfKind<Event::META_BODY_CONSTRAINT>, true);
        factory.registerCreator(tagOfKind(Event::SEVER), &createTestEventOfKind<Event::SEVER>, true);
        factory.registerCreator(tagOfKind(Event::DESIRED_POSE), &createTestEventOfKind<Event::DESIRED_POSE>, true);
        factory.registerCreator(tagOfKind(Event::RIG), &createTestEventOfKind<Event::RIG>, true);
        factory.registerCreator(tagOfKind(Event::ANIMATION), &createTestEventOfKind<Event::ANIMATION>, true);
        factory.registerCreator(tagOfKind(Event::TRANSITION), &createTestEventOfKind<Event::TRANSITION>, true);
        return true;
    }();
    (void)kDone;
}

// Makes every kind except 1, as the event library does.
inline std::unique_ptr<QXData::TriggeredEventInterface> createTestEvent(const std::string& name, int kind, int start,
                                                                        int end, int priority)
{
    // A refused kind gives null instead of an exception, so callers have to check the result. The
    // range runs from 0 to KIND_COUNT - 1.
    if (kind < 0 || kind >= QXData::TriggeredEventInterface::KIND_COUNT ||
        kind == QXData::TriggeredEventInterface::BEHAVIOUR_ANY)
        return nullptr;
    return std::make_unique<TestTriggeredEvent>(name, kind, start, end, priority);
}

} // namespace scenetest
