/*
 * Drives one degree of a joint towards a target kept in two forms, raw and joint units, which the
 * two displacement setters write together. Desired poses, scripts and reset set the target through
 * them, while calibrations and the scale methods change only the gains in m_settings. Neither
 * reaches the joint until the next tick, when driveJoint sends velocity, position and force cap.
 * The joint and its degree must be set before a target is, because the limit window is read from
 * the joint, and the managers must be set before a calibration or pose is named.
 */
#include "control/Effector.h"

#include "base/core/containers/TypeName.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/bindings/WriteMethodType.h"
#include "control/CalibrationManager.h"
#include "control/DesiredPoseManager.h"
#include "control/EffectorData.h"
#include "control/EffectorWithMemory.h"
#include "physics/sim/EffectorClient.h"

float Effector::Window::clamped(float value) const
{
    if (value < lo)
        return lo;
    if (value > hi)
        return hi;
    return value;
}

float Effector::Window::toRaw(float value) const
{
    if (span() == 0.0f)
        return 0.0f;
    // Maps lo to -1 and hi to +1. In a window from -1 to 3, the value 0 gives 2 * (1 / 4) - 1 =
    // -0.5; setRawDesiredDisplacement does the reverse, -1 + 4 * (0.5 * 0.5) = 0.
    return 2.0f * ((value - lo) / span()) - 1.0f;
}

Effector::Window Effector::getWindow() const
{
    return {getClient()->getLowerLimit(m_dof) + kLimitMargin, getClient()->getUpperLimit(m_dof) - kLimitMargin};
}

void Effector::initFromData(const QXData::EffectorBaseData& stored)
{
    const auto& data = dynamic_cast<const QXData::EffectorData&>(stored);
    m_dof = data.m_dof;
    m_initialSettings = data.m_initialSettings;
    // The working copy takes all later changes; m_initialSettings stays as loaded so that reset
    // can return to it.
    m_settings = data.m_initialSettings;
}

void Effector::getPoseRawDesired(QX::Vector4& out)
{
    const Window window = getWindow();
    out = QX::Vector4(window.toRaw(window.clamped(getClient()->getActual(m_dof))), 0.0f, 0.0f, 0.0f);
}

void Effector::setCalibration(const std::string& name)
{
    const QXData::CalibrationVariables* variables = getCalibrationManager()->findCalibration(getIndex(), name);
    if (!variables)
        return;
    // Only the three gains are replaced; the active flag and the target in the same settings stay.
    m_settings.m_baseForceCap = variables->getBaseForceCap();
    m_settings.m_gradient = variables->getGradient();
    m_settings.m_gradientCap = variables->getGradientCap();
}

void Effector::setDesiredPose(const std::string& name)
{
    setRawDesiredDisplacement(getDesiredPoseManager()->getDesiredValue(getIndex(), name));
}

void Effector::reset()
{
    // The settings come back first, because the next call overwrites their raw target with the one
    // for the current pose. In the other order the loaded raw target would no longer match
    // m_desiredDisplacement.
    m_settings = m_initialSettings;
    setScaledDesiredDisplacement(getClient()->getActual(m_dof));
    tick();
}

void Effector::setRawDesiredPoseRotation(const QX::Vector4& rotation)
{
    setRawDesiredDisplacement(rotation[0]);
}

void Effector::scaleForceCap(float factor)
{
    m_settings.m_baseForceCap *= factor;
}

void Effector::scaleGradientCap(float factor)
{
    m_settings.m_gradientCap *= factor;
}

void Effector::scaleGradient(float factor)
{
    m_settings.m_gradient *= factor;
}

void Effector::scaleCalibration(float factor)
{
    scaleForceCap(factor);
    scaleGradientCap(factor);
    scaleGradient(factor);
}

void Effector::clampCalibration(float limit)
{
    // With a limit of 10, a cap of 25 becomes 10, a cap of -3 becomes 0 and a cap of 7 stays. The
    // gradient and its cap are not touched.
    if (m_settings.m_baseForceCap < 0.0f)
        m_settings.m_baseForceCap = 0.0f;
    else if (limit < m_settings.m_baseForceCap)
        m_settings.m_baseForceCap = limit;
}

void Effector::getRawDesiredForTransform(QX::Vector4& out, const QX::Matrix4& transform)
{
    out = QX::Vector4();
    const float angle = -transform.getRotation().toEulers(0)[0];
    const Window window = getWindow();
    out[0] = window.toRaw(window.clamped(angle));
}

void Effector::driveJoint()
{
    EffectorClient& joint = *getClient();
    commandVelocity(joint);
    joint.setDofDesiredPosition(m_dof, m_desiredDisplacement);
    // Comes last because it ends with applyDrive, by which time the velocity and the position must
    // already be set.
    applyForceCap(joint, m_settings.m_baseForceCap);
}

float Effector::commandVelocity(EffectorClient& joint)
{
    m_error = joint.getActual(m_dof) - m_desiredDisplacement;
    const float cap = m_settings.m_gradientCap;
    // The minus sign turns the error into motion towards the target. Actual 0.2, desired 0.5 and
    // gradient 10 give an error of -0.3 and a drive of 3, which a gradient cap of 2 cuts to 2.
    float drive = -m_error * m_settings.m_gradient;
    if (drive < -cap)
        drive = -cap;
    else if (drive > cap)
        drive = cap;
    joint.setDofDesiredVelocity(m_dof, drive);
    return m_error;
}

void Effector::applyForceCap(EffectorClient& joint, double forceCap)
{
    joint.setDofMaxForce(m_dof, isActive() ? forceCap : 0.0);
    joint.applyDrive();
}

void Effector::setRawDesiredDisplacement(float raw)
{
    // The joint changes raw in place, if it clamps at all. Where it does not, a raw 1.5 in a
    // window from 0 to 2 gives 2 * 1.25 = 2.5, beyond the window.
    getClient()->clamp(raw, kRawLowest, kRawHighest);
    m_settings.m_rawDesiredDisplacement = raw;
    const Window window = getWindow();
    m_desiredDisplacement = window.lo + window.span() * ((raw - kRawLowest) * 0.5f);
}

void Effector::setScaledDesiredDisplacement(float displacement)
{
    const Window window = getWindow();
    m_desiredDisplacement = window.clamped(displacement);
    // Taken from the clamped value, not from the argument, so both forms describe the same target.
    m_settings.m_rawDesiredDisplacement = window.toRaw(m_desiredDisplacement);
}

float Effector::getPoseRawDesiredDisplacement()
{
    QX::Vector4 pose;
    getPoseRawDesired(pose);
    return pose[0];
}

void Effector::setDesiredVelocity(float velocity)
{
    // A zero gradient has no finite offset that would drive at the velocity.
    if (m_settings.m_gradient == 0.0f)
        return;
    // Solves commandVelocity's -error * gradient for the error. Velocity 2 with gradient 4 gives
    // -0.5, so the target lies 0.5 above the actual value. The drive falls short of the velocity
    // if the gradient cap is smaller or the window cuts the target.
    m_error = -velocity / m_settings.m_gradient;
    setScaledDesiredDisplacement(getClient()->getActual(m_dof) - m_error);
}

void Effector::registerBindings()
{
    using namespace ExprParser;
    using E = Effector;
    using B = EffectorBase;
    ReflectionRegistry::SymbolTable& table = ReflectionRegistry::getInstance().getClassSymbols(
        getStaticTypeName<Effector>(), getStaticTypeName<EffectorBase>());
    addBinding(table, "ForceCap",
               ReadWriteMethodType<E, float, &E::getForceBaseCap, float, &E::setBaseForceCap>::instance());
    addBinding(table, "Gradient",
               ReadWriteMethodType<E, float, &E::getGradient, float, &E::setGradient>::instance());
    addBinding(table, "GradientCap",
               ReadWriteMethodType<E, float, &E::getGradientCap, float, &E::setGradientCap>::instance());
    addBinding(table, "DesiredDisplacement",
               ReadWriteMethodType<E, float, &E::getRawDesiredDisplacement, float,
                                   &E::setRawDesiredDisplacement>::instance());
    addBinding(table, "ActualDisplacement",
               ReadWriteMethodType<E, float, &E::getScaledDesiredDisplacement, float,
                                   &E::setScaledDesiredDisplacement>::instance());
    addBinding(table, "PosedDisplacement", ReadMethodType<E, float, &E::getPoseRawDesiredDisplacement>::instance());
    // Bound through the base class; the methods are virtual, so the override of the effector's own
    // kind runs.
    addBinding(table, "ScaleCalibration", WriteMethodType<B, float, &B::scaleCalibration>::instance());
    addBinding(table, "ScaleForceCap", WriteMethodType<B, float, &B::scaleForceCap>::instance());
    addBinding(table, "DesiredVelocity", WriteMethodType<E, float, &E::setDesiredVelocity>::instance());
    EffectorWithMemory::registerSymbols();
}
