#pragma once

#include "base/expr/values/PropertySource.h"
#include "physics/joints/JointLimit.h"
#include "scene/nodes/tree/Geometry.h"

#include <array>
#include <string>

namespace AdvXMLParser {
class Element;
}

namespace QXData {

class RelationshipData;

// The twist, swing1, swing2 and radius limits of a twist-and-swing joint.
// Four degrees over three kinds: degree 0 is the twist kind, degrees 1 and 2
// the swing kind, degree 3 (the radius, a length) the linear kind; stiffness,
// damping and the set flags are per kind. The sizes are the parameters of the
// set's shape; the display shape is a copy brought up to date when the user
// edits a size.
//
// The set reaches its owning joint through the owner field of the frame
// that holds it, so a new owner of the frame is the set's owner too.
class TwistAndSwingLimit : public PropertySource {
public:
    enum Degree { Twist = 0, Swing1 = 1, Swing2 = 2, Radius = 3 };
    enum Kind { TwistKind = 0, SwingKind = 1, LinearKind = 2 };
    static constexpr int kNumDegrees = 4;
    static constexpr int kNumKinds = 3;

    // The set reads its owner through the given field.
    explicit TwistAndSwingLimit(RelationshipData* const& owner);
    TwistAndSwingLimit(const TwistAndSwingLimit&) = default;
    // Values only: the set keeps its owner field and shape name.
    TwistAndSwingLimit& operator=(const TwistAndSwingLimit& other);

    static int kindOfDegree(int degree);

    // Flags false, sizes 0, the display shape brought up to date, the
    // default stiffness and damping for each kind.
    void reset();

    bool isKindSet(int kind) const { return m_set[kind]; }
    // Marks every kind set.
    void markSet() { m_set.fill(true); }
    bool areAllKindsSet() const { return m_set[TwistKind] && m_set[SwingKind] && m_set[LinearKind]; }
    void setKindSet(int kind, bool set) { m_set[kind] = set; }
    RelationshipData* getOwner() const { return *m_owner; }

    float getSize(int degree) const { return m_shape.getParam(degree); }
    // Stores the size; refreshes the owner's runtime joint and redraws.
    void setSize(int degree, float value);
    void setTwistSize(float radians) { setSize(Twist, radians); }
    void setSwing1Size(float radians) { setSize(Swing1, radians); }
    void setSwing2Size(float radians) { setSize(Swing2, radians); }
    void setRadiusSize(float length) { setSize(Radius, length); }

    float getUserTwistSize() const;
    float getUserSwing1Size() const;
    float getUserSwing2Size() const;
    float getUserRadiusSize() const { return getSize(Radius); }
    void setUserTwistSize(float value);
    void setUserSwing1Size(float value);
    void setUserSwing2Size(float value);
    void setUserRadiusSize(float value);

    float getStiffness(int degree) const { return m_stiffness[kindOfDegree(degree)]; }
    void setStiffness(int degree, float value) { m_stiffness[kindOfDegree(degree)] = value; }
    float getDamping(int degree) const { return m_damping[kindOfDegree(degree)]; }
    void setDamping(int degree, float value) { m_damping[kindOfDegree(degree)] = value; }
    float getTwistStiffness() const { return m_stiffness[TwistKind]; }
    float getSwingStiffness() const { return m_stiffness[SwingKind]; }
    float getLinearStiffness() const { return m_stiffness[LinearKind]; }
    void setTwistStiffness(float value) { m_stiffness[TwistKind] = value; }
    void setSwingStiffness(float value) { m_stiffness[SwingKind] = value; }
    void setLinearStiffness(float value) { m_stiffness[LinearKind] = value; }
    float getTwistDamping() const { return m_damping[TwistKind]; }
    float getSwingDamping() const { return m_damping[SwingKind]; }
    float getLinearDamping() const { return m_damping[LinearKind]; }
    void setTwistDamping(float value) { m_damping[TwistKind] = value; }
    void setSwingDamping(float value) { m_damping[SwingKind] = value; }
    void setLinearDamping(float value) { m_damping[LinearKind] = value; }

    // Size of the degree, stiffness, damping and set flag of its kind; the
    // restitution is not used. No refresh.
    void setFromJointLimit(const JointLimit& limit, int degree);
    JointLimit toJointLimit(int degree) const;

    // The ten float attributes of "SoftLimits" and "HardLimits", each with
    // its exact companion. Reading marks every kind set.
    void writeAttributes(AdvXMLParser::Element& element) const;
    void readAttributes(const AdvXMLParser::Element& element);

    // The shape (kind SwingLimit, parameters 0 to 3 the sizes) and its
    // display copy.
    const Geometry& getShape() const { return m_shape; }
    const Geometry& getDisplayShape() const { return m_displayShape; }
    float getShapeParam(int index) const { return m_shape.getParam(index); }
    float getDisplayShapeParam(int index) const { return m_displayShape.getParam(index); }
    const std::string& getShapeName() const { return m_shapeName; }
    void setShapeName(const std::string& name) { m_shapeName = name; }
    bool isShapeChanged() const { return m_shapeChanged; }
    void clearShapeChanged() { m_shapeChanged = false; }
    void updateDisplayShape();

    // Publishes the ten names of the set; part of the joint layer's
    // registration.
    static void registerBindings();

private:
    void storeSize(int degree, float value);
    void setUserSize(int degree, float radians);

    std::array<bool, kNumKinds> m_set{};
    // The four degrees are the shape's parameters, in degree order.
    Geometry m_shape{Geometry::SwingLimit};
    Geometry m_displayShape{Geometry::SwingLimit};
    std::array<float, kNumKinds> m_stiffness{};
    std::array<float, kNumKinds> m_damping{};
    RelationshipData* const* m_owner;
    std::string m_shapeName;
    bool m_shapeChanged = true;
};

} // namespace QXData
