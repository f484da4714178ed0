/*
 * Keeps the stored mass description of a body part apart from the live body simulated from it.
 * incarnate makes the live body, the forwarding calls act on it while it exists, and disincarnate
 * ends it. Changes of the shape come back through geometryChanged and geometryResizing, which pass
 * the new size to the owning body part. Loading begins with reset, which also clears the owner, so
 * the owner has to be set after a load for shape changes to reach it.
 */
#include "scene/nodes/bodies/InertialBodyData.h"

#include "base/core/errors/QXException.h"
#include "base/core/containers/TypeName.h"
#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "base/core/xml/XMLNode.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/RuntimeBodyCreator.h"

namespace QXData {

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

namespace {

using DensityBinding = ExprParser::ReadWriteMethodType<InertialBodyData, float, &InertialBodyData::getDensity, float,
                                                       &InertialBodyData::setDensity>;

// The vector element form: a child "Vector3" of a child of the given name.
void writeVectorUnlessZero(Element& element, const char* name, const QX::Vector3& value)
{
    // Zero is what reset leaves behind, so a vector left out of the file loads back as zero.
    if (value == QX::Vector3())
        return;
    value.writeElement(element.getOrAddElement(name));
}

void writeValueUnlessZero(Element& element, const char* name, float value)
{
    if (value == 0.0f)
        return;
    element.getOrAddElement(name).setFloatValue(value);
}

} // namespace

InertialBodyData::InertialBodyData()
{
    // Besides the default values, this ties the shape to this object as its parent.
    reset();
}

InertialBodyData::InertialBodyData(const InertialBodyData& source)
    : PropertySource(source),
      GeometryParent(source),
      m_name(source.m_name),
      m_geometry(source.m_geometry),
      m_density(source.m_density),
      m_linearVelocity(source.m_linearVelocity),
      m_angularVelocity(source.m_angularVelocity),
      m_linearVelocityDamping(source.m_linearVelocityDamping),
      m_angularVelocityDamping(source.m_angularVelocityDamping),
      m_force(source.m_force),
      m_torque(source.m_torque)
{
    // The shape reports changes to its parent, so the copied one is tied to this object rather
    // than left with whatever the copy carried over. Owner and runtime body keep their null
    // defaults.
    m_geometry.setGeometryParent(this);
}

InertialBodyData::~InertialBodyData() = default;

void InertialBodyData::reset()
{
    m_name.clear();
    m_geometry.reset();
    m_density = kDefaultDensity;
    m_linearVelocity = QX::Vector3();
    m_angularVelocity = QX::Vector3();
    m_linearVelocityDamping = 0.0f;
    m_angularVelocityDamping = 0.0f;
    m_force = QX::Vector3();
    m_torque = QX::Vector3();
    // The link to the body part goes too. Whoever resets or loads an attached object has to call
    // setOwnerBody again, or geometryChanged and geometryResizing will do nothing.
    m_ownerBody = nullptr;
    m_geometry.setGeometryParent(this);
}

PropertyIterator InertialBodyData::getChildIterator(int token)
{
    static const int kGeometryToken = XMLNames::getToken("Geometry");
    static const int kInertiaToken = XMLNames::getToken("Inertia");
    if (token == kGeometryToken)
        return PropertyIterator(static_cast<PropertySource*>(&m_geometry));
    // The density is bound on this class itself, so "Inertia" leads back to the same object and
    // "density" is found there. A token other than these two gives an empty iterator.
    if (token == kInertiaToken)
        return PropertyIterator(static_cast<PropertySource*>(this));
    return PropertyIterator();
}

float InertialBodyData::getStoredMass() const
{
    // A volume of 0.5 at the default density 0.75 gives 0.5 * 0.75 * 1000 = 375. It follows the
    // stored shape and density at once, whereas getMass asks the runtime body.
    return m_geometry.getVolume() * m_density * kMassPerVolumeAndDensity;
}

void InertialBodyData::incarnate(const QX::Matrix4& transform)
{
    // The old body leaves the simulation before the new one enters it.
    m_runtimeBody.reset();
    RuntimeBodyCreator* creator = RuntimeBodyCreator::getInstance();
    // By now the previous runtime body is gone, so after this exception the object has none and
    // the forwarding calls do nothing.
    if (!creator)
        throw QXException("No physics layer is installed to make the runtime body of '" + m_name + "'");
    m_runtimeBody = creator->create(*this, transform);
}

void InertialBodyData::reinitialiseRuntimeBody(const QX::Matrix4& transform)
{
    // The existing runtime body is kept and refilled, so pointers from getRuntimeBody stay valid,
    // which they do not across incarnate.
    if (m_runtimeBody)
        m_runtimeBody->reinitialise(*this, transform);
}

void InertialBodyData::disincarnate()
{
    m_runtimeBody.reset();
}

void InertialBodyData::updateMassProperties()
{
    // setDensity only stores its value, so changing the density does not by itself alter a live
    // body.
    if (m_runtimeBody)
        m_geometry.setBodyMassProperties(*m_runtimeBody);
}

float InertialBodyData::getDistanceToPoint(QX::Vector4& nearest, const QX::Vector4& point) const
{
    return m_geometry.getDistanceToPoint(nearest, point);
}

float InertialBodyData::getAreaToNormal(const QX::Vector4& direction) const
{
    return m_geometry.getAreaToNormal(direction);
}

void InertialBodyData::enable()
{
    if (m_runtimeBody)
        m_runtimeBody->enable();
}

void InertialBodyData::disable()
{
    if (m_runtimeBody)
        m_runtimeBody->disable();
}

void InertialBodyData::applyImpulseViaVelocity(const QX::Vector3& velocityChange)
{
    if (m_runtimeBody)
        m_runtimeBody->applyImpulseViaVelocity(velocityChange);
}

float InertialBodyData::getMass() const
{
    // Gives 0 for a body part that is not simulated, even if its stored mass is not 0;
    // getStoredMass works in both states.
    return m_runtimeBody ? m_runtimeBody->getMass() : 0.0f;
}

void InertialBodyData::addForce(const QX::Vector3& force)
{
    if (m_runtimeBody)
        m_runtimeBody->addForce(force);
}

void InertialBodyData::addImpulse(const QX::Vector3& impulse)
{
    if (m_runtimeBody)
        m_runtimeBody->addImpulse(impulse);
}

void InertialBodyData::addTorque(const QX::Vector3& torque)
{
    if (m_runtimeBody)
        m_runtimeBody->addTorque(torque);
}

void InertialBodyData::addForceAtPosition(const QX::Vector3& force, const QX::Vector3& position)
{
    if (m_runtimeBody)
        m_runtimeBody->addForceAtPosition(force, position);
}

void InertialBodyData::addImpulseAtPosition(const QX::Vector3& impulse, const QX::Vector3& position)
{
    if (m_runtimeBody)
        m_runtimeBody->addImpulseAtPosition(impulse, position);
}

void InertialBodyData::resetForcesAndImpulses()
{
    if (m_runtimeBody)
        m_runtimeBody->resetForcesAndImpulses();
}

void InertialBodyData::getLinearVelocity(QX::Vector3& out) const
{
    // Reads the simulated velocity. Without a runtime body the result is zero and not the stored
    // initial velocity, which getInitialLinearVelocity returns. The output is written either way,
    // so no old value is left in it.
    out = m_runtimeBody ? m_runtimeBody->getLinearVelocity() : QX::Vector3();
}

void InertialBodyData::getAngularVelocity(QX::Vector3& out) const
{
    out = m_runtimeBody ? m_runtimeBody->getAngularVelocity() : QX::Vector3();
}

void InertialBodyData::getLinearAcceleration(QX::Vector3& out) const
{
    out = m_runtimeBody ? m_runtimeBody->getLinearAcceleration() : QX::Vector3();
}

void InertialBodyData::getAngularAcceleration(QX::Vector3& out) const
{
    out = m_runtimeBody ? m_runtimeBody->getAngularAcceleration() : QX::Vector3();
}

void InertialBodyData::getForce(QX::Vector3& out) const
{
    // The live force, not the stored one from getStoredForce; the same holds for getTorque and
    // getStoredTorque.
    out = m_runtimeBody ? m_runtimeBody->getForce() : QX::Vector3();
}

void InertialBodyData::getTorque(QX::Vector3& out) const
{
    out = m_runtimeBody ? m_runtimeBody->getTorque() : QX::Vector3();
}

void InertialBodyData::getVelocityAtPoint(QX::Vector3& out, const QX::Vector3& point) const
{
    out = m_runtimeBody ? m_runtimeBody->getVelocityAtPoint(point) : QX::Vector3();
}

// A new kind draws differently: the body part takes the converted size and
// its drawing is rebuilt where the old one hung. Nothing is drawn while the
// parent node has no render object.
void InertialBodyData::geometryChanged()
{
    // Without an owner, as during a load after reset has cleared it, there is no drawing to
    // rebuild and the change ends here.
    ObjectNode* parent = m_ownerBody ? m_ownerBody->getParent() : nullptr;
    if (!parent || !parent->getRenderObject())
        return;
    m_ownerBody->setSize(QX::Vector4(m_geometry.getParam0(), m_geometry.getParam1(), m_geometry.getParam2(),
                                     MetaBodyData::kShapeChangeFourthSize));
    // The old render object is released before the parent is asked to create them again, so the
    // body part is drawn anew for the new kind of shape.
    m_ownerBody->releaseRenderObject();
    parent->createRenderObjects(m_ownerBody);
}

void InertialBodyData::geometryResizing(float p0, float p1, float p2, float)
{
    // Uses the sizes passed in rather than reading the shape. The fourth one is ignored in favour
    // of the same constant that geometryChanged uses. The drawing is not rebuilt here.
    if (m_ownerBody)
        m_ownerBody->setSize(QX::Vector4(p0, p1, p2, MetaBodyData::kShapeChangeFourthSize));
}

Element& InertialBodyData::saveToXML(Element& parent) const
{
    Element& element = parent.addElement("InertialBody");
    AdvXMLParser::writeStringAttributeIfNotEmpty(element, "name", m_name);
    m_geometry.saveToXML(element);
    // Written even at its default value, unlike the velocities, dampings, force and torque, which
    // are left out when zero.
    element.getOrAddElement("Inertia").addAttribute("density").setFloatValue(m_density);
    writeVectorUnlessZero(element, "LinearVelocity", m_linearVelocity);
    writeVectorUnlessZero(element, "AngularVelocity", m_angularVelocity);
    writeValueUnlessZero(element, "LinearVelocityDamping", m_linearVelocityDamping);
    writeValueUnlessZero(element, "AngularVelocityDamping", m_angularVelocityDamping);
    writeVectorUnlessZero(element, "Force", m_force);
    writeVectorUnlessZero(element, "Torque", m_torque);
    return element;
}

void InertialBodyData::loadFromXML(const Element& element)
{
    // Clears values from an earlier load, since elements missing from the file are simply not
    // visited below. Without an "Inertia" child, for instance, the density stays at 0.75.
    reset();
    m_name = element.getAttribute("name").getValue();
    // Saving leaves out a damping of zero, so a missing element has to read as 0 here.
    m_linearVelocityDamping = element.getElement("LinearVelocityDamping").getFloatValue();
    m_angularVelocityDamping = element.getElement("AngularVelocityDamping").getFloatValue();
    for (const auto& node : element.getChildren()) {
        // Children that are not elements, such as text between the tags, must be skipped before
        // the cast below.
        if (!node->isKindOf(XMLNode::ELEMENT_NODE))
            continue;
        const Element& child = static_cast<const Element&>(*node);
        const std::string& name = child.getName();
        if (name == "Inertia") {
            // Older files keep the density as the text of a "Density" child.
            const AdvXMLParser::Attribute& density = child.getAttribute("density");
            // The attribute wins when both forms are present: density="2" beside a "Density" child
            // of 3 gives 2.
            m_density = XMLNode::isNull(density) ? child.getElement("Density").getFloatValue()
                                                 : density.getFloatValue();
        } else if (name == "Geometry") {
            // A default that has to come before the shape is read, so that a material named in the
            // element can replace it.
            m_geometry.setRenderMaterial("inertial");
            m_geometry.loadFromXML(child);
        } else if (name == "LinearVelocity") {
            // The value sits one level down, in the "Vector3" child that saving wrote; the other
            // three vectors follow the same form.
            m_linearVelocity.read(child.getElement("Vector3"));
        } else if (name == "AngularVelocity") {
            m_angularVelocity.read(child.getElement("Vector3"));
        } else if (name == "Force") {
            m_force.read(child.getElement("Vector3"));
        } else if (name == "Torque") {
            m_torque.read(child.getElement("Vector3"));
        }
    }
}

void InertialBodyData::registerBindings()
{
    ReflectionRegistry& registry = ReflectionRegistry::getInstance();
    // Scripts read and write the density through getDensity and setDensity, so a script's change
    // is stored but does not reach a live body by itself.
    addBinding(registry.getClassSymbols(getStaticTypeName<InertialBodyData>()), "density",
               DensityBinding::instance());
}

} // namespace QXData
