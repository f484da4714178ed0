/*
 * Supplies what the effector kinds share: empty defaults for the operations a kind may leave out,
 * access to the joint's force, torque and constraint, and the script names. The joint pointer may
 * be null, so the methods that call the joint test it first. registerBindings fills the table of
 * this class and then calls the other effector classes, so that a single call publishes them
 * together.
 */
#include "control/EffectorBase.h"

#include "base/core/containers/TypeName.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/bindings/WriteMethodType.h"
#include "control/Effector.h"
#include "control/EffectorGroup.h"
#include "control/EffectorSkeletal.h"
#include "physics/sim/EffectorClient.h"

void EffectorBase::getPoseRawDesired(QX::Vector4& out)
{
    out = QX::Vector4();
}

// From here to hook, the defaults ignore their argument. A caller can therefore use these
// operations on any effector, but gets no sign when the kind does not support one; a kind takes
// part by overriding, as Effector does for the scale methods.
void EffectorBase::setRawDesiredPoseRotation(const QX::Vector4&) {}

void EffectorBase::setRawDesiredPoseAngVelocity(const QX::Vector4&) {}

void EffectorBase::setCalibrationScale(float) {}

void EffectorBase::setForceLimitScale(float) {}

void EffectorBase::setDampingScale(float) {}

void EffectorBase::setStiffnessScale(float) {}

void EffectorBase::scaleForceCap(float) {}

void EffectorBase::scaleGradientCap(float) {}

void EffectorBase::scaleGradient(float) {}

void EffectorBase::scaleCalibration(float) {}

void EffectorBase::clampCalibration(float) {}

void EffectorBase::hook() {}

// A group has no joint: its force and torque read zero and switching it
// does nothing.
const QX::Vector3& EffectorBase::getForce()
{
    if (!m_client)
        return m_force;
    // The joint writes into the member, and the caller gets a reference to it. A later call can
    // change the value behind that reference, so copy it to compare two steps.
    m_client->getForce(m_force);
    return m_force;
}

const QX::Vector3& EffectorBase::getTorque()
{
    if (!m_client)
        return m_torque;
    m_client->getTorque(m_torque);
    return m_torque;
}

float EffectorBase::getTorqueZ()
{
    return getTorque().getZ();
}

void EffectorBase::setEnabled(bool enabled)
{
    if (!m_client)
        return;
    if (enabled)
        m_client->enable();
    else
        m_client->disable();
}

SymbolSource* EffectorBase::getParent(bool)
{
    // A cast across to an unrelated base, decided by the joint's real class. The result is null
    // without a joint, or when the joint is not a SymbolSource.
    return dynamic_cast<SymbolSource*>(m_client);
}

void EffectorBase::registerBindings()
{
    using namespace ExprParser;
    using B = EffectorBase;
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<EffectorBase>());
    addBinding(table, "getForce", ReadMethodType<B, const QX::Vector3&, &B::getForce>::instance());
    addBinding(table, "getTorque", ReadMethodType<B, const QX::Vector3&, &B::getTorque>::instance());
    addBinding(table, "getTorqueZ", ReadMethodType<B, float, &B::getTorqueZ>::instance());
    addBinding(table, "setActive", WriteMethodType<B, bool, &B::setActive>::instance());
    addBinding(table, "setEnabled", WriteMethodType<B, bool, &B::setEnabled>::instance());
    // Held in variables because each of the two bindings is published twice, here under its method
    // name and below as "DesiredPose" or "Parameters".
    auto* setDesiredPose = WriteMethodType<B, const std::string&, &B::setDesiredPose>::instance();
    auto* setCalibration = WriteMethodType<B, const std::string&, &B::setCalibration>::instance();
    addBinding(table, "setDesiredPose", setDesiredPose);
    addBinding(table, "setCalibration", setCalibration);
    addBinding(table, "setRawDesiredPoseRotation",
               WriteMethodType<B, const QX::Vector4&, &B::setRawDesiredPoseRotation>::instance());
    addBinding(table, "setRawDesiredPoseAngVelocity",
               WriteMethodType<B, const QX::Vector4&, &B::setRawDesiredPoseAngVelocity>::instance());
    addBinding(table, "scaleCalibration", WriteMethodType<B, float, &B::scaleCalibration>::instance());
    addBinding(table, "clampCalibration", WriteMethodType<B, float, &B::clampCalibration>::instance());
    addBinding(table, "DesiredPose", setDesiredPose);
    addBinding(table, "Parameters", setCalibration);

    // Effector's registration also covers the memory kind, so that kind needs no call here.
    Effector::registerBindings();
    EffectorGroup::registerBindings();
    EffectorSkeletal::registerSymbols();
}
