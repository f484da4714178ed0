#pragma once

#include "platform/physics/BodyOp.h"
#include "platform/physics/ColliderOp.h"
#include "platform/physics/ConstraintFeedback.h"
#include "platform/physics/ConstraintOp.h"
#include "platform/physics/ContactOp.h"
#include "platform/physics/HingeMotion.h"
#include "platform/physics/HingeOp.h"
#include "platform/physics/RproOp.h"
#include "platform/physics/SpaceOp.h"
#include "platform/physics/TwistSwingOp.h"
#include "platform/physics/WorldOp.h"

#include <memory>
#include <optional>

namespace platform::physics {

class Collider;
class CollisionSpace;
class ContactTable;
class DynamicsWorld;
class HingeJoint;
class RigidBody;
class RproJoint;
class TwistSwingJoint;

// Realises the façade's operations. The façade keeps every value it is
// given and answers reads itself; it hands each operation, with its
// values, to one function per family of objects. The backend turns them
// into dynamics, and after a step writes the new body states back through
// the façade's refresh entry points.
class Backend {
public:
    virtual ~Backend() = default;

    virtual void applyWorld(DynamicsWorld& world, const WorldOp& op) = 0;
    virtual void applyBody(RigidBody& body, const BodyOp& op) = 0;
    virtual void applySpace(CollisionSpace& space, const SpaceOp& op) = 0;
    virtual void applyCollider(Collider& model, const ColliderOp& op) = 0;
    virtual void applyContacts(ContactTable& table, const ContactOp& op) = 0;
    // What every constraint kind shares.
    virtual void applyConstraint(Constraint& constraint, const ConstraintOp& op) = 0;
    virtual void applyHinge(HingeJoint& hinge, const HingeOp& op) = 0;
    virtual void applyRpro(RproJoint& rpro, const RproOp& op) = 0;
    virtual void applyTwistSwing(TwistSwingJoint& joint, const TwistSwingOp& op) = 0;

    // The hinge's measured angle and rate; none when the backend measures
    // nothing, and the façade answers from what it keeps.
    virtual std::optional<HingeMotion> measureHinge(const HingeJoint& hinge) = 0;
    // What the constraint applied to its first body in the world's last
    // step, read when asked rather than copied after every step; none when
    // the backend measures nothing.
    virtual std::optional<ConstraintFeedback> measureFeedback(const Constraint& constraint) = 0;
};

// The backend that worlds made from now on use. Null restores the default
// (the Open Dynamics Engine). Tests install the recording backend here.
void installBackend(std::shared_ptr<Backend> backend);
std::shared_ptr<Backend> installedBackend();

} // namespace platform::physics
