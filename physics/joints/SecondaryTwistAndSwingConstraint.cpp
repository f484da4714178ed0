/*
 * Gives the second frame its angle access, its property names and its XML form. The angle calls go
 * down to code shared through Constraint and use the internal unit; the user accessors convert on
 * the way in and out, and registerBindings publishes the converted values. Scripts and the
 * property editor reach this same node as "SecondaryFrameOffset", which is also the name of its
 * offset in XML.
 */
#include "physics/joints/SecondaryTwistAndSwingConstraint.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/core/xml/XMLNames.h"

#include "base/core/containers/TypeName.h"
#include "base/core/xml/Element.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "physics/joints/JointSceneAccess.h"

using AdvXMLParser::Element;

namespace QXData {

namespace {

template <auto Getter, auto Setter>
using SecondaryFrameFloatBinding =
    ExprParser::ReadWriteMethodType<SecondaryTwistAndSwingConstraint, float, Getter, float, Setter>;

} // namespace

void SecondaryTwistAndSwingConstraint::setInitialValue(int degree, float value)
{
    setInitialValueOf(degree, value);
}

void SecondaryTwistAndSwingConstraint::setInitialValues(const QX::Vector3& values)
{
    // The flag selects the inverse form. getInitialValues passes the same one; if the two
    // differed, angles would not read back as they were set.
    setRotationFromTSA(values, true);
}

float SecondaryTwistAndSwingConstraint::getInitialValue(int degree)
{
    return getInitialValueOf(degree);
}

QX::Vector3 SecondaryTwistAndSwingConstraint::getInitialValues()
{
    return getTSAFromRotation(true);
}

float SecondaryTwistAndSwingConstraint::getUserInitial(int degree)
{
    return JointSceneAccess::toUserAngle(getInitialValue(degree));
}

void SecondaryTwistAndSwingConstraint::setUserInitial(int degree, float value)
{
    setInitialValue(degree, JointSceneAccess::fromUserAngle(value));
}

SymbolSource* SecondaryTwistAndSwingConstraint::getChildSymbol(const std::string& name)
{
    if (name == "SecondaryFrameOffset")
        return this;
    return Constraint::getChildSymbol(name);
}

PropertyIterator SecondaryTwistAndSwingConstraint::getChildIterator(int token)
{
    // Looked up on the first call and kept, so later calls only compare integers.
    static const int kOffsetToken = XMLNames::getToken("SecondaryFrameOffset");
    if (token == kOffsetToken)
        return PropertyIterator(static_cast<PropertySource*>(this));
    return Constraint::getChildIterator(token);
}

std::unique_ptr<ObjectNode> SecondaryTwistAndSwingConstraint::clone()
{
    // The copy constructor copies m_primaryFrame too, so the clone refers to the source's primary
    // frame until setPrimaryFrame gives it another.
    auto copy = std::make_unique<SecondaryTwistAndSwingConstraint>(*this);
    copy->setDirtyRecursive();
    return copy;
}

Element& SecondaryTwistAndSwingConstraint::saveToXMLElement(Element& element)
{
    Constraint::saveToXMLElement(element);
    writeOffsetElement(element, "SecondaryFrameOffset");
    return element;
}

void SecondaryTwistAndSwingConstraint::loadFromXMLElement(Element& element)
{
    Constraint::loadFromXMLElement(element);
    // The offset is read after the base part, in the order saveToXMLElement writes them, so it is
    // applied on top of what the base loaded.
    readOffsetElement(element, "SecondaryFrameOffset");
}

void SecondaryTwistAndSwingConstraint::registerBindings()
{
    ReflectionRegistry::SymbolTable& table = ReflectionRegistry::getInstance().getClassSymbols(
        getStaticTypeName<SecondaryTwistAndSwingConstraint>(), getStaticTypeName<TransformNode>());
    using S = SecondaryTwistAndSwingConstraint;
    addBinding(table, "twist",
               SecondaryFrameFloatBinding<&S::getUserInitialTwist, &S::setUserInitialTwist>::instance());
    addBinding(table, "swing1",
               SecondaryFrameFloatBinding<&S::getUserInitialSwing1, &S::setUserInitialSwing1>::instance());
    addBinding(table, "swing2",
               SecondaryFrameFloatBinding<&S::getUserInitialSwing2, &S::setUserInitialSwing2>::instance());
}

} // namespace QXData
