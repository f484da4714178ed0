/*
 * Drives the linear, twist and swing motion of one joint from a working copy of its stored
 * settings. Setters and calibrations only change that copy; update sends it to the joint, after
 * any time delay has run out. The desired rotation is held as twist and swing angles, with a flag
 * telling whether they are raw, and the quaternion, twist-swing and normalised forms are converted
 * to and from those angles. Many getters refresh a member and return a reference to it, so a later
 * call can change a value that a caller still refers to.
 */
#include "control/EffectorSkeletal.h"

#include "base/core/containers/TypeName.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/bindings/WriteMethodType.h"
#include "base/math/Quat.h"
#include "control/CalibrationManager.h"
#include "control/DesiredPoseManager.h"
#include "control/EffectorSkeletalData.h"
#include "physics/sim/EffectorClient.h"
#include "physics/sim/PhysicsWorld.h"
#include "scene/model/characters/CalibrationVariables.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>

namespace {

using Gain = float SkeletalDriveSettings::*;
// The nine gains in three groups, so that a calibration can replace or scale one group at a time.
// The order inside a table does not matter, because entryGain looks at the member itself and not
// at its position.
constexpr Gain kStiffnesses[] = {&SkeletalDriveSettings::linearStiffness, &SkeletalDriveSettings::twistStiffness,
                                &SkeletalDriveSettings::swingStiffness};
constexpr Gain kDampings[] = {&SkeletalDriveSettings::linearDamping, &SkeletalDriveSettings::swingDamping,
                             &SkeletalDriveSettings::twistDamping};
constexpr Gain kForceLimits[] = {&SkeletalDriveSettings::linearForceLimit, &SkeletalDriveSettings::twistForceLimit,
                                &SkeletalDriveSettings::swingForceLimit};

// The same gain of a calibration entry.
float entryGain(const QXData::CalibrationVariables& entry, Gain gain)
{
    // Each test matches a pointer to member with the getter of the same gain. The last return
    // takes whatever is left, which for the current tables is the twist force limit; a gain added
    // to a table needs its own test here, or it would silently get that limit.
    if (gain == &SkeletalDriveSettings::linearStiffness)
        return entry.getLinearStiffness();
    if (gain == &SkeletalDriveSettings::linearDamping)
        return entry.getLinearDamping();
    if (gain == &SkeletalDriveSettings::linearForceLimit)
        return entry.getLinearForceLimit();
    if (gain == &SkeletalDriveSettings::swingStiffness)
        return entry.getSwingStiffness();
    if (gain == &SkeletalDriveSettings::swingDamping)
        return entry.getSwingDamping();
    if (gain == &SkeletalDriveSettings::swingForceLimit)
        return entry.getSwingForceLimit();
    if (gain == &SkeletalDriveSettings::twistStiffness)
        return entry.getTwistStiffness();
    if (gain == &SkeletalDriveSettings::twistDamping)
        return entry.getTwistDamping();
    return entry.getTwistForceLimit();
}

// Overwrites the settings from the entry instead of multiplying what is there, so the result does
// not depend on earlier scaling. The array parameter accepts only tables of exactly three gains.
void scaleFromEntry(SkeletalDriveSettings& settings, const QXData::CalibrationVariables& entry, const Gain (&gains)[3],
                    float scale)
{
    for (Gain gain : gains)
        settings.*gain = entryGain(entry, gain) * scale;
}

// Normalised angles span [-normalizedBound, normalizedBound] over the limits.
constexpr float kNormalizedBound = 1.0f;

// A limit of size 0 leaves nothing to spread over: 0 instead of a division
// by zero.
float over(float value, float size)
{
    return size != 0.0f ? value / size : 0.0f;
}

} // namespace

void EffectorSkeletal::initFromData(const QXData::EffectorBaseData& stored)
{
    // A cast to a reference throws std::bad_cast if the record is not a skeletal one, so a wrong
    // kind stops here and leaves the settings untouched.
    m_settings = dynamic_cast<const QXData::EffectorSkeletalData&>(stored).m_settings;
    // This second copy stays as loaded while m_settings changes, and reset goes back to it.
    m_initialSettings = m_settings;
    // The delay is already in the settings; the call is made for its other effects, restarting the
    // wait and reading the world's time step.
    setTimeDelay(m_settings.timeDelay);
}

void EffectorSkeletal::getPoseRawDesired(QX::Vector4& out)
{
    out = getActualQuat();
}

void EffectorSkeletal::setCalibration(const std::string& name)
{
    const QXData::CalibrationVariables* entry = getCalibrationManager()->findCalibration(getIndex(), name);
    // An unknown calibration changes nothing, not even a wait in progress.
    if (!entry)
        return;
    scaleFromEntry(m_settings, *entry, kStiffnesses, 1.0f);
    scaleFromEntry(m_settings, *entry, kDampings, 1.0f);
    scaleFromEntry(m_settings, *entry, kForceLimits, 1.0f);
    // Taking over the entry's delay also restarts the wait, so the joint keeps its previous drive
    // values until the new delay is over. Drive modes and desired values are not part of a
    // calibration and stay as they are.
    setTimeDelay(entry->getTimeDelay());
}

void EffectorSkeletal::setDesiredPose(const std::string& name)
{
    // The pose's vector is read as a quaternion and ends up as angles that are not raw.
    setDesiredQuat(getDesiredPoseManager()->getDesiredVector(getIndex(), name));
}

// Returns to the loaded settings but aims at the joint's present rotation, so the angular drive
// does not pull it towards an old target.
void EffectorSkeletal::reset()
{
    m_settings = m_initialSettings;
    setTimeDelay(m_settings.timeDelay);
    // Must follow the restore above, which would otherwise overwrite these angles with the loaded
    // ones. The raw reading is paired with the raw setter so that the flag fits the values.
    setDesiredTwistAndSwingAngleRaw(getActualTwistAndSwingAngleRaw());
    // Applies the result at once if there is no delay; with a positive delay, this call only
    // counts the first step of the wait.
    update();
}

void EffectorSkeletal::setRawDesiredPoseRotation(const QX::Vector4& rotation)
{
    // The mode stays switched after this call; a later reset brings back the loaded one.
    setAngularDriveMode(kRawPoseDriveMode);
    setDesiredTwistAndSwingAngleRaw(QX::Quat::toTSA(rotation));
}

void EffectorSkeletal::setRawDesiredPoseAngVelocity(const QX::Vector4&)
{
    setAngularDriveMode(kRawPoseDriveMode);
}

// The entry that the four scale setters below start from. It can be null, and each of them then
// leaves the settings alone.
const QXData::CalibrationVariables* EffectorSkeletal::findNormalEntry() const
{
    return getCalibrationManager()->findCalibration(getIndex(), kNormalCalibration);
}

// The scale is relative to the normal calibration, so repeated calls do not add up: with an entry
// stiffness of 200, calling this twice with 0.5 gives 100 both times. It also discards gains that
// were set by hand or by another calibration.
void EffectorSkeletal::setCalibrationScale(float scale)
{
    const QXData::CalibrationVariables* entry = findNormalEntry();
    if (!entry)
        return;
    scaleFromEntry(m_settings, *entry, kStiffnesses, scale);
    scaleFromEntry(m_settings, *entry, kDampings, scale);
    scaleFromEntry(m_settings, *entry, kForceLimits, scale);
    // The delay is taken over unscaled and its wait starts again. The three narrower setters below
    // do not touch the delay.
    setTimeDelay(entry->getTimeDelay());
}

void EffectorSkeletal::setForceLimitScale(float scale)
{
    if (const QXData::CalibrationVariables* entry = findNormalEntry())
        scaleFromEntry(m_settings, *entry, kForceLimits, scale);
}

void EffectorSkeletal::setDampingScale(float scale)
{
    if (const QXData::CalibrationVariables* entry = findNormalEntry())
        scaleFromEntry(m_settings, *entry, kDampings, scale);
}

void EffectorSkeletal::setStiffnessScale(float scale)
{
    if (const QXData::CalibrationVariables* entry = findNormalEntry())
        scaleFromEntry(m_settings, *entry, kStiffnesses, scale);
}

// Multiplies the current gains, so calls do add up: a stiffness of 200 becomes 100 after a factor
// of 0.5 and 50 after a second one. A later setCalibrationScale starts from the normal entry again
// and drops these factors.
void EffectorSkeletal::scaleCalibration(float factor)
{
    for (const Gain* gains : {kStiffnesses, kDampings, kForceLimits}) {
        // The length of one table is used for all three, so they must stay equally long.
        for (std::size_t i = 0; i < std::size(kStiffnesses); ++i)
            m_settings.*gains[i] *= factor;
    }
}

// Sends the working settings to the joint, and must be called once per step for the delay to count
// correctly. It has three outcomes: drives switched off when inactive, nothing sent while waiting,
// or everything sent that the drive modes ask for.
void EffectorSkeletal::update()
{
    // The client is used without a test, so the effector needs its joint before the first update.
    EffectorClient& joint = *getClient();
    if (!isActive()) {
        // Time is not counted on this path, so a wait that is interrupted by switching the
        // effector off goes on from the same point later.
        joint.setDriveLinearEnum(DriveMode::kNone);
        joint.setDriveAngularEnum(DriveMode::kNone);
        return;
    }
    // Written so that a delay that is not a number is never reached.
    if (m_settings.timeDelay != 0.0f && !(m_elapsedTime >= m_settings.timeDelay)) {
        // Until the delay has passed, the joint keeps what it was last given. With a delay of 0.05
        // and a step of 0.02, the updates at 0, 0.02 and 0.04 only count, and the fourth, at 0.06,
        // is the first to drive.
        m_elapsedTime += m_timeStep;
        return;
    }
    const SkeletalDriveSettings& s = m_settings;
    // The mode is sent even when it is kNone, as that switches off a drive from an earlier step;
    // the gains and targets can then be left out.
    joint.setDriveLinearEnum(s.linearDriveMode);
    if (s.linearDriveMode != DriveMode::kNone) {
        joint.setDriveLinearStiffness(s.linearStiffness);
        joint.setDriveLinearDamping(s.linearDamping);
        joint.setDriveLinearForceLimit(s.linearForceLimit);
        joint.setDriveLinearPosition(s.desiredPosition);
        // The mode is a set of bits, and the velocity target is sent only if its bit is set.
        // Gains, force limit and position go out for every mode other than kNone.
        if (s.linearDriveMode & DriveMode::kVelocity)
            joint.setDriveLinearVel(s.desiredLinearVelocity);
    }
    joint.setDriveAngularEnum(s.angularDriveMode);
    if (s.angularDriveMode != DriveMode::kNone) {
        joint.setDriveTwistStiffness(s.twistStiffness);
        joint.setDriveTwistDamping(s.twistDamping);
        joint.setDriveTwistForceLimit(s.twistForceLimit);
        joint.setDriveSwingStiffness(s.swingStiffness);
        joint.setDriveSwingDamping(s.swingDamping);
        joint.setDriveSwingForceLimit(s.swingForceLimit);
        // The raw flag travels with the angles, because the numbers alone do not tell the joint
        // which form they are in. The velocity below has a flag of its own.
        joint.setDriveTwistAndSwing(s.desiredTwistAndSwingAngle, m_desiredAnglesRaw);
        if (s.angularDriveMode & DriveMode::kVelocity)
            joint.setDriveTwistAndSwingVel(s.desiredTwistAndSwingVelocity, m_desiredVelocityRaw);
    }
    m_elapsedTime += m_timeStep;
}

void EffectorSkeletal::getPoseValue(QX::Vector4& out, const QX::Matrix4& transform) const
{
    // Depends on the given transform alone, not on the joint's present state or on the settings.
    out = QX::Quat::fromMatrix(transform.getRotation());
}

// Every call restarts the wait, even with an unchanged delay, so writing the script name
// "TimeDelay" holds the drive back anew.
void EffectorSkeletal::setTimeDelay(float delay)
{
    m_elapsedTime = 0.0f;
    // The step is read here and not on each update, so a later change of the world's step goes
    // unnoticed until the next call. Without a current world it is 0, and the elapsed time then
    // stands still.
    m_timeStep = PhysicsWorld::current ? PhysicsWorld::current->getTimeStep() : 0.0f;
    m_settings.timeDelay = delay;
}

void EffectorSkeletal::setDesiredPositionNormalized(const QX::Vector3& direction)
{
    float radius = 0.0f;
    getClient()->getHardLimitRadius(radius);
    QX::Vector3 unit = direction;
    // Only the direction counts, as its length is divided out: (0, 0, 5) with a limit radius of
    // 0.2 gives the target (0, 0, 0.2), on the limit itself.
    m_settings.desiredPosition = unit.normalize() * radius;
}

const QX::Vector3& EffectorSkeletal::getDesiredPositionNormalized()
{
    float radius = 0.0f;
    getClient()->getHardLimitRadius(radius);
    // A joint without linear room: 0 rather than a division by zero.
    m_desiredPositionNormalized = radius != 0.0f ? m_settings.desiredPosition * (1.0f / radius) : QX::Vector3();
    return m_desiredPositionNormalized;
}

// The angles and their flag have to change together, since update passes both to the joint; a raw
// flag left over from an earlier call would make it read these numbers in the wrong form.
void EffectorSkeletal::setDesiredTwistAndSwingAngle(const QX::Vector3& angles)
{
    m_settings.desiredTwistAndSwingAngle = angles;
    m_desiredAnglesRaw = false;
}

void EffectorSkeletal::setDesiredTwistAndSwingAngleRaw(const QX::Vector3& angles)
{
    m_settings.desiredTwistAndSwingAngle = angles;
    m_desiredAnglesRaw = true;
}

const QX::Vector4& EffectorSkeletal::getDesiredQuat()
{
    // Worked out anew on each call, because the angles are the stored target and m_desiredQuat
    // only holds the result. Writing to that member alone would not move the joint.
    m_desiredQuat = QX::Quat::fromTSA(m_settings.desiredTwistAndSwingAngle);
    return m_desiredQuat;
}

void EffectorSkeletal::setDesiredQuat(const QX::Vector4& quat)
{
    setDesiredTwistAndSwingAngle(QX::Quat::toTSA(quat));
}

const QX::Vector3& EffectorSkeletal::getDesiredTwistAndSwing()
{
    m_desiredTwistAndSwing = QX::Quat::toTS(getDesiredQuat());
    return m_desiredTwistAndSwing;
}

void EffectorSkeletal::setDesiredTwistAndSwing(const QX::Vector3& twistSwing)
{
    // Goes through the quaternion to reach the stored angles, and so also clears the raw flag.
    m_desiredQuat = QX::Quat::fromTS(twistSwing);
    setDesiredQuat(m_desiredQuat);
}

// Spreads -1 to +1 over the joint's limits and then takes off its offset. With a limit of 0.8 and
// an offset of 0.1, the value 0.5 gives 0.5 * 0.8 - 0.1 = 0.3; a value of 2 is first cut to 1 and
// gives 0.7.
void EffectorSkeletal::setDesiredTwistAndSwingNormalized(const QX::Vector3& values)
{
    QX::Vector3 sizes;
    QX::Vector3 offsets;
    getClient()->getHardLimitAngles(sizes);
    getClient()->getTwistAndSwingOffset(offsets);
    for (int i = 0; i < 3; ++i)
        m_settings.desiredTwistAndSwingAngle[i] = std::clamp(values[i], -kNormalizedBound, kNormalizedBound) * sizes[i] - offsets[i];
}

const QX::Vector3& EffectorSkeletal::getDesiredTwistAndSwingNormalized()
{
    QX::Vector3 sizes;
    QX::Vector3 offsets;
    getClient()->getHardLimitAngles(sizes);
    getClient()->getTwistAndSwingOffset(offsets);
    for (int i = 0; i < 3; ++i)
        m_desiredNormalized[i] = over(m_settings.desiredTwistAndSwingAngle[i] + offsets[i], sizes[i]);
    return m_desiredNormalized;
}

void EffectorSkeletal::setDesiredTwistAndSwingVelocity(const QX::Vector3& velocity)
{
    m_settings.desiredTwistAndSwingVelocity = velocity;
    m_desiredVelocityRaw = false;
}

void EffectorSkeletal::setDesiredTwistAndSwingVelocityRaw(const QX::Vector3& velocity)
{
    m_settings.desiredTwistAndSwingVelocity = velocity;
    m_desiredVelocityRaw = true;
}

// Shares m_actualAngles with the raw version below, so each call overwrites what a reference from
// the other one shows. Copy the value if both forms are needed at once.
const QX::Vector3& EffectorSkeletal::getActualTwistAndSwingAngle()
{
    getClient()->getActualTwistAndSwingAngle(m_actualAngles, false);
    return m_actualAngles;
}

const QX::Vector3& EffectorSkeletal::getActualTwistAndSwingAngleRaw()
{
    getClient()->getActualTwistAndSwingAngle(m_actualAngles, true);
    return m_actualAngles;
}

const QX::Vector3& EffectorSkeletal::getActualTwistAndSwingNormalized()
{
    getClient()->getActualTwistAndSwingNormalized(m_actualNormalized);
    return m_actualNormalized;
}

const QX::Vector3& EffectorSkeletal::getActualPosition()
{
    getClient()->getActualPosition(m_actualPosition);
    return m_actualPosition;
}

const QX::Vector3& EffectorSkeletal::getActualLinearVelocity()
{
    getClient()->getActualLinearVelocity(m_actualLinearVelocity);
    return m_actualLinearVelocity;
}

const QX::Vector4& EffectorSkeletal::getActualQuat()
{
    // Built from the angles that are not raw, so this call also refreshes m_actualAngles, as does
    // getActualTwistAndSwing, which comes through here.
    m_actualQuat = QX::Quat::fromTSA(getActualTwistAndSwingAngle());
    return m_actualQuat;
}

const QX::Vector3& EffectorSkeletal::getActualTwistAndSwing()
{
    m_actualTwistAndSwing = QX::Quat::toTS(getActualQuat());
    return m_actualTwistAndSwing;
}

// Publishes the script names of this class in a table that names EffectorBase as its base.
// Read-write names act on the desired values and settings, and the names starting with "getActual"
// only read the joint's present state. A write through a name changes the working settings, which
// reach the joint at the next update that drives.
void EffectorSkeletal::registerSymbols()
{
    using namespace ExprParser;
    using S = EffectorSkeletal;
    using V3 = const QX::Vector3&;
    using V4 = const QX::Vector4&;
    ReflectionRegistry::SymbolTable& table = ReflectionRegistry::getInstance().getClassSymbols(
        getStaticTypeName<EffectorSkeletal>(), getStaticTypeName<EffectorBase>());
    addBinding(table, "LinearStiffness",
               ReadWriteMethodType<S, float, &S::getLinearStiffness, float, &S::setLinearStiffness>::instance());
    addBinding(table, "LinearDamping",
               ReadWriteMethodType<S, float, &S::getLinearDamping, float, &S::setLinearDamping>::instance());
    addBinding(table, "LinearForceLimit",
               ReadWriteMethodType<S, float, &S::getLinearForceLimit, float, &S::setLinearForceLimit>::instance());
    addBinding(table, "SwingStiffness",
               ReadWriteMethodType<S, float, &S::getSwingStiffness, float, &S::setSwingStiffness>::instance());
    addBinding(table, "SwingDamping",
               ReadWriteMethodType<S, float, &S::getSwingDamping, float, &S::setSwingDamping>::instance());
    addBinding(table, "SwingForceLimit",
               ReadWriteMethodType<S, float, &S::getSwingForceLimit, float, &S::setSwingForceLimit>::instance());
    addBinding(table, "TwistStiffness",
               ReadWriteMethodType<S, float, &S::getTwistStiffness, float, &S::setTwistStiffness>::instance());
    addBinding(table, "TwistDamping",
               ReadWriteMethodType<S, float, &S::getTwistDamping, float, &S::setTwistDamping>::instance());
    addBinding(table, "TwistForceLimit",
               ReadWriteMethodType<S, float, &S::getTwistForceLimit, float, &S::setTwistForceLimit>::instance());
    addBinding(table, "AngularDriveMode",
               ReadWriteMethodType<S, int, &S::getAngularDriveMode, int, &S::setAngularDriveMode>::instance());
    addBinding(table, "LinearDriveMode",
               ReadWriteMethodType<S, int, &S::getLinearDriveMode, int, &S::setLinearDriveMode>::instance());
    addBinding(table, "TimeDelay",
               ReadWriteMethodType<S, float, &S::getTimeDelay, float, &S::setTimeDelay>::instance());
    addBinding(table, "Quat", ReadWriteMethodType<S, V4, &S::getDesiredQuat, V4, &S::setDesiredQuat>::instance());
    addBinding(table, "Position",
               ReadWriteMethodType<S, V3, &S::getDesiredPosition, V3, &S::setDesiredPosition>::instance());
    addBinding(table, "LinearVelocity",
               ReadWriteMethodType<S, V3, &S::getDesiredLinearVelocity, V3, &S::setDesiredLinearVelocity>::instance());
    addBinding(table, "PositionNormalized",
               ReadWriteMethodType<S, V3, &S::getDesiredPositionNormalized, V3,
                                   &S::setDesiredPositionNormalized>::instance());
    addBinding(table, "TwistAndSwing",
               ReadWriteMethodType<S, V3, &S::getDesiredTwistAndSwing, V3, &S::setDesiredTwistAndSwing>::instance());
    addBinding(table, "TwistAndSwingAngle",
               ReadWriteMethodType<S, V3, &S::getDesiredTwistAndSwingAngle, V3,
                                   &S::setDesiredTwistAndSwingAngle>::instance());
    // Both angle names read the same stored angles and differ only in the flag that a write sets,
    // so reading does not show which form is held. The two velocity names below work the same way.
    addBinding(table, "TwistAndSwingAngleRaw",
               ReadWriteMethodType<S, V3, &S::getDesiredTwistAndSwingAngle, V3,
                                   &S::setDesiredTwistAndSwingAngleRaw>::instance());
    addBinding(table, "TwistAndSwingNormalized",
               ReadWriteMethodType<S, V3, &S::getDesiredTwistAndSwingNormalized, V3,
                                   &S::setDesiredTwistAndSwingNormalized>::instance());
    addBinding(table, "TwistAndSwingVelocity",
               ReadWriteMethodType<S, V3, &S::getDesiredTwistAndSwingVelocity, V3,
                                   &S::setDesiredTwistAndSwingVelocity>::instance());
    addBinding(table, "TwistAndSwingVelocityRaw",
               ReadWriteMethodType<S, V3, &S::getDesiredTwistAndSwingVelocity, V3,
                                   &S::setDesiredTwistAndSwingVelocityRaw>::instance());
    addBinding(table, "getActualQuat", ReadMethodType<S, V4, &S::getActualQuat>::instance());
    addBinding(table, "getActualTwistAndSwing", ReadMethodType<S, V3, &S::getActualTwistAndSwing>::instance());
    addBinding(table, "getActualTwistAndSwingAngle",
               ReadMethodType<S, V3, &S::getActualTwistAndSwingAngle>::instance());
    addBinding(table, "getActualTSA_Raw", ReadMethodType<S, V3, &S::getActualTwistAndSwingAngleRaw>::instance());
    addBinding(table, "getActualTwistAndSwingNormalized",
               ReadMethodType<S, V3, &S::getActualTwistAndSwingNormalized>::instance());
    addBinding(table, "getActualPosition", ReadMethodType<S, V3, &S::getActualPosition>::instance());
    addBinding(table, "getActualLinearVelocity", ReadMethodType<S, V3, &S::getActualLinearVelocity>::instance());
    // The base's operation, so both names reach the same calibration.
    addBinding(table, "setCalibration",
               WriteMethodType<EffectorBase, const std::string&, &EffectorBase::setCalibration>::instance());
}
