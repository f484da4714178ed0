/*
 * Keeps a hinge's two limit angles in the parameters of its display shape, so the drawn limit and
 * the stored one are the same numbers. Stiffness, restitution and damping sit in arrays indexed by
 * the same side. The angle setters check against the other side, then inform the owning joint and
 * ask for a redraw, while the JointLimit conversions copy one side without those steps.
 */
#include "physics/joints/HingeLimit.h"

#include "base/core/containers/TypeName.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "physics/joints/JointSceneAccess.h"
#include "physics/joints/RelationshipData.h"

namespace QXData {

namespace {

template <auto Getter, auto Setter>
using HingeLimitFloatBinding = ExprParser::ReadWriteMethodType<HingeLimit, float, Getter, float, Setter>;

} // namespace

HingeLimit::HingeLimit() : m_shapeName("hardLimits")
{
    reset();
}

// The owner is kept but not informed: no runtime limits are applied and no redraw is requested
// here.
void HingeLimit::reset()
{
    m_set = false;
    m_shape.setParams(0.0f, 0.0f, 0.0f, 0.0f);
    m_stiffness.fill(JointLimit::kDefaultStiffness);
    m_restitution.fill(JointLimit::kDefaultRestitution);
    m_damping.fill(JointLimit::kDefaultDamping);
    m_shapeChanged = true;
}

void HingeLimit::setLowerLimit(float radians)
{
    // A value above the upper limit is ignored, not clamped; an equal one is accepted. With limits
    // -0.5 and 1.0, setting 1.2 changes nothing.
    if (radians > getUpperLimit())
        return;
    setAngle(Lower, radians);
    limitChanged();
}

void HingeLimit::setUpperLimit(float radians)
{
    // After a reset both angles are 0, so a range of 0.5 to 1.0 needs the upper limit first; a
    // lower limit of 0.5 would be refused while the upper is still 0.
    if (getLowerLimit() > radians)
        return;
    setAngle(Upper, radians);
    limitChanged();
}

void HingeLimit::setAngle(int side, float radians)
{
    // The side serves directly as the shape's parameter index; if the shape returns null, the
    // value is dropped.
    if (float* angle = m_shape.getParamPtr(side))
        *angle = radians;
}

void HingeLimit::limitChanged()
{
    m_shapeChanged = true;
    // Runs after the new angle is stored, so the joint applies the new value. A limit without an
    // owner only asks for the redraw.
    if (m_owner)
        m_owner->applyRuntimeLimits();
    JointSceneAccess::requestRedraw();
}

float HingeLimit::getUserLowerLimit() const
{
    return JointSceneAccess::toUserAngle(getLowerLimit());
}

float HingeLimit::getUserUpperLimit() const
{
    return JointSceneAccess::toUserAngle(getUpperLimit());
}

void HingeLimit::setUserLowerLimit(float value)
{
    setLowerLimit(JointSceneAccess::fromUserAngle(value));
}

void HingeLimit::setUserUpperLimit(float value)
{
    setUpperLimit(JointSceneAccess::fromUserAngle(value));
}

void HingeLimit::setFromJointLimit(const JointLimit& limit, int side)
{
    // The other side is not compared here, so a pair such as 0.5 and 1.0 can arrive in either
    // order.
    setAngle(side, limit.getValue());
    m_stiffness[side] = limit.getStiffness();
    m_restitution[side] = limit.getRestitution();
    m_damping[side] = limit.getDamping();
    // One flag covers both sides, so filling in either makes toJointLimit report both as set.
    m_set = true;
}

JointLimit HingeLimit::toJointLimit(int side) const
{
    JointLimit limit;
    limit.setValue(m_shape.getParam(side));
    limit.setStiffness(m_stiffness[side]);
    limit.setRestitution(m_restitution[side]);
    limit.setDamping(m_damping[side]);
    limit.setSet(m_set);
    return limit;
}

void HingeLimit::registerBindings()
{
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<HingeLimit>());
    using H = HingeLimit;
    // The angles are published through the user-unit accessors, so edits made by name are
    // converted to radians and pass the same range checks.
    addBinding(table, "lowerLimit", HingeLimitFloatBinding<&H::getUserLowerLimit, &H::setUserLowerLimit>::instance());
    addBinding(table, "upperLimit", HingeLimitFloatBinding<&H::getUserUpperLimit, &H::setUserUpperLimit>::instance());
    addBinding(table, "lowerStiffness",
               HingeLimitFloatBinding<&H::getLowerStiffness, &H::setLowerStiffness>::instance());
    addBinding(table, "upperStiffness",
               HingeLimitFloatBinding<&H::getUpperStiffness, &H::setUpperStiffness>::instance());
    addBinding(table, "lowerDamping", HingeLimitFloatBinding<&H::getLowerDamping, &H::setLowerDamping>::instance());
    addBinding(table, "upperDamping", HingeLimitFloatBinding<&H::getUpperDamping, &H::setUpperDamping>::instance());
    addBinding(table, "lowerRestitution",
               HingeLimitFloatBinding<&H::getLowerRestitution, &H::setLowerRestitution>::instance());
    addBinding(table, "upperRestitution",
               HingeLimitFloatBinding<&H::getUpperRestitution, &H::setUpperRestitution>::instance());
}

} // namespace QXData
