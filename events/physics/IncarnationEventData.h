#pragma once

#include "events/TriggeredEventData.h"
#include "events/physics/PhysicsLevelSwitch.h"

#include <memory>
#include <string>

namespace QXData {

// Switches one character to a physics level at one frame of a run, once:
// the character goes back to its state at the current position, takes the
// level and, at level 4, the event's momentum scale. Files hold the level's
// key, the property grid shows its display name.
class IncarnationEventData : public TriggeredEventData {
public:
    static constexpr const char* kElementName = "IncarnationEvent";
    // What loading gives a level text that is no key and no display name;
    // the numeric fallback then decides.
    static constexpr int kUnknownLevel = kNumPhysicsLevels;
    // The number older files stored for the full level.
    static constexpr int kOldFullPhysicsNumber = PosingCollision;

    explicit IncarnationEventData(const std::string& name);
    IncarnationEventData(const std::string& name, int startFrame);
    IncarnationEventData(const IncarnationEventData& other);
    ~IncarnationEventData() override;

    // The level's display name; a level outside the tables shows its number.
    std::string getPhysicsLevelName() const;
    // The first level whose key or display name is the text; 0 for any
    // other text.
    void setPhysicsLevelName(const std::string& text);
    int getLevel() const { return m_physicsLevel; }
    float getMomentumScaleFactor() const { return m_momentumScaleFactor; }
    void setMomentumScaleFactor(float factor) { m_momentumScaleFactor = factor; }
    bool hasFired() const { return m_fired; }
    const PhysicsLevelSwitch* getLevelSwitch() const { return m_levelSwitch.get(); }

    // The level from a file's text: key, then display name, else
    // unknownLevel.
    static int levelOfText(const std::string& text);

    // ObjectNode
    std::unique_ptr<ObjectNode> clone() override;
    std::string getElementName() const override { return kElementName; }
    // The property editor finds the event's definition under its element.
    int getTypeToken(int token) override;
    ExprParser::ValuePtr getPropertyValue(int token) override;
    void loadFromXMLElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;

    // TriggeredEventData
    void createXMLElement(AdvXMLParser::Element& parent) override;
    ExprParser::ValuePtr getStartFrameProperty() override;
    ExprParser::ValuePtr getEndFrameProperty() override;
    int getEventType() const override { return INCARNATION; }
    int getPhysicsLevel() const override { return m_physicsLevel; }
    void setPhysicsLevel(int level) override { m_physicsLevel = level; }
    // Stored unchecked.
    void setKindValue(int level) override { m_physicsLevel = level; }
    // The character is looked up first: an unknown name throws the World's
    // NotFoundException and changes nothing.
    void setCharacterByName(const std::string& name) override;
    // The objects follow the character alone: only setCharacterByName and
    // loading change them.
    void setObjectNames(const std::vector<std::string>&) override {}
    void characterRenamed(CharacterData& character, const std::string& oldName) override;
    // The objects are characters, never their parts.
    void partRenamed(CharacterData&, const NodeRename&) override {}
    void addObjectName(const std::string&) override {}
    void update(int frame) override;
    void startSimulation() override;
    void stopSimulation() override;
    void incarnate() override { startSimulation(); }
    void refresh() override;
    void setDefaultPriority() override { m_priority = 0; }

    // HasDependentSelection: characters, one at a time; the event's
    // character is never taken from the selection.
    void getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                              int& secondaryDrawMode) override;
    void setDependentSelection(SelectionEventSource*) override {}

    static void registerKind();

private:
    // Releases and drops the switch, if any.
    void dropSwitch();

    int m_physicsLevel = FullPhysics;
    std::unique_ptr<PhysicsLevelSwitch> m_levelSwitch;
    bool m_fired = false;
    float m_momentumScaleFactor = 1.0f;
};

} // namespace QXData
