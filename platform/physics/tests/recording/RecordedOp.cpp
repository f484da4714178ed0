/*
 * Turns an operation code into the text that a test log shows for it. The code's numeric value is
 * used directly as an index into a constant table, so table and enum must keep the same order. The
 * returned pointer refers to a string literal, so it stays valid for the whole run and the caller
 * must not free it.
 */
#include "platform/physics/tests/recording/RecordedOp.h"

#include <iterator>

namespace platform::physics {
namespace {

// The array takes its length from the names listed here. Giving it the length Op::Count would fill
// a forgotten entry with null and leave the check below nothing to catch.
constexpr const char* kOpNames[] = {
    "WorldCreate", "WorldOption", "WorldGravity", "WorldStep", "WorldClearAccumulators", "WorldDestroy",
    "BodyCreate", "BodyDestroy", "BodyEnable", "BodyDisable", "BodySortKey", "BodyTransform", "BodyPosition",
    "BodyRotation", "BodyLinearVelocity", "BodyAngularVelocity", "BodyLinearDamping", "BodyAngularDamping",
    "BodyMass", "BodyInertia", "BodyInertiaOptions", "BodyImmovable", "BodyAddForce", "BodyAddTorque",
    "BodyAddImpulse", "BodyAddForceAtPoint", "BodyAddImpulseAtPoint", "BodyClearAccumulators",
    "SpaceCreate", "SpaceRegisterShapeTypes", "SpaceContactCallback", "SpaceRelease", "SpaceUpdate", "SpaceDestroy",
    "ColliderCreate", "ColliderDestroy", "ColliderUserData", "ColliderSortKey", "ColliderMaterial", "ColliderAttach",
    "ColliderPlace", "ColliderInsert", "ColliderRemove", "ColliderUpdateBounds", "ColliderDisablePair",
    "ContactCreate", "ContactNewMaterial", "ContactResetPair", "ContactRestitution", "ContactFriction",
    "ContactSlip1", "ContactSlip2", "ContactMaxAdhesiveForce", "ContactSoftness", "ContactType", "ContactCollide",
    "ContactDestroy",
    "ConstraintCreate", "ConstraintDestroy", "ConstraintBodies", "ConstraintEnable", "ConstraintDisable",
    "ConstraintSortKey", "ConstraintFrame",
    "HingeStops", "HingeBounds", "HingeLimitActive", "HingeStiffness", "HingeDamping", "HingeRestitution",
    "HingeLimitPosition", "HingeResetMeasured", "HingeMotor",
    "RproAttachmentPosition", "RproAttachmentOrientation", "RproRelativeOrientation", "RproLinearStrength",
    "RproAngularStrength",
    "TsFixedMask", "TsHardLimitMask", "TsSoftLimitMask", "TsHardRadius", "TsSoftRadius", "TsLimitAngle",
    "TsSoftStiffness", "TsSoftDamping", "TsLinearDriveMode", "TsAngularDriveMode", "TsDriveStiffness",
    "TsDriveDamping", "TsDriveForceLimit", "TsDesiredPosition", "TsDesiredVelocity", "TsDesiredOrientation",
    "TsDesiredAngularVelocity",
};
// Only the number of names is compared. Two names in swapped places still compile, so a new
// operation needs its name at the same position as in Op.
static_assert(std::size(kOpNames) == static_cast<std::size_t>(Op::Count), "one name per operation");

} // namespace

const char* opName(Op op)
{
    auto i = static_cast<std::size_t>(op);
    // Op::Count itself or anything above it gives "?" and does not read past the table.
    return i < std::size(kOpNames) ? kOpNames[i] : "?";
}

} // namespace platform::physics
