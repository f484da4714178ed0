#pragma once

#include "base/math/Vector3.h"
#include "events/TriggeredEventData.h"
#include "events/transitions/MetaBodyConstraintRuntime.h"

#include <memory>
#include <string>

namespace QXData {

// The timeline event that pins body parts with magnet joints from its start
// frame to its end frame. The lock type says which degrees are held and
// whether the target follows another body part (the last one selected).
class MetaBodyConstraintData : public TriggeredEventData {
public:
    enum LockType { LockPosition = 0, LockOrientation = 1, Lock = 2, LockWithParent = 3, JoinBodies = 4 };
    static constexpr int kLockTypeCount = 5;
    static constexpr float kDefaultStrength = 100000.0f;
    static constexpr int kDefaultPriority = 3;
    // Scenes saved before this release name the lock type in "name".
    static constexpr int kLockTypeAttributeReleaseVersion = 5;
    // The draw mode that marks the parent body part of lock types 3 and 4.
    static constexpr int kParentDrawMode = 7;
    static constexpr const char* kXmlElementName = "TertiaryBehaviour";
    static constexpr const char* kScriptClassName = "MetaBodyConstraintData";

    // The lock type's name; empty outside the table.
    static const char* lockTypeName(int lockType);

    MetaBodyConstraintData() : MetaBodyConstraintData(std::string()) {}
    // Lock type 2 ("Lock").
    explicit MetaBodyConstraintData(const std::string& name);
    // The lock type is taken as it is.
    MetaBodyConstraintData(const std::string& name, int lockType, int startFrame, int endFrame, int priority);
    // The stored settings; no run-time object.
    MetaBodyConstraintData(const MetaBodyConstraintData& other);
    // Frees the run-time object with its magnets.
    ~MetaBodyConstraintData() override;

    // SymbolSource: another constraint's settings, frames, character and
    // objects become this event's; the name and place in the scene stay.
    void copyFrom(SymbolSource* other) override;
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
    int getEventType() const override { return META_BODY_CONSTRAINT; }
    bool usesObjectSelection() override { return true; }
    // On inside [start, end), off outside; a disabled event is left alone.
    void update(int frame) override;
    void startSimulation() override {}
    void refresh() override {}
    void stopSimulation() override;
    void incarnate() override;
    // The default body part of the event's character, or of the World's
    // first character.
    void chooseDefaultObjects() override;
    void setDefaultPriority() override { m_priority = kDefaultPriority; }

    // HasDependentSelection: body parts.
    void getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                              int& secondaryDrawMode) override;
    // The selected body parts become the objects; for lock types 3 and 4
    // the last one is marked as the parent.
    void setDependentSelection(SelectionEventSource* selection) override;

    int getLockType() const { return m_lockType; }
    // Values above 4 are ignored.
    void setLockType(int lockType);
    std::string getLockTypeString();
    // Unknown names give "Lock".
    void setLockTypeString(const std::string& name);
    bool mustKeepOffset() { return m_mustKeepOffset; }
    void setMustKeepOffset(bool keep) { m_mustKeepOffset = keep; }
    const QX::Vector3& getPositionStrength() const { return m_positionStrength; }
    const QX::Vector3& getAngularStrength() const { return m_angularStrength; }

    // What behaviour code calls during a run: while a run-time object exists
    // only its live values change, otherwise the stored strengths.
    QX::Vector3 getPositionStrengthFromFSM();
    QX::Vector3 getAngularStrengthFromFSM();
    void setPositionStrengthFromFSM(QX::Vector3 strength);
    void setAngularStrengthFromFSM(QX::Vector3 strength);
    void fireEnable();
    void fireDisable();
    void addMetaBodyFromFSM(const std::string& name) { addObjectName(name); }
    void clearMetaBodiesFromFSM() { m_objectNames.clear(); }
    void incarnateFromFSM() { incarnate(); }

    // Null outside a run.
    MetaBodyConstraintRuntime* getRuntime() const { return m_constraint.get(); }

    // The script names of "MetaBodyConstraintData" and its "lockType"
    // property; part of the events' registration.
    static void registerBindings();

private:
    std::unique_ptr<MetaBodyConstraintRuntime> m_constraint;
    int m_lockType = Lock;
    QX::Vector3 m_positionStrength{kDefaultStrength, kDefaultStrength, kDefaultStrength};
    QX::Vector3 m_angularStrength{kDefaultStrength, kDefaultStrength, kDefaultStrength};
    bool m_mustKeepOffset = true;
};

} // namespace QXData
