/*
 * Supplies a runtime joint that logs the calls it receives and a stored joint that names it as its
 * runtime kind, so that tests can check which calls reach the runtime side and in what order.
 * registerRecordingKinds() has to run before either is created by name. The log is one list for
 * the whole program and nothing here empties it, so a test that compares it must clear it first.
 */
#pragma once

#include "base/core/containers/ClassFactory.h"
#include "base/core/containers/TypeName.h"
#include "base/core/xml/Element.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "physics/joints/RelationshipData.h"
#include "physics/sim/Relationship.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace jointtest {

// What the recording runtime joints did, in order: "<stored joint> <call>".
inline std::vector<std::string>& runtimeLog()
{
    // A static inside an inline function is a single object across all source files that include
    // this header, so they share one log.
    static std::vector<std::string> log;
    return log;
}

// A runtime joint that records its calls and reports a world transform the
// test sets.
class RecordingRelationship : public Relationship {
public:
    static constexpr const char* kKindName = "Recording";

    void createConstraint(QXData::RelationshipData* storedJoint, FrameBufferIterator*) override
    {
        // The name is taken only here. For a joint "elbow" the entry is "elbow createConstraint";
        // a call made before this one is logged with nothing in front of the space.
        m_name = storedJoint->getName();
        record("createConstraint");
    }
    // Creating the constraint does not enable it; only enable() turns this on. Queries such as
    // this one leave no entry in the log.
    bool isEnabled() override { return m_enabled; }
    void destroyConstraint() override
    {
        m_enabled = false;
        record("destroyConstraint");
    }
    void resetFromStored(QXData::RelationshipData*, FrameBufferIterator*) override { record("resetFromStored"); }
    void holdPose() override { record("holdPose"); }
    void releaseDrive() override { record("releaseDrive"); }
    void applyDrive() override { record("applyDrive"); }
    float getActual(unsigned) override { return 0.0f; }
    void enable() override
    {
        m_enabled = true;
        record("enable");
    }
    void disable() override
    {
        m_enabled = false;
        record("disable");
    }
    void bindToCharacter(const std::string& jointName, Character*) override { record("bindToCharacter " + jointName); }
    void applyLimits(QXData::RelationshipData*) override { record("applyLimits"); }
    void setTransform(const QX::Matrix4& world) override
    {
        // Kept apart from world, so a transform set from outside does not change what
        // computeWorldTransform() reports.
        lastTransform = world;
        record("setTransform");
    }
    void computeWorldTransform(QX::Matrix4& out) override { out = world; }
    bool checkLimits() override { return withinLimits; }

    QX::Matrix4 world;
    bool withinLimits = true;
    QX::Matrix4 lastTransform;

private:
    void record(const std::string& call) { runtimeLog().push_back(m_name + " " + call); }

    std::string m_name;
    bool m_enabled = false;
};

// A stored joint whose runtime kind is the recording one; the root flag
// makes it answer the root query.
class TestJoint : public QXData::RelationshipData {
public:
    static constexpr const char* kTagName = "TestJoint";

    // Called from this constructor because virtual calls made while the base is being constructed
    // would not reach the overrides of TestJoint, such as getNumDofs().
    TestJoint() { rebuildDofList(); }
    TestJoint(const TestJoint& other) = default;

    std::string getRuntimeKindName() const override { return RecordingRelationship::kKindName; }
    int getNumDofs() const override { return 3; }
    void createDefaultEffector() override {}
    bool isRootJoint() const override { return root; }
    std::unique_ptr<ObjectNode> clone() override
    {
        // Starts from a default joint and lets the base fill in what a clone keeps; the copy
        // constructor would take every member, root included.
        auto copy = std::make_unique<TestJoint>();
        copyCloneStateInto(*copy);
        return copy;
    }
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override
    {
        // The base writes into the element it is given, so the tag is added first. It is the name
        // registered with the factory below, which lets a saved joint be created again from its
        // tag.
        return RelationshipData::saveToXMLElement(element.addElement(kTagName));
    }

    bool root = false;
};

// The recording kinds in the runtime and stored joint factories, and the
// runtime kind's script name "isOn", once per test program.
inline void registerRecordingKinds()
{
    static std::once_flag once;
    // Guards against a second registration when several fixtures call this function.
    std::call_once(once, [] {
        ClassFactory<Relationship>::getInstance().registerClass<RecordingRelationship>(RecordingRelationship::kKindName);
        ClassFactory<QXData::RelationshipData>::getInstance().registerClass<TestJoint>(TestJoint::kTagName);
        using IsOn = ExprParser::ReadMethodType<RecordingRelationship, bool, &RecordingRelationship::isEnabled>;
        addBinding(ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<RecordingRelationship>()),
                   "isOn", IsOn::instance());
    });
}

} // namespace jointtest
