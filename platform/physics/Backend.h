#pragma once

#include <initializer_list>
#include <memory>

namespace platform::physics {

// Every object of the physics layer. The backend that realises it may keep
// one handle of its own in it.
class KitObject {
public:
    KitObject() = default;
    KitObject(const KitObject&) = delete;
    KitObject& operator=(const KitObject&) = delete;
    virtual ~KitObject() = default;

    void* kitHandle() const { return m_kitHandle; }
    void setKitHandle(void* handle) { m_kitHandle = handle; }

private:
    void* m_kitHandle = nullptr;
};

// The operations the façade hands to its backend, after it has kept the
// values given. The arguments are those values, in the order of the call.
enum class Op : int {
    WorldCreate, // maxBodies, maxConstraints, unitLength, unitMass, memory table
    WorldOption, // value
    WorldGravity, // x, y, z
    WorldStep, // time step
    WorldClearAccumulators,
    WorldDestroy,

    BodyCreate,
    BodyDestroy,
    BodyEnable,
    BodyDisable,
    BodySortKey, // key
    BodyTransform, // 16 floats, row by row
    BodyPosition, // x, y, z
    BodyRotation, // 9 floats, the axes row by row
    BodyLinearVelocity,
    BodyAngularVelocity,
    BodyLinearDamping, // coefficient per second
    BodyAngularDamping,
    BodyMass, // mass
    BodyInertia, // diagonal
    BodyInertiaOptions, // non-spherical, gyroscopic
    BodyImmovable,
    BodyAddForce,
    BodyAddTorque,
    BodyAddImpulse,
    BodyAddForceAtPoint, // force, point
    BodyAddImpulseAtPoint, // impulse, point
    BodyClearAccumulators,

    SpaceCreate, // maxModels, maxPairs, unitLength, memory table
    SpaceRegisterShapeTypes,
    SpaceContactCallback, // callback address
    SpaceRelease,
    SpaceUpdate,
    SpaceDestroy,

    ColliderCreate, // shape type, three parameters
    ColliderDestroy,
    ColliderUserData, // address
    ColliderSortKey, // key
    ColliderMaterial, // material id
    ColliderAttach, // body address, 16 floats of the placement relative to the body
    ColliderPlace, // 16 floats of the world placement (stand-alone)
    ColliderInsert, // pair matrix address, owner word
    ColliderRemove,
    ColliderUpdateBounds,
    ColliderDisablePair, // the other collider's address

    ContactCreate, // material count, most pair records per pass
    ContactNewMaterial, // id
    ContactResetPair, // id a, id b
    ContactRestitution, // id a, id b, value
    ContactFriction,
    ContactSlip1,
    ContactSlip2,
    ContactMaxAdhesiveForce,
    ContactSoftness,
    ContactType,
    ContactCollide,
    ContactDestroy,

    ConstraintCreate, // kind
    ConstraintDestroy,
    ConstraintBodies, // first body address, second body address (0 for the world)
    ConstraintEnable,
    ConstraintDisable,
    ConstraintSortKey, // key
    ConstraintFrame, // end, origin, primary axis, orthogonal axis (world)

    HingeStops, // lower, upper
    HingeBounds, // on
    HingeLimitActive, // on
    HingeStiffness,
    HingeDamping,
    HingeRestitution,
    HingeLimitPosition, // angle
    HingeResetMeasured,
    HingeMotor, // velocity, max force

    RproAttachmentPosition, // end, position in the body's frame
    RproAttachmentOrientation, // end, w, x, y, z
    RproRelativeOrientation, // w, x, y, z
    RproLinearStrength, // x, y, z
    RproAngularStrength, // x, y, z

    TsFixedMask, // mask
    TsHardLimitMask,
    TsSoftLimitMask,
    TsHardRadius,
    TsSoftRadius,
    TsLimitAngle, // which, cosine of half the angle
    TsSoftStiffness, // axis, value
    TsSoftDamping,
    TsLinearDriveMode, // mode
    TsAngularDriveMode,
    TsDriveStiffness, // axis, value
    TsDriveDamping,
    TsDriveForceLimit,
    TsDesiredPosition, // x, y, z
    TsDesiredVelocity,
    TsDesiredOrientation, // w, x, y, z
    TsDesiredAngularVelocity,

    Count
};

const char* opName(Op op);

// Values the backend measures rather than keeps.
enum class Measure : int { HingeAngle, HingeAngleRate };

// Realises the façade's operations. The façade keeps every value it is
// given and answers reads itself; the backend turns the operations into
// dynamics, and after a step writes the new body states back through the
// façade's refresh entry points.
class Backend {
public:
    virtual ~Backend() = default;
    virtual void call(Op op, KitObject& target, std::initializer_list<double> args) = 0;
    // The measured value, or `kept` when the backend measures nothing.
    virtual double measure(Measure what, const KitObject& target, double kept) = 0;
};

// The backend that worlds made from now on use. Null restores the default
// (the Open Dynamics Engine). Tests install the recording backend here.
void installBackend(std::shared_ptr<Backend> backend);
std::shared_ptr<Backend> installedBackend();

} // namespace platform::physics
