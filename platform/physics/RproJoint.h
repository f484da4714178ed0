#pragma once

#include "platform/physics/Constraint.h"

namespace platform::physics {

// Relative position, relative orientation: pulls the first body's
// attachment onto the second's, turned by the relative orientation, with a
// limited strength per axis. Attachments are given relative to their
// bodies (to the world for an end without one).
class RproJoint : public Constraint {
public:
    explicit RproJoint(DynamicsWorld& world);

    void setAttachmentPosition(int end, Vec3 position);
    Vec3 attachmentPosition(int end) const { return m_positions[end & 1]; }
    // Unit quaternions; others are refused with a warning.
    void setAttachmentOrientation(int end, Quat orientation);
    Quat attachmentOrientation(int end) const { return m_orientations[end & 1]; }
    // The first attachment's wanted orientation in the second's frame.
    void setRelativeOrientation(Quat orientation);
    Quat relativeOrientation() const { return m_relative; }

    // Largest force per axis of the second attachment frame; the largest
    // float is unlimited, 0 is off.
    void setLinearStrength(Vec3 strength);
    Vec3 linearStrength() const { return m_linearStrength; }
    void setAngularStrength(Vec3 strength);
    Vec3 angularStrength() const { return m_angularStrength; }

    // Where an attachment point is now.
    Vec3 attachmentWorldPosition(int end) const;
    // The world orientation of an attachment.
    Quat attachmentWorldOrientation(int end) const;

private:
    Vec3 m_positions[2];
    Quat m_orientations[2];
    Quat m_relative;
    Vec3 m_linearStrength{kLargestFloat, kLargestFloat, kLargestFloat};
    Vec3 m_angularStrength{kLargestFloat, kLargestFloat, kLargestFloat};
};

} // namespace platform::physics
