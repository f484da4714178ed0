#pragma once

#include "events/TriggeredEventData.h"
#include "events/transitions/TransitionBlender.h"
#include "scene/model/rigs/RigNodeUpdateClient.h"
#include "scene/model/rigs/TargetRigNode.h"

#include <climits>
#include <memory>
#include <string>

namespace QXData {

// The timeline event that hands a character over from full simulation to a
// lower physics level over its window of frames: the named joints blend
// toward the simulation, magnets hold the root body, and at the end frame
// the character takes the required level. Its rig node holds the hold
// settings of the root body.
class TransitionEventData : public TriggeredEventData, public RigNodeUpdateClient {
public:
    enum WindowType { Const = 0, Linear = 1, SlowInSlowOut = 2 };
    static constexpr int kWindowTypeCount = 3;
    static constexpr int kRequiredLevelCount = 5;
    // The required level whose end keeps the momentum scaled.
    static constexpr int kMomentumLevel = 4;
    // m_lastFrame outside a window's updates.
    static constexpr int kNoFrame = INT_MAX;
    static constexpr float kDefaultHoldStrength = 500.0f;
    static constexpr const char* kXmlElementName = "TransitionEvent";
    static constexpr const char* kScriptClassName = "TransitionEventData";

    TransitionEventData() : TransitionEventData(std::string()) {}
    explicit TransitionEventData(const std::string& name);
    TransitionEventData(const std::string& name, int startFrame, int endFrame, int priority);
    // The stored settings and a copy of the rig node, which reports to the
    // copy; no run-time object.
    TransitionEventData(const TransitionEventData& other);
    // Finishes a running window first.
    ~TransitionEventData() override;

    std::string getClassName() override { return kScriptClassName; }
    // PropertySource
    ExprParser::ValuePtr getPropertyValue(int token) override;
    PropertyIterator getChildIterator(int token) override;
    int getTypeToken(int token) override;
    std::unique_ptr<ObjectNode> clone() override;

    // LoadableFromXMLBase
    std::string getElementName() const override { return kXmlElementName; }
    void loadFromXMLElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;

    // TriggeredEventData
    void createXMLElement(AdvXMLParser::Element& parent) override;
    ExprParser::ValuePtr getStartFrameProperty() override;
    ExprParser::ValuePtr getEndFrameProperty() override;
    int getEventType() const override { return TRANSITION; }
    void setKindValue(int level) override { m_requiredPhysicsLevel = level; }
    // NotFoundException for a name the World lacks; the environment gets
    // no hold.
    void setCharacterByName(const std::string& name) override;
    void update(int frame) override;
    void startSimulation() override {}
    void refresh() override {}
    // Finishes the window, reached or not, and frees the run-time object.
    void stopSimulation() override;
    void incarnate() override;
    // The character's root joint and every joint of its joint maps.
    void chooseDefaultObjects() override;
    void setDefaultPriority() override { m_priority = 0; }

    // RigNodeUpdateClient
    void rigNodeChanged() override {}
    bool isRigEditable() override { return true; }

    // Names outside the table read as "Linear".
    std::string getWindowTypeName();
    void setWindowTypeName(const std::string& name);
    std::string getRequiredPhysicsLevelName();
    // Names outside the table read as "No Simulation".
    void setRequiredPhysicsLevelName(const std::string& name);
    float getMomentumScaleFactor() { return m_momentumScaleFactor; }
    void setMomentumScaleFactor(float factor) { m_momentumScaleFactor = factor; }
    int getWindowType() const { return m_windowType; }
    int getRequiredPhysicsLevel() const { return m_requiredPhysicsLevel; }
    TargetRigNode& getConstraint() { return m_constraint; }
    int getLastFrame() const { return m_lastFrame; }
    // Null outside a run.
    TransitionBlender* getBlender() const { return m_blender.get(); }

private:
    void setDefaultHold();

    int m_lastFrame = kNoFrame;
    int m_windowType = Linear;
    std::unique_ptr<TransitionBlender> m_blender;
    int m_requiredPhysicsLevel = 0;
    float m_momentumScaleFactor = 1.0f;
    TargetRigNode m_constraint;
};

} // namespace QXData
