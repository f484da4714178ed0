#pragma once

#include "platform/physics/Backend.h"
#include "platform/physics/ContactTable.h"
#include "platform/physics/tests/recording/RecordedCall.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::physics {

// A backend for tests: does no dynamics, logs every operation in call order
// and leaves every read to the values the façade was last handed.
class RecordingBackend : public Backend {
public:
    void applyWorld(DynamicsWorld& world, const WorldOp& op) override;
    void applyBody(RigidBody& body, const BodyOp& op) override;
    void applySpace(CollisionSpace& space, const SpaceOp& op) override;
    void applyCollider(Collider& model, const ColliderOp& op) override;
    void applyContacts(ContactTable& table, const ContactOp& op) override;
    void applyConstraint(Constraint& constraint, const ConstraintOp& op) override;
    void applyHinge(HingeJoint& hinge, const HingeOp& op) override;
    void applyRpro(RproJoint& rpro, const RproOp& op) override;
    void applyTwistSwing(TwistSwingJoint& joint, const TwistSwingOp& op) override;
    std::optional<HingeMotion> measureHinge(const HingeJoint& hinge) override;
    std::optional<ConstraintFeedback> measureFeedback(const Constraint& constraint) override;

    const std::vector<RecordedCall>& calls() const { return m_calls; }
    // The names of the logged operations, in order.
    std::vector<std::string> opNames() const;
    // The logged calls of one target.
    std::vector<RecordedCall> callsOf(const KitObject& target) const;
    void clear() { m_calls.clear(); }

    // The pairs that the next contact pass reports as touching.
    void setNextContacts(std::vector<ContactRecord> records) { m_nextContacts = std::move(records); }
    // What every constraint measures as its last step's force and torque.
    void setFeedback(const ConstraintFeedback& feedback) { m_feedback = feedback; }

private:
    std::vector<RecordedCall> m_calls;
    std::vector<ContactRecord> m_nextContacts;
    std::optional<ConstraintFeedback> m_feedback;
};

} // namespace platform::physics
