#pragma once

#include "base/math/Vector3.h"
#include "physics/sim/RPROJointFrame.h"
#include "physics/sim/Relationship.h"

// Pulls the child body toward a target pose over a kit relative-position,
// relative-orientation joint. The degree records are the target (desired
// positions: shoulder Euler angles 0-2, position 3-5) and the strengths
// (max forces), so effectors drive it degree by degree; scripts set the same
// through a cached target applied in one go, and turn the target about an
// axis. With a parent body the target is held on the parent's side.
class RelationshipRPROMagnet : public Relationship {
public:
    static constexpr std::size_t kNumDofs = 6;

    RelationshipRPROMagnet();
    // The records and settings; the kit joint stays with the source.
    RelationshipRPROMagnet(const RelationshipRPROMagnet& other);
    ~RelationshipRPROMagnet() override;

    // Moves the target to the records' desired positions (not in rotation
    // mode), then hands the records' max forces to the kit as strengths.
    void applyDrive() override;
    void releaseDrive() override {}
    void enable() override;
    void disable() override;
    // Degrees 0-2: the shoulder Euler angles of the world transform's
    // rotation; 3-5: its translation; others 0.0.
    float getActual(unsigned degree) override;
    float getUpperLimit(unsigned degree) override;
    float getLowerLimit(unsigned degree) override;

    // Places the target: its position on the parent side, its turn on the
    // parent side with a parent and on the child side without one.
    void setTransform(const QX::Matrix4& world) override;
    // The target as the kit holds it. With a parent the rotation read is
    // the child side's, which placing never writes: the identity.
    void computeWorldTransform(QX::Matrix4& out) override;
    // The kit joint, targets at the stored joint's pose, the drive. A child
    // body without a runtime body throws QXException naming the joint.
    void createConstraint(QXData::RelationshipData* storedJoint, FrameBufferIterator* position) override;
    bool isEnabled() override;
    void destroyConstraint() override;
    // Cleared records, rotation mode off, targets at the stored joint's
    // pose, the drive.
    void resetFromStored(QXData::RelationshipData* storedJoint, FrameBufferIterator* position) override;
    void holdPose() override {}

    // The script operations.
    void setRotationAxisX(float value) { m_rotationAxis[0] = value; }
    void setRotationAxisY(float value) { m_rotationAxis[1] = value; }
    void setRotationAxisZ(float value) { m_rotationAxis[2] = value; }
    // Turn the target by the angle about the rotation axis, taken in world
    // axes or in the target's own; the axis is normalised in place. The
    // records keep their angles, so outside rotation mode the next drive
    // turns the target back.
    void rotateAroundAxis(float angle);
    void rotateAroundLocalAxis(float angle);
    void setRotationMode(bool on) { m_rotationMode = on; }
    // Max force of the translational / rotational degrees.
    void setPositionStrength(float strength);
    void setOrientationStrength(float strength);
    void setCachedDesiredPositionX(float value) { m_cachedPosition[0] = value; }
    void setCachedDesiredPositionY(float value) { m_cachedPosition[1] = value; }
    void setCachedDesiredPositionZ(float value) { m_cachedPosition[2] = value; }
    void setCachedDesiredOrientationAlpha(float value) { m_cachedOrientation[0] = value; }
    void setCachedDesiredOrientationBeta(float value) { m_cachedOrientation[1] = value; }
    void setCachedDesiredOrientationGamma(float value) { m_cachedOrientation[2] = value; }
    // All six cached values to the records, then the drive; the argument is
    // not read.
    void applyCachedSettings(bool);
    void setEnabled(bool on);
    float getCurrentAlpha();
    float getCurrentBeta();
    float getCurrentGamma();

    bool hasParent() const { return m_frame.parentPresent; }
    bool isInRotationMode() const { return m_rotationMode; }
    const QX::Vector3& getRotationAxis() const { return m_rotationAxis; }
    const QX::Vector3& getCachedDesiredPosition() const { return m_cachedPosition; }
    const QX::Vector3& getCachedDesiredOrientation() const { return m_cachedOrientation; }
    const RPROJointFrame& getFrame() const { return m_frame; }

    // Publishes the script names, looked up on after the class in
    // "Relationship"; part of the simulation layer's registration.
    static void registerBindings();

private:
    // Turns the target by the angle about the axis in world axes, keeping
    // the records' position.
    void turnTarget(QX::Vector3 axis, float angle);

    RPROJointFrame m_frame;
    QX::Vector3 m_rotationAxis{0.0f, 0.0f, 0.0f};
    QX::Vector3 m_cachedPosition{0.0f, 0.0f, 0.0f};
    QX::Vector3 m_cachedOrientation{0.0f, 0.0f, 0.0f};
    bool m_rotationMode = false;
};
