#pragma once

#include "base/expr/values/PropertySource.h"
#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"
#include "base/math/Vector4.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/tree/GeometryParent.h"
#include "scene/nodes/tree/RuntimeBody.h"

#include <memory>
#include <string>

namespace AdvXMLParser {
class Element;
}

namespace QXData {

class MetaBodyData;

// The mass description of one body part: a shape, a density, the initial
// velocities and dampings given to the simulated body, and a stored force
// and torque. While the body part is simulated it owns the runtime body and
// forwards the body part's requests to it; without one, requests do nothing
// and reads give zero. Saved as "InertialBody" inside the body part.
class InertialBodyData : public PropertySource, public GeometryParent {
public:
    static constexpr float kDefaultDensity = 0.75f;
    // Mass is volume * density * this.
    static constexpr float kMassPerVolumeAndDensity = 1000.0f;

    InertialBodyData();
    // The stored values and a shape of its own; no runtime body and no owner
    // (the receiving body part sets it).
    InertialBodyData(const InertialBodyData& source);
    InertialBodyData& operator=(const InertialBodyData&) = delete;
    ~InertialBodyData() override;

    // The stored values back to a new body's; the runtime body stays.
    void reset();

    // SymbolSource and PropertySource
    const std::string& getName() override { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    // "Geometry" gives the shape, "Inertia" this object.
    PropertyIterator getChildIterator(int token) override;

    Geometry& getGeometry() { return m_geometry; }
    const Geometry& getGeometry() const { return m_geometry; }
    float getDensity() const { return m_density; }
    // A runtime body keeps its mass until its mass properties are set again.
    void setDensity(float density) { m_density = density; }
    const QX::Vector3& getInitialLinearVelocity() const { return m_linearVelocity; }
    void setInitialLinearVelocity(const QX::Vector3& velocity) { m_linearVelocity = velocity; }
    const QX::Vector3& getInitialAngularVelocity() const { return m_angularVelocity; }
    void setInitialAngularVelocity(const QX::Vector3& velocity) { m_angularVelocity = velocity; }
    float getInitialLinearVelocityDamping() const { return m_linearVelocityDamping; }
    void setInitialLinearVelocityDamping(float damping) { m_linearVelocityDamping = damping; }
    float getInitialAngularVelocityDamping() const { return m_angularVelocityDamping; }
    void setInitialAngularVelocityDamping(float damping) { m_angularVelocityDamping = damping; }
    const QX::Vector3& getStoredForce() const { return m_force; }
    void setStoredForce(const QX::Vector3& force) { m_force = force; }
    const QX::Vector3& getStoredTorque() const { return m_torque; }
    void setStoredTorque(const QX::Vector3& torque) { m_torque = torque; }
    MetaBodyData* getOwnerBody() const { return m_ownerBody; }
    void setOwnerBody(MetaBodyData* owner) { m_ownerBody = owner; }

    // Volume * density * 1000 of the stored shape (0 for shapes without a
    // volume), without asking the simulation.
    float getStoredMass() const;

    // The runtime body, made by the installed RuntimeBodyCreator from this
    // object at the transform; a previous one is destroyed first. Throws
    // QXException when no physics layer is installed.
    void incarnate(const QX::Matrix4& transform);
    // The runtime body takes this object's values and the transform again;
    // nothing without one.
    void reinitialiseRuntimeBody(const QX::Matrix4& transform);
    // Destroys the runtime body, taking it out of the simulation.
    void disincarnate();
    RuntimeBody* getRuntimeBody() const { return m_runtimeBody.get(); }
    // The shape sets the runtime body's mass and inertia.
    void updateMassProperties();

    // Shape queries in the body's own frame.
    float getDistanceToPoint(QX::Vector4& nearest, const QX::Vector4& point) const;
    float getAreaToNormal(const QX::Vector4& direction) const;

    // Forwarded to the runtime body; without one the operations do nothing
    // and the reads give zero.
    void enable();
    void disable();
    void applyImpulseViaVelocity(const QX::Vector3& velocityChange);
    float getMass() const;
    void addForce(const QX::Vector3& force);
    void addImpulse(const QX::Vector3& impulse);
    void addTorque(const QX::Vector3& torque);
    void addForceAtPosition(const QX::Vector3& force, const QX::Vector3& position);
    void addImpulseAtPosition(const QX::Vector3& impulse, const QX::Vector3& position);
    void resetForcesAndImpulses();
    void getLinearVelocity(QX::Vector3& out) const;
    void getAngularVelocity(QX::Vector3& out) const;
    void getLinearAcceleration(QX::Vector3& out) const;
    void getAngularAcceleration(QX::Vector3& out) const;
    void getForce(QX::Vector3& out) const;
    void getTorque(QX::Vector3& out) const;
    void getVelocityAtPoint(QX::Vector3& out, const QX::Vector3& point) const;

    // GeometryParent: the owning body part's size follows the shape; that
    // update belongs to the body part and arrives with it.
    void geometryChanged() override;
    void geometryResizing(float p0, float p1, float p2, float p3) override;

    // Appends the "InertialBody" element to the parent and returns it.
    AdvXMLParser::Element& saveToXML(AdvXMLParser::Element& parent) const;
    // Resets, then reads an "InertialBody" element.
    void loadFromXML(const AdvXMLParser::Element& element);

    // "density"; part of the scene's registration.
    static void registerBindings();

private:
    std::string m_name;
    Geometry m_geometry;
    float m_density = kDefaultDensity;
    QX::Vector3 m_linearVelocity;
    QX::Vector3 m_angularVelocity;
    float m_linearVelocityDamping = 0.0f;
    float m_angularVelocityDamping = 0.0f;
    QX::Vector3 m_force;
    QX::Vector3 m_torque;
    // Declared after the shape, so it is destroyed before it.
    std::unique_ptr<RuntimeBody> m_runtimeBody;
    MetaBodyData* m_ownerBody = nullptr;
};

} // namespace QXData
