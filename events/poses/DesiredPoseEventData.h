#pragma once

#include "events/TriggeredEventData.h"
#include "events/poses/PoseBlender.h"
#include "events/poses/PoseToolOptions.h"
#include "scene/model/characters/PoseData.h"

#include <memory>
#include <string>
#include <vector>

class FrameBufferIterator;

namespace QXData {

class RelationshipData;

// The timeline event that drives a character toward a stored pose: from its
// start frame to its end frame the effectors of the selected joints get the
// pose's values every physics tick, blended in from the pose the character
// has at the start over the entry blend period and with their calibration
// scaled by the strength; on its last frame the effectors go back to their
// "Default" calibration. Its objects are the full names of the joints.
class DesiredPoseEventData : public TriggeredEventData {
public:
    static constexpr const char* kClassName = "DesiredPoseEventData";
    static constexpr const char* kElementName = "DesiredPoseEvent";
    static constexpr const char* kPoseElementName = "Pose";
    static constexpr int kDefaultPriority = 2;
    static constexpr const char* kDefaultStrength = "1";
    // The import type under which the project lists stored poses.
    static constexpr const char* kPoseImportType = "DesiredPose";
    // The level of detail the selection tools use for the event's joints.
    static constexpr int kSelectionGranularity = 6;
    static constexpr const char* kOtherCharacterWarning =
        "Warning: DesiredPoseEvent ignored additional Joint selection of separate character of joint ";

    // The loader's constructor: empty strength text.
    explicit DesiredPoseEventData(const std::string& name);
    // The same with an empty name, for the class factories.
    DesiredPoseEventData() : DesiredPoseEventData(std::string()) {}
    DesiredPoseEventData(const std::string& name, int startFrame, int endFrame, int priority);
    // Strength, pose and blend period; the tool options start at their
    // defaults, the copy is not overlapped and has no blender.
    DesiredPoseEventData(const DesiredPoseEventData& other);
    ~DesiredPoseEventData() override;

    // The script names, the properties, the tool options' properties, the
    // kind's maker, the scene reader's creator for the element and the
    // SymbolSource factory's entry; part of the events' registration.
    static void registerKind();

    // ObjectNode / PropertySource
    std::unique_ptr<ObjectNode> clone() override;
    int getTypeToken(int token) override;
    // "PoseToolOptions" iterates over the tool options.
    PropertyIterator getChildIterator(int token) override;
    std::string getClassName() override { return kClassName; }
    std::string getElementName() const override { return kElementName; }

    void loadFromXMLElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    void createXMLElement(AdvXMLParser::Element& parent) override;

    // TriggeredEventData
    ExprParser::ValuePtr getStartFrameProperty() override;
    ExprParser::ValuePtr getEndFrameProperty() override;
    int getEventType() const override { return TriggeredEventInterface::DESIRED_POSE; }
    // These three re-mark the overlaps of the character's events in the
    // current scene (none without one).
    void setEnabled(bool enabled) override;
    void setStartFrameNumber(int frame) override;
    void setFrameRange(int startFrame, int endFrame) override;
    void setStartFrameOnly(int frame) override;
    void setEndFrameOnly(int frame) override;
    // The character's pose at the current frame-buffer position; nothing
    // without a character.
    void captureFromCharacter() override;
    void setKindFlag(bool overlapped) override { m_overlapped = overlapped; }
    // The World's character of that name; NotFoundException, keeping the
    // character, for a name it lacks.
    void setCharacterByName(const std::string& name) override;
    void update(int frame) override;
    void startSimulation() override {}
    void refresh() override {}
    void stopSimulation() override;
    // A new blender for the object names that resolve to joints.
    void incarnate() override;
    // Every joint of the character; nothing without one.
    void chooseDefaultObjects() override;
    // The joints, and the captured pose's entries of the event's character,
    // follow the renamed part.
    void partRenamed(CharacterData& character, const NodeRename& rename) override;
    void setDefaultPriority() override { m_priority = kDefaultPriority; }

    // HasDependentSelection: joints of the event's own character.
    void getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                              int& secondaryDrawMode) override;
    // The selected joints' full names become the object names.
    void setDependentSelection(SelectionEventSource* selection) override;

    // Properties.
    const std::string& getStrength() const { return m_strength; }
    // An empty text is ignored. A number must be finite and not below 0 (a
    // drive scales the calibration by it); any other text must be an
    // expression whose names resolve now, as they must when a simulation
    // builds the drive. Else a QXException names the text and why, and the
    // strength stays.
    void setStrength(const std::string& strength);
    // The row that shows the strength, as its refusals name it.
    static constexpr const char* kStrengthLabel = "Strength";
    float getEntryBlendPeriod() const { return m_entryBlendPeriod; }
    void setEntryBlendPeriod(float seconds) { m_entryBlendPeriod = seconds; }
    std::string getCharacterName() const;

    // Script setters: stored as they come, without a modified mark.
    void setStrengthFromFSM(const std::string& strength) { m_strength = strength; }
    void setEntryBlendPeriodFromFSM(float seconds) { m_entryBlendPeriod = seconds; }
    void setRootFromFSM(const std::string&) {}
    // The character, then every joint below the nodes that the selection
    // of that character gives becomes an object, in walk order.
    void setCharacterNameFromFSM(const std::string& name);
    // The joint and its subtree join the objects, kept sorted and without
    // repeats; a name that is no joint does nothing, a joint of another
    // character only prints a warning.
    void addJointWithChildren(const std::string& name);
    void loadPoseDataFromFile(const std::string& path);
    // The current project's "DesiredPose" import of that name.
    void loadPoseImport(const std::string& name);
    // The blender's operations; nothing without a blender.
    void capturePoseForBlend();
    void fire();
    void fireWithStrength(float strength);
    void endEvent();

    // Outside the World's loop (motion transfer, rig event).
    void setCharacterAndCapture(CharacterData* character, bool capture);
    // Nothing without a character.
    void capturePoseAt(FrameBufferIterator* position);
    // The blender part of incarnate for the caller's joints.
    void buildBlender(const std::vector<RelationshipData*>& joints);

    PoseData& getPose() { return m_pose; }
    PoseToolOptions& getPoseToolOptions() { return m_poseToolOptions; }
    bool isOverlapped() const { return m_overlapped; }
    // Null outside a run.
    PoseBlender* getBlender() const { return m_blender.get(); }

private:
    void remarkOverlaps();

    std::string m_strength;
    PoseData m_pose;
    float m_entryBlendPeriod = 0.0f;
    PoseToolOptions m_poseToolOptions;
    bool m_overlapped = false;
    std::unique_ptr<PoseBlender> m_blender;
};

} // namespace QXData
