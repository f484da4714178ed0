#pragma once

#include "events/physics/SeverEvent.h"
#include "events/physics/SingleFrameObjectEventData.h"

#include <memory>
#include <string>

namespace QXData {

// Changes the joints of a character once, at its start frame: cuts them,
// joins them again or switches the effectors that drive them, as the
// strategy named by the event says. The objects name body parts; each
// stands for its own joint.
class SeverEventData : public SingleFrameObjectEventData {
public:
    static constexpr const char* kElementName = "SeverEvent";
    static constexpr const char* kScriptClass = "SeverEventData";
    // The strategy a new timeline event gets.
    static constexpr const char* kDefaultStrategy = "Sever";
    // Scenes up to this release keep the strategy in the "name" attribute.
    static constexpr int kStrategyInNameReleaseVersion = 4;

    explicit SeverEventData(const std::string& name);
    SeverEventData(const std::string& name, const std::string& strategy, int startFrame, int priority);
    SeverEventData(const SeverEventData& other);
    ~SeverEventData() override;

    const std::string& getSeverEventType() const { return m_severEventType; }
    void setSeverEventType(const std::string& name) { m_severEventType = name; }
    SeverEvent* getStrategy() const { return m_strategy.get(); }

    // ObjectNode
    std::unique_ptr<ObjectNode> clone() override;
    std::string getElementName() const override { return kElementName; }
    // The property editor finds the event's definition under its element.
    int getTypeToken(int token) override;
    void loadFromXMLElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;

    // TriggeredEventData
    int getEventType() const override { return SEVER; }
    void update(int frame) override;
    void stopSimulation() override;
    // Makes the named strategy (UnregisteredTypeException for a name the
    // factory lacks, keeping the strategy there was) and gives it the joint
    // of each body part the objects name.
    void incarnate() override;
    void chooseDefaultObjects() override;

    // HasDependentSelection: the selected body parts become the objects.
    void setDependentSelection(SelectionEventSource* selection) override;

    // The strategies, the script class with "severType" and the kind's
    // makers; once per process.
    static void registerKind();

private:
    std::string m_severEventType;
    std::unique_ptr<SeverEvent> m_strategy;
};

} // namespace QXData
