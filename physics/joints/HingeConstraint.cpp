/*
 * Stores a hinge's initial angle as the negated X Euler angle of the frame's rotation, so there is
 * no angle field and a read decodes the transform. Limit calls pass through to the HingeLimit
 * member, whose shape is also what gets drawn. The enabled flag decides both whether that shape
 * shows and whether the limits can be reached as a child property. Loading applies the angle, then
 * the transform, then the limits and the flag.
 */
#include "physics/joints/HingeConstraint.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/core/xml/XMLNames.h"

#include "base/core/persist/ExactNumbers.h"
#include "base/core/containers/TypeName.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNode.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "physics/joints/EngineEvents.h"
#include "physics/joints/JointSceneAccess.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/renderer/Renderable.h"
#include "scene/nodes/renderer/RendererHandle.h"

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

namespace QXData {

namespace {

using EnabledBinding = ExprParser::ReadWriteMethodType<HingeConstraint, bool, &HingeConstraint::isEnabled, bool,
                                                      &HingeConstraint::setIsEnabled>;
using InitialAngleBinding = ExprParser::ReadWriteMethodType<HingeConstraint, float,
                                                           &HingeConstraint::getUserInitialTwist, float,
                                                           &HingeConstraint::setUserInitialTwist>;

// Euler order code of the static X, Y, Z sequence.
constexpr int kHingeConstraintEulerOrder = 0;

} // namespace

// The degree is ignored because a hinge has just one. The side must be LowerSide or UpperSide,
// since it indexes the limit's per-side values.
void HingeConstraint::setJointLimit(const JointLimit& limit, int, int which)
{
    m_limit.setFromJointLimit(limit, which);
}

void HingeConstraint::setInitialValue(int degree, float value)
{
    if (degree == 0)
        setInitialValues(QX::Vector3(value, 0.0f, 0.0f));
}

void HingeConstraint::setInitialValues(const QX::Vector3& values)
{
    // The angle goes in negated and getInitialValues negates it again: 0.5 is stored as an X
    // rotation of -0.5 and reads back as about 0.5. The Y and Z values are dropped.
    getTMForBufferRef(FrameBufferPositions::getCurrent())
        .setRotationEulers(kHingeConstraintEulerOrder, QX::Vector3(-values[0], 0.0f, 0.0f));
    setDirtyRecursive();
    JointSceneAccess::requestRedraw();
}

void HingeConstraint::setOwner(RelationshipData* joint)
{
    m_limit.setOwner(joint);
}

void HingeConstraint::markLimitsSet()
{
    m_limit.markSet();
}

void HingeConstraint::setDegreeEnabled(int, bool enabled)
{
    m_enabled = enabled;
    showSubtree(enabled);
    // Fired last, so that listeners which redraw at once already find the new flag and visibility.
    EngineEvents::fire(EngineEvents::kFrameBufferEvent, 0);
}

float HingeConstraint::getInitialValue(int degree)
{
    return degree == 0 ? getInitialValues()[0] : 0.0f;
}

QX::Vector3 HingeConstraint::getInitialValues()
{
    const QX::Vector3 angles = getStoredRotation().toEulers(kHingeConstraintEulerOrder);
    return QX::Vector3(-angles[0], -angles[1], -angles[2]);
}

std::string HingeConstraint::getLimitName(int which)
{
    if (which == LowerSide)
        return "Lower";
    if (which == UpperSide)
        return "Upper";
    return std::string();
}

JointLimit HingeConstraint::getJointLimit(int, int which)
{
    return m_limit.toJointLimit(which);
}

bool HingeConstraint::isDegreeEnabled(int)
{
    return m_enabled;
}

float HingeConstraint::getUserInitialTwist()
{
    return JointSceneAccess::toUserAngle(getInitialValue(0));
}

void HingeConstraint::setUserInitialTwist(float value)
{
    setInitialValue(0, JointSceneAccess::fromUserAngle(value));
}

SymbolSource* HingeConstraint::getChildSymbol(const std::string& name)
{
    // While the frame is disabled the name still ends here with null, and does not fall through to
    // the node's children.
    if (name == "JointLimits")
        return m_enabled ? &m_limit : nullptr;
    return Constraint::getChildSymbol(name);
}

PropertyIterator HingeConstraint::getChildIterator(int token)
{
    // Looked up on the first call and kept, so later calls compare only integers.
    static const int kLimitsToken = XMLNames::getToken("JointLimits");
    if (token == kLimitsToken)
        return m_enabled ? PropertyIterator(static_cast<PropertySource*>(&m_limit)) : PropertyIterator();
    return Constraint::getChildIterator(token);
}

std::unique_ptr<ObjectNode> HingeConstraint::clone()
{
    auto copy = std::make_unique<HingeConstraint>(*this);
    copy->setDirtyRecursive();
    return copy;
}

void HingeConstraint::reset()
{
    // The base reset keeps the node's transform, so the initial angle survives; the scale, the
    // flag and the limit return to their defaults.
    Constraint::reset();
    m_enabled = true;
    m_limit.reset();
}

Element& HingeConstraint::saveToXMLElement(Element& element)
{
    Constraint::saveToXMLElement(element);
    Element& initial = element.addElement("InitialHingeAngle");
    // The angle is written beside the transform that already contains it, so a reader can restore
    // the hinge from the angle alone.
    writeFloatAttribute(initial, getInitialValue(0), "bvalue", "value");
    writeTransformInto(initial);
    writeJointLimits(element);
    element.addAttribute("enabled").setBoolValue(m_enabled);
    return element;
}

void HingeConstraint::loadFromXMLElement(Element& element)
{
    Constraint::loadFromXMLElement(element);
    const Element& initial = element.getElement("InitialHingeAngle");
    if (!XMLNode::isNull(initial)) {
        // The order matters: the angle sets a plain X rotation, and the transform, when the
        // element has one, then replaces it. Reversed, the angle would overwrite the rotation just
        // read.
        setInitialValue(0, readFloatAttribute(initial, "bvalue", "value"));
        readTransformFrom(initial);
    } else {
        // Older files keep the angle on the frame's own element.
        setInitialValue(0, readFloatAttribute(element, "binitialHingeAngle", "initialAngle"));
    }
    readJointLimits(element.getElement("JointLimits"));
    const auto& enabled = element.getAttribute("enabled");
    // A missing attribute means enabled, while a present one must read exactly "true". The flag is
    // assigned directly, so loading fires no event here.
    m_enabled = XMLNode::isNull(enabled) || enabled.getValue() == "true";
}

Renderable* HingeConstraint::createRenderObject(RendererHandle* handle)
{
    if (!handle || !handle->renderer)
        return nullptr;
    Renderable* object = handle->createRenderObject(
        &m_limit.getShape(), &getTMForBuffer(FrameBufferPositions::getCurrent()), this, std::string());
    if (object) {
        // The flag is set on the object itself and, when a frame is being viewed, in that frame's
        // record too, so the limit of a disabled frame starts out hidden in both.
        object->setDrawModeFlag(kShownFlag, m_enabled);
        if (FrameBufferIterator* viewed = FrameBufferPositions::getViewed())
            object->setBufferedDrawModeFlag(kShownFlag, m_enabled, *viewed);
    }
    return object;
}

void HingeConstraint::registerBindings()
{
    ReflectionRegistry::SymbolTable& table = ReflectionRegistry::getInstance().getClassSymbols(
        getStaticTypeName<HingeConstraint>(), getStaticTypeName<TransformNode>());
    addBinding(table, "enabled", EnabledBinding::instance());
    addBinding(table, "initialAngle", InitialAngleBinding::instance());
}

} // namespace QXData
