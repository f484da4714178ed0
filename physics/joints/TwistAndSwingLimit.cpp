/*
 * Keeps four limit sizes as the parameters of one shape and shares stiffness, damping and set
 * flags among three kinds. Edits of a size through the setters go into the shape first, then to
 * the owning joint's runtime limits and a redraw request; the user-facing setters convert angles
 * on the way in and also refresh the display shape. Assignment, reset, loading from XML and
 * transfer from a single joint limit write the values directly, without notifying the owner. The
 * published names go through the same user-facing size accessors.
 */
#include "physics/joints/TwistAndSwingLimit.h"

#include "base/core/persist/ExactNumbers.h"
#include "base/core/containers/TypeName.h"
#include "base/core/xml/Element.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "physics/joints/JointSceneAccess.h"
#include "physics/joints/RelationshipData.h"

using AdvXMLParser::Element;

namespace QXData {

namespace {

// The accessors are template arguments, so each getter and setter pair makes a distinct binding
// type with its own instance().
template <auto Getter, auto Setter>
using TwistAndSwingFloatBinding = ExprParser::ReadWriteMethodType<TwistAndSwingLimit, float, Getter, float, Setter>;

} // namespace

// Keeps the address of the owner field, not the pointer in it, so the argument must be a real
// field that outlives the set. The field may still be unset here, because reset() doesn't read it.
TwistAndSwingLimit::TwistAndSwingLimit(RelationshipData* const& owner) : m_owner(&owner)
{
    reset();
}

TwistAndSwingLimit& TwistAndSwingLimit::operator=(const TwistAndSwingLimit& other)
{
    m_set = other.m_set;
    m_shape = other.m_shape;
    m_displayShape = other.m_displayShape;
    m_stiffness = other.m_stiffness;
    m_damping = other.m_damping;
    // Raised rather than copied: the shape here has new parameters even if the source's flag was
    // already cleared.
    m_shapeChanged = true;
    return *this;
}

void TwistAndSwingLimit::storeSize(int degree, float value)
{
    // A degree for which the shape gives no parameter pointer is ignored.
    if (float* size = m_shape.getParamPtr(degree))
        *size = value;
}

void TwistAndSwingLimit::updateDisplayShape()
{
    m_displayShape.setParams(getSize(Twist), getSize(Swing1), getSize(Swing2), getSize(Radius));
}

int TwistAndSwingLimit::kindOfDegree(int degree)
{
    if (degree == Twist)
        return TwistKind;
    // Whatever is neither twist nor radius counts as swing, so the result is always a valid index
    // into the per-kind arrays.
    return degree == Radius ? LinearKind : SwingKind;
}

void TwistAndSwingLimit::reset()
{
    m_set.fill(false);
    m_shape.setParams(0.0f, 0.0f, 0.0f, 0.0f);
    m_shapeChanged = true;
    // Has to follow setParams, since it copies the sizes out of the shape.
    updateDisplayShape();
    m_stiffness.fill(JointLimit::kDefaultStiffness);
    m_damping.fill(JointLimit::kDefaultDamping);
}

void TwistAndSwingLimit::setSize(int degree, float value)
{
    storeSize(degree, value);
    m_shapeChanged = true;
    // The size is already stored at this point, so the owner can read the new value. With no
    // owner, only the runtime update is skipped.
    if (RelationshipData* owner = getOwner())
        owner->applyRuntimeLimits();
    JointSceneAccess::requestRedraw();
}

float TwistAndSwingLimit::getUserTwistSize() const
{
    return JointSceneAccess::toUserAngle(getSize(Twist));
}

float TwistAndSwingLimit::getUserSwing1Size() const
{
    return JointSceneAccess::toUserAngle(getSize(Swing1));
}

float TwistAndSwingLimit::getUserSwing2Size() const
{
    return JointSceneAccess::toUserAngle(getSize(Swing2));
}

void TwistAndSwingLimit::setUserSize(int degree, float value)
{
    // Takes the internal unit, so callers convert angles first. The display copy comes second
    // because it reads the size stored here.
    setSize(degree, value);
    updateDisplayShape();
}

void TwistAndSwingLimit::setUserTwistSize(float value)
{
    // If the user's unit is degrees, an entry of 90 is stored as about 1.571 radians.
    setUserSize(Twist, JointSceneAccess::fromUserAngle(value));
}

void TwistAndSwingLimit::setUserSwing1Size(float value)
{
    setUserSize(Swing1, JointSceneAccess::fromUserAngle(value));
}

void TwistAndSwingLimit::setUserSwing2Size(float value)
{
    setUserSize(Swing2, JointSceneAccess::fromUserAngle(value));
}

void TwistAndSwingLimit::setUserRadiusSize(float value)
{
    // A length, so it is stored without the angle conversion.
    setUserSize(Radius, value);
}

// Both swing degrees write the same kind slot, so the later call wins: stiffness 10 for degree 1,
// then 20 for degree 2, leaves 20 for both, while their sizes stay separate.
void TwistAndSwingLimit::setFromJointLimit(const JointLimit& limit, int degree)
{
    const int kind = kindOfDegree(degree);
    storeSize(degree, limit.getValue());
    m_stiffness[kind] = limit.getStiffness();
    m_damping[kind] = limit.getDamping();
    m_set[kind] = limit.isSet();
}

JointLimit TwistAndSwingLimit::toJointLimit(int degree) const
{
    const int kind = kindOfDegree(degree);
    JointLimit limit;
    limit.setValue(getSize(degree));
    limit.setStiffness(m_stiffness[kind]);
    limit.setDamping(m_damping[kind]);
    limit.setSet(m_set[kind]);
    return limit;
}

void TwistAndSwingLimit::writeAttributes(Element& element) const
{
    // Sizes are written in the internal unit, independent of the user's angle setting. Each name
    // pair must match the one in readAttributes(). The set flags are not written.
    writeFloatAttribute(element, getSize(Twist), "btwistSize", "twistSize");
    writeFloatAttribute(element, getSize(Swing1), "bswing1Size", "swing1Size");
    writeFloatAttribute(element, getSize(Swing2), "bswing2Size", "swing2Size");
    writeFloatAttribute(element, getSize(Radius), "bradius", "radius");
    writeFloatAttribute(element, m_stiffness[TwistKind], "btwistStiffness", "twistStiffness");
    writeFloatAttribute(element, m_stiffness[SwingKind], "bswingStiffness", "swingStiffness");
    writeFloatAttribute(element, m_stiffness[LinearKind], "blinearStiffness", "linearStiffness");
    writeFloatAttribute(element, m_damping[TwistKind], "btwistDamping", "twistDamping");
    writeFloatAttribute(element, m_damping[SwingKind], "bswingDamping", "swingDamping");
    writeFloatAttribute(element, m_damping[LinearKind], "blinearDamping", "linearDamping");
}

void TwistAndSwingLimit::readAttributes(const Element& element)
{
    // Uses storeSize() rather than setSize(), so a load doesn't trigger a runtime update and
    // redraw for each size.
    storeSize(Twist, readFloatAttribute(element, "btwistSize", "twistSize"));
    storeSize(Swing1, readFloatAttribute(element, "bswing1Size", "swing1Size"));
    storeSize(Swing2, readFloatAttribute(element, "bswing2Size", "swing2Size"));
    storeSize(Radius, readFloatAttribute(element, "bradius", "radius"));
    m_stiffness[TwistKind] = readFloatAttribute(element, "btwistStiffness", "twistStiffness");
    m_stiffness[SwingKind] = readFloatAttribute(element, "bswingStiffness", "swingStiffness");
    m_stiffness[LinearKind] = readFloatAttribute(element, "blinearStiffness", "linearStiffness");
    m_damping[TwistKind] = readFloatAttribute(element, "btwistDamping", "twistDamping");
    m_damping[SwingKind] = readFloatAttribute(element, "bswingDamping", "swingDamping");
    m_damping[LinearKind] = readFloatAttribute(element, "blinearDamping", "linearDamping");
    m_set.fill(true);
    m_shapeChanged = true;
    updateDisplayShape();
}

void TwistAndSwingLimit::registerBindings()
{
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<TwistAndSwingLimit>());
    using T = TwistAndSwingLimit;
    // Angle sizes are exposed in the user's unit, and assigning one updates the runtime joint.
    addBinding(table, "twistSize", TwistAndSwingFloatBinding<&T::getUserTwistSize, &T::setUserTwistSize>::instance());
    addBinding(table, "swing1Size",
               TwistAndSwingFloatBinding<&T::getUserSwing1Size, &T::setUserSwing1Size>::instance());
    addBinding(table, "swing2Size",
               TwistAndSwingFloatBinding<&T::getUserSwing2Size, &T::setUserSwing2Size>::instance());
    addBinding(table, "radius", TwistAndSwingFloatBinding<&T::getUserRadiusSize, &T::setUserRadiusSize>::instance());
    // Stiffness and damping setters only store the value; they neither refresh the joint nor
    // request a redraw.
    addBinding(table, "twistStiffness",
               TwistAndSwingFloatBinding<&T::getTwistStiffness, &T::setTwistStiffness>::instance());
    addBinding(table, "swingStiffness",
               TwistAndSwingFloatBinding<&T::getSwingStiffness, &T::setSwingStiffness>::instance());
    addBinding(table, "linearStiffness",
               TwistAndSwingFloatBinding<&T::getLinearStiffness, &T::setLinearStiffness>::instance());
    addBinding(table, "twistDamping", TwistAndSwingFloatBinding<&T::getTwistDamping, &T::setTwistDamping>::instance());
    addBinding(table, "swingDamping", TwistAndSwingFloatBinding<&T::getSwingDamping, &T::setSwingDamping>::instance());
    addBinding(table, "linearDamping",
               TwistAndSwingFloatBinding<&T::getLinearDamping, &T::setLinearDamping>::instance());
}

} // namespace QXData
