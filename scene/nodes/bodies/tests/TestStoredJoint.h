/*
 * Provides a joint that body-part tests can link into a tree and attach bodies to without the rest
 * of a character. Tree links, bodies and the character are plain pointers that this class never
 * deletes, so the test keeps those objects alive. Calls outside that range end in unused(), which
 * throws, so a test that strays there stops at once. Joints in one tree must all be of this type,
 * because linking casts the child to it.
 */
#pragma once

#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/StoredJoint.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace nodetest {

// A stored joint for the scene's own tests: a joint tree with its character
// and its two body parts. What the body-part tests never ask for throws.
class TestStoredJoint : public QXData::StoredJoint {
public:
    explicit TestStoredJoint(const std::string& name) { setName(name); }

    QXData::CharacterData* getCharacter() const override { return m_character; }
    void setCharacter(QXData::CharacterData* character) override { m_character = character; }

    StoredJoint* getParentJoint() const override { return m_parentJoint; }
    int getNumChildJoints() const override { return static_cast<int>(m_childJoints.size()); }
    // A negative or too large index throws std::out_of_range; a negative one turns into a huge
    // unsigned value first.
    StoredJoint* getChildJoint(int index) const override { return m_childJoints.at(index); }
    void addChildJoint(StoredJoint* child) override
    {
        // Appends without looking for duplicates; the child must not be null.
        m_childJoints.push_back(child);
        static_cast<TestStoredJoint*>(child)->m_parentJoint = this;
        // Hands down the character held at this moment, and to this child only. Setting the
        // parent's character later, or adding a child that already has children, does not pass it
        // further, so set the character first and build from the top down.
        child->setCharacter(m_character);
    }
    void removeChildJoint(StoredJoint* child) override
    {
        // Takes out each occurrence of the child and keeps the order of the rest; a joint that is
        // not in the list changes nothing.
        m_childJoints.erase(std::remove(m_childJoints.begin(), m_childJoints.end(), child), m_childJoints.end());
    }
    void collectSubtree(std::vector<StoredJoint*>& joints) override
    {
        for (StoredJoint* child : m_childJoints) {
            // Each child comes before its own descendants, and this joint is not included: a root
            // with children a and c, where a has child b, gives a, b, c. The results are appended,
            // so what the caller's vector already holds stays.
            joints.push_back(child);
            child->collectSubtree(joints);
        }
    }
    StoredJoint* copySubtreeInto(QXData::CharacterData&, StoredJoint*) override
    {
        unused();
        // Never reached, because unused() always throws.
        return nullptr;
    }
    StoredJoint* copySubtreeInto(QXData::CharacterData&, StoredJoint*, const BodyNameMap&) override
    {
        unused();
        return nullptr;
    }
    std::unique_ptr<StoredJoint> createChildFromElement(AdvXMLParser::Element&) override
    {
        unused();
        return nullptr;
    }

    QXData::MetaBodyData* getMetaBody0() const override { return m_body0; }
    QXData::MetaBodyData* getMetaBody1() const override { return m_body1; }
    void setMetaBody0(QXData::MetaBodyData* body) override
    {
        m_body0 = body;
        // The name is copied now, so renaming the body later does not show here until the body is
        // set again. Null clears it.
        m_bodyName0 = body ? body->getName() : std::string();
    }
    // The body part also takes this joint as its owner.
    void setMetaBody1(QXData::MetaBodyData* body) override
    {
        m_body1 = body;
        m_bodyName1 = body ? body->getName() : std::string();
        // Null only clears the pointer and the name. Otherwise the joint already holds the body
        // and its name when setOwnerJoint is called.
        if (body)
            body->setOwnerJoint(this);
    }
    const std::string& getMetaBodyName0() const override { return m_bodyName0; }
    const std::string& getMetaBodyName1() const override { return m_bodyName1; }

    const std::vector<DofRecord>& getDofRecords() const override { return m_dofs; }
    void setDofRecords(const std::vector<DofRecord>& records) override { m_dofs = records; }
    // This and the physics level give fixed answers where most calls without support throw, so
    // code that only asks can carry on.
    bool getIsVirtualMuscle() const override { return false; }
    int getPhysicsLevel() const override { return 0; }
    void setPhysicsLevel(int, FrameBufferIterator*) override { unused(); }
    void resetSubtree() override { unused(); }
    void scaleSubtree(const QX::Vector4&) override { unused(); }
    void incarnate(Character*, FrameBufferIterator*) override { unused(); }
    void disincarnate(FrameBufferIterator*) override { unused(); }
    void updateAfterEdit() override { unused(); }
    void updateVirtualMuscle() override { unused(); }
    void rebaseOnCurrentPose() override { unused(); }

private:
    // Marked noreturn because it leaves only by the exception, which googletest reports as a
    // failure if nothing else catches it.
    [[noreturn]] static void unused() { throw std::logic_error("not used by the body-part tests"); }

    QXData::CharacterData* m_character = nullptr;
    StoredJoint* m_parentJoint = nullptr;
    std::vector<StoredJoint*> m_childJoints;
    QXData::MetaBodyData* m_body0 = nullptr;
    QXData::MetaBodyData* m_body1 = nullptr;
    std::string m_bodyName0;
    std::string m_bodyName1;
    std::vector<DofRecord> m_dofs;
};

} // namespace nodetest
