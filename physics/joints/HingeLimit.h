#pragma once

#include "base/expr/values/PropertySource.h"
#include "physics/joints/JointLimit.h"
#include "scene/nodes/tree/Geometry.h"

#include <array>
#include <string>

namespace QXData {

class RelationshipData;

// The lower and upper limit of a hinge. The two angles are the parameters
// of the limit's shape, which draws them. One "set" flag covers both sides:
// a hinge limit is defined as a whole.
class HingeLimit : public PropertySource {
public:
    enum Side { Lower = 0, Upper = 1 };

    HingeLimit();
    HingeLimit(const HingeLimit&) = default;
    HingeLimit& operator=(const HingeLimit&) = default;

    // Not set, both angles 0, the default stiffness, restitution and damping
    // on both sides; the owner stays.
    void reset();

    bool isSet() const { return m_set; }
    void markSet() { m_set = true; }
    RelationshipData* getOwner() const { return m_owner; }
    void setOwner(RelationshipData* owner) { m_owner = owner; }

    float getLowerLimit() const { return m_shape.getParam(Lower); }
    float getUpperLimit() const { return m_shape.getParam(Upper); }
    // An angle that would pass the other side is refused silently; a change
    // refreshes the owner's runtime joint and redraws the scene.
    void setLowerLimit(float radians);
    void setUpperLimit(float radians);
    float getUserLowerLimit() const;
    float getUserUpperLimit() const;
    void setUserLowerLimit(float value);
    void setUserUpperLimit(float value);

    float getLowerStiffness() const { return m_stiffness[Lower]; }
    float getUpperStiffness() const { return m_stiffness[Upper]; }
    void setLowerStiffness(float value) { m_stiffness[Lower] = value; }
    void setUpperStiffness(float value) { m_stiffness[Upper] = value; }
    float getLowerRestitution() const { return m_restitution[Lower]; }
    float getUpperRestitution() const { return m_restitution[Upper]; }
    void setLowerRestitution(float value) { m_restitution[Lower] = value; }
    void setUpperRestitution(float value) { m_restitution[Upper] = value; }
    float getLowerDamping() const { return m_damping[Lower]; }
    float getUpperDamping() const { return m_damping[Upper]; }
    void setLowerDamping(float value) { m_damping[Lower] = value; }
    void setUpperDamping(float value) { m_damping[Upper] = value; }

    // Side 0 lower, 1 upper. Copies value, stiffness, restitution and
    // damping into the side and marks the whole limit set; no order check,
    // no refresh.
    void setFromJointLimit(const JointLimit& limit, int side);
    // The side's values; set is the limit's one flag.
    JointLimit toJointLimit(int side) const;

    // The shape that draws the limit: kind HingeLimit, parameters 0 and 1
    // the lower and upper angle, named "hardLimits".
    const Geometry& getShape() const { return m_shape; }
    float getShapeParam(int index) const { return m_shape.getParam(index); }
    const std::string& getShapeName() const { return m_shapeName; }
    bool isShapeChanged() const { return m_shapeChanged; }
    void clearShapeChanged() { m_shapeChanged = false; }

    // Publishes the eight names of the limit; part of the joint layer's
    // registration.
    static void registerBindings();

private:
    void limitChanged();
    void setAngle(int side, float radians);

    bool m_set = false;
    std::array<float, 2> m_stiffness{};
    std::array<float, 2> m_restitution{};
    std::array<float, 2> m_damping{};
    // Its parameters 0 and 1 are the lower and upper angle.
    Geometry m_shape{Geometry::HingeLimit};
    std::string m_shapeName;
    bool m_shapeChanged = true;
    RelationshipData* m_owner = nullptr;
};

} // namespace QXData
