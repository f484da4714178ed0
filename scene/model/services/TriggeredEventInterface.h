#pragma once

#include <string>
#include <vector>

class NodeRename;
class ObjectNode;

namespace AdvXMLParser {
class Element;
}

namespace QXData {

class CharacterData;

// What the scene document and the World need of a timeline event. The event
// kinds live in the events library and implement it; the scene holds, sorts
// and calls them only through it. A kind whose name changes tells the
// current scene (SceneData::eventRenamed), so that scripts find the event
// under its new name.
class TriggeredEventInterface {
public:
    // Kind codes of the events.
    enum Kind {
        INCARNATION = 0,
        BEHAVIOUR_ANY = 1,
        BEHAVIOUR = 2,
        FORCE = 3,
        META_BODY_CONSTRAINT = 4,
        SEVER = 5,
        DESIRED_POSE = 6,
        RIG = 7,
        ANIMATION = 8,
        TRANSITION = 9,
        KIND_COUNT = 10
    };

    virtual ~TriggeredEventInterface() = default;

    // The event's own scene-graph node.
    virtual ObjectNode& getEventNode() = 0;

    virtual int getEventType() const = 0;
    virtual const std::string& getEventName() const = 0;
    virtual int getStartFrameNumber() const = 0;
    virtual int getEndFrameNumber() const = 0;
    // The frames the event covers on the timeline, for a kind whose start
    // and end queries answer other frames (the animation event's motion).
    virtual int getTimelineStartFrame() const { return getStartFrameNumber(); }
    virtual int getTimelineEndFrame() const { return getEndFrameNumber(); }
    virtual int getPriority() const = 0;
    virtual bool isEnabled() const = 0;
    virtual CharacterData* getCharacter() const = 0;
    virtual void setCharacter(CharacterData* character) = 0;
    virtual void setCharacterName(const std::string& name) = 0;
    virtual std::vector<std::string>& getObjectNames() = 0;

    // An end that is not after the start becomes start + 1.
    virtual void setStartFrameNumber(int frame) = 0;
    virtual void setEndFrameNumber(int frame) = 0;
    // Behaviour, desired-pose and animation events only: without that rule.
    virtual void setPlainStartFrame(int) {}
    virtual void setPlainEndFrame(int) {}

    // The physics level an incarnation event gives, or the level a
    // transition event requires; 0 for the other kinds.
    virtual int getPhysicsLevel() const { return 0; }
    // Incarnation events only; the other kinds have no level to set.
    virtual void setPhysicsLevel(int) {}

    // The stored form: reads the event from its kind's element (the
    // current scene's release version and characters are consulted), and
    // adds the kind's element under the parent and writes the event there.
    virtual void loadFromXML(AdvXMLParser::Element& element) = 0;
    virtual void createXMLElement(AdvXMLParser::Element& parent) = 0;

    // Called once after the scene created the event.
    virtual void onCreated() {}
    virtual void objectNamesChanged() {}
    // The character has a new name; kinds that keep characters by name
    // (among their objects) follow it.
    virtual void characterRenamed(CharacterData&, const std::string&) {}
    // A body part or joint of the character has a new name; kinds that keep
    // parts by name (among their objects, poses or selections) follow it.
    virtual void partRenamed(CharacterData&, const NodeRename&) {}
    // Kept by behaviour, desired-pose and animation events.
    virtual void setOverlapping(bool) {}
    // Animation events: the frames at which other animation events start
    // or end inside this one.
    virtual void clearSplitFrames() {}
    virtual void addSplitFrame(int) {}

    // One tick of a run: every event gets its pre-update for the frame
    // before any event gets its update. The World's reset updates with
    // frame -1. Kinds without work for a step leave it empty.
    virtual void preUpdate(int) {}
    virtual void update(int) {}
    // Told when the World enters the events-started state, and when it
    // leaves it again; stopping frees the event's run-time object.
    virtual void startSimulation() {}
    // A run's start builds the event's run-time object (a behaviour event
    // marks its behaviour in use); a restart refreshes it.
    virtual void incarnate() {}
    virtual void refresh() {}
    virtual void stopSimulation() {}
};

// The run order of events: true when a runs before b.
bool eventPrecedes(const TriggeredEventInterface* a, const TriggeredEventInterface* b);

} // namespace QXData
