#include "physics/sim/RPROJointFrame.h"

#include "physics/sim/KitTransform.h"
#include "physics/sim/Relationship.h"
#include "platform/physics/RproJoint.h"

namespace {

constexpr int kFirstBody = Relationship::kFirstBody;
constexpr int kSecondBody = Relationship::kSecondBody;

QX::Vector3 translationOf(const QX::Matrix4& m)
{
    return QX::Vector3(m(3, 0), m(3, 1), m(3, 2));
}

} // namespace

void RPROJointFrame::bind(platform::physics::RigidBody* child, platform::physics::RigidBody* parent,
                          const QX::Matrix4& world)
{
    joint->setBodies(child, parent);
    storedWorldFrame = world;
    applyFrame(world);
}

void RPROJointFrame::applyFrame(const QX::Matrix4& world)
{
    parentRelativeFrame = world;
    parentRelativeFrame.multiplyInverse(*parentTransform);
    QX::Matrix4 childRelative = world;
    childRelative.multiplyInverse(*childTransform);
    joint->setAttachmentPosition(kSecondBody, toKitVector(translationOf(parentRelativeFrame)));
    if (parentPresent) {
        joint->setAttachmentPosition(kFirstBody, toKitVector(translationOf(childRelative)));
        joint->setAttachmentOrientation(kSecondBody, toKitRotation(parentRelativeFrame));
    } else {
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
