#pragma once

#include "base/expr/values/PropertySource.h"

namespace AdvXMLParser {
class Element;
}

namespace QXData {

// One limit of one degree on one side: the form in which frames, files and
// joints hand limits to each other. The value is an angle in radians (or a
// length for a radius degree).
class JointLimit : public PropertySource {
public:
    static constexpr float kDefaultStiffness = 1.5f;
    static constexpr float kDefaultRestitution = 0.1f;
    static constexpr float kDefaultDamping = 1000.0f;

    JointLimit() = default;
    JointLimit(const JointLimit&) = default;
    JointLimit& operator=(const JointLimit&) = default;

    void reset() { *this = JointLimit(); }

    bool isSet() const { return m_set; }
    void setSet(bool set) { m_set = set; }
    float getValue() const { return m_value; }
    void setValue(float value) { m_value = value; }
    float getStiffness() const { return m_stiffness; }
    void setStiffness(float value) { m_stiffness = value; }
    float getRestitution() const { return m_restitution; }
    void setRestitution(float value) { m_restitution = value; }
    float getDamping() const { return m_damping; }
    void setDamping(float value) { m_damping = value; }
    // The value in the user's angle unit.
    float getUserValue() const;
    void setUserValue(float value);

    // "Value", "Stiffness", "Restitution", "Damping" as child elements of
    // the element; nothing while the limit is not set.
    void writeLimitElements(AdvXMLParser::Element& element) const;
    // Reads them back (an absent child reads as 0) and marks the limit set.
    void readLimitElements(const AdvXMLParser::Element& element);

    // Publishes "Value", "Stiffness", "Restitution" and "Damping"; part of
    // the joint layer's registration.
    static void registerBindings();

private:
    bool m_set = false;
    float m_value = 0.0f;
    float m_stiffness = kDefaultStiffness;
    float m_restitution = kDefaultRestitution;
    float m_damping = kDefaultDamping;
};

} // namespace QXData
