/*
 * Keeps an RPRO kit joint anchored on its two bodies and reads its frame back in world space. The
 * joint is made by open, which must come before bind, applyFrame, reapply, worldTransform and
 * applyStrengths, as these use it unchecked. Each placement derives the anchors from a world frame
 * and the bodies' transforms at that moment, so reapply after the bodies have moved gives new
 * anchors for the same stored frame. Switching and closing tolerate a missing joint.
 */
#include "physics/sim/RPROJointFrame.h"

#include "base/math/Matrix3.h"
#include "physics/sim/KitTransform.h"
#include "physics/sim/PhysicsBody.h"
#include "physics/sim/Relationship.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/RproJoint.h"

#include <algorithm>

namespace {

constexpr int kFirstBody = Relationship::kFirstBody;
constexpr int kSecondBody = Relationship::kSecondBody;
constexpr unsigned kFirstRotation = Relationship::kFirstRotation;
constexpr unsigned kFirstTranslation = Relationship::kFirstTranslation;

QX::Vector3 translationOf(const QX::Matrix4& m)
{
    return QX::Vector3(m(3, 0), m(3, 1), m(3, 2));
}

// A strength the kit takes: a double beyond the float range is no more
// than unlimited, and converting it as it is would be undefined.
float kitStrength(double maxForce)
{
    return static_cast<float>(std::min(maxForce, static_cast<double>(platform::physics::kLargestFloat)));
}

// Reads three records from first on without a bounds check, so applyStrengths needs at least six
// records.
platform::physics::Vec3 strengthsFrom(const std::vector<DofRecord>& records, unsigned first)
{
    return {kitStrength(records[first].maxForce), kitStrength(records[first + 1].maxForce),
            kitStrength(records[first + 2].maxForce)};
}

} // namespace

void RPROJointFrame::open(platform::physics::DynamicsWorld& world, PhysicsBody& child, PhysicsBody* parent)
{
    joint = world.createRpro();
    // Only the addresses are kept: applyFrame sees later movement through them, and the bodies
    // must outlive this use.
    childTransform = &child.getTransform();
    parentPresent = parent != nullptr;
    // With the identity as parent, the parent-relative frame is simply the world frame, so
    // applyFrame needs no special case for it.
    parentTransform = parent ? &parent->getTransform() : &QX::Matrix4::identity();
    joint->setBodies(child.getKitBody(), parent ? parent->getKitBody() : nullptr);
}

void RPROJointFrame::bind(const QX::Matrix4& world)
{
    storedWorldFrame = world;
    applyFrame(world);
}

void RPROJointFrame::applyFrame(const QX::Matrix4& world)
{
    parentRelativeFrame = world;
    // For unrotated bodies, a joint at x = 5 and a parent at x = 3 give a relative x of 2.
    parentRelativeFrame.multiplyInverse(*parentTransform);
    QX::Matrix4 childRelative = world;
    childRelative.multiplyInverse(*childTransform);
    joint->setAttachmentPosition(kSecondBody, toKitVector(translationOf(parentRelativeFrame)));
    if (parentPresent) {
        joint->setAttachmentPosition(kFirstBody, toKitVector(translationOf(childRelative)));
        joint->setAttachmentOrientation(kSecondBody, toKitRotation(parentRelativeFrame));
    } else {
        // Without a parent the orientation goes to the first body, inverted; transposing inverts
        // it because the rotation is made proper first. worldTransform undoes this inversion when
        // it reads the frame back.
        QX::Matrix4 transposed;
        transposed.setRotation(toProperRotation(parentRelativeFrame).getRotation());
        transposed.transpose();
        joint->setAttachmentOrientation(kFirstBody, toKitRotation(transposed));
    }
}

void RPROJointFrame::reapply()
{
    applyFrame(storedWorldFrame);
}

QX::Matrix4 RPROJointFrame::worldTransform() const
{
    QX::Matrix4 world = fromKitRotation(joint->attachmentOrientation(kFirstBody));
    world.orthonormalizeIfNeeded(Relationship::kOrthonormalTolerance);
    QX::Matrix3 rotation = world.getRotation();
    // A transpose equals the inverse only for an orthonormal rotation; beyond the tolerance the
    // full inverse is taken.
    if (QX::isOrthonormalRotation(rotation, kTransposeTolerance))
        rotation.transpose();
    else
        rotation.invert();
    world.setRotation(rotation);
    const platform::physics::Vec3 anchor = joint->attachmentWorldPosition(kSecondBody);
    world(3, 0) = anchor.x;
    world(3, 1) = anchor.y;
    world(3, 2) = anchor.z;
    return world;
}

void RPROJointFrame::applyStrengths(const std::vector<DofRecord>& records)
{
    joint->setLinearStrength(strengthsFrom(records, kFirstTranslation));
    joint->setAngularStrength(strengthsFrom(records, kFirstRotation));
}

void RPROJointFrame::enable()
{
    if (joint)
        joint->enable();
}

void RPROJointFrame::disable()
{
    if (joint && joint->isEnabled())
        joint->disable();
}

bool RPROJointFrame::isEnabled() const
{
    return joint && joint->isEnabled();
}

void RPROJointFrame::close()
{
    if (!joint)
        return;
    // The joint is switched off before it is destroyed, and the cleared pointer makes a second
    // close do nothing.
    disable();
    joint->world().destroyConstraint(joint);
    joint = nullptr;
}

// Degrees from 3 up are translations: degree 4 gives 1.0 and, through lowerLimit, -1.0, while
// degree 2 gives 3.14.
float RPROJointFrame::upperLimit(unsigned degree)
{
    return degree >= kFirstTranslation ? kLinearLimit : kAngularLimit;
}

float RPROJointFrame::lowerLimit(unsigned degree)
{
    return -upperLimit(degree);
}
