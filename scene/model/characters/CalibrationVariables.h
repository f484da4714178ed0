#pragma once

#include <memory>
#include <string>

namespace AdvXMLParser {
class Element;
}

namespace QXData {

// The settings with which one effector drives its joint within a
// calibration. Hinge and skeletal effectors keep different groups of values;
// each kind answers the other kind's getters with 0 and ignores its setters,
// so callers may ask any variables for any value.
class CalibrationVariables {
public:
    virtual ~CalibrationVariables() = default;

    // Hinge group.
    virtual float getGradient() const { return 0.0f; }
    virtual float getGradientCap() const { return 0.0f; }
    virtual float getBaseForceCap() const { return 0.0f; }
    virtual void setGradient(float) {}
    virtual void setGradientCap(float) {}
    virtual void setBaseForceCap(float) {}

    // Skeletal group. The time delay is only read from files.
    virtual float getLinearStiffness() const { return 0.0f; }
    virtual float getLinearDamping() const { return 0.0f; }
    virtual float getSwingStiffness() const { return 0.0f; }
    virtual float getTwistStiffness() const { return 0.0f; }
    virtual float getSwingDamping() const { return 0.0f; }
    virtual float getTwistDamping() const { return 0.0f; }
    virtual float getSwingForceLimit() const { return 0.0f; }
    virtual float getTwistForceLimit() const { return 0.0f; }
    virtual float getLinearForceLimit() const { return 0.0f; }
    virtual float getTimeDelay() const { return 0.0f; }
    virtual void setLinearStiffness(float) {}
    virtual void setLinearDamping(float) {}
    virtual void setSwingStiffness(float) {}
    virtual void setTwistStiffness(float) {}
    virtual void setSwingDamping(float) {}
    virtual void setTwistDamping(float) {}
    virtual void setSwingForceLimit(float) {}
    virtual void setTwistForceLimit(float) {}
    virtual void setLinearForceLimit(float) {}

    // Reads the values from the element the kind writes; missing values
    // read as 0.
    virtual void load(const AdvXMLParser::Element& element) = 0;
    // Adds the kind's element to the parent, writes the values into it and
    // returns it.
    virtual AdvXMLParser::Element& save(AdvXMLParser::Element& parent) const = 0;
    virtual std::string getTypeName() const = 0;
    // New variables of the same kind holding the same values.
    virtual std::unique_ptr<CalibrationVariables> clone() const = 0;
    // Compares the kind's values with the other's, read through its getters,
    // field by field; the first that differs by more than the tolerance
    // throws CppUnit::CompareException naming the field.
    virtual void compare(const CalibrationVariables& other, double tolerance) const = 0;
};

} // namespace QXData
