/*
 * Declares the skeletal kind of calibration behind the common calibration interface, so that
 * callers can read, copy, store and compare it without knowing the kind. The ten values are plain
 * floats with no range checks in the setters. A private table, defined with the methods, links
 * each field to its attributes for loading and saving.
 */
#pragma once

#include "scene/model/characters/CalibrationVariables.h"

namespace QXData {

// Calibration of a skeletal effector: stiffness, damping and force limit of
// its linear, swing and twist drives, and a time delay. Stored as
// "SkeletalEffectorParameters" with one exact float attribute per value.
class SkeletalCalibrationVariables : public CalibrationVariables {
public:
    // Tag that save gives the new element; load does not check it and reads the attributes of
    // whatever element it receives.
    static constexpr const char* kElementName = "SkeletalEffectorParameters";

    float getLinearStiffness() const override { return m_linearStiffness; }
    float getLinearDamping() const override { return m_linearDamping; }
    float getSwingStiffness() const override { return m_swingStiffness; }
    float getTwistStiffness() const override { return m_twistStiffness; }
    float getSwingDamping() const override { return m_swingDamping; }
    float getTwistDamping() const override { return m_twistDamping; }
    float getSwingForceLimit() const override { return m_swingForceLimit; }
    float getTwistForceLimit() const override { return m_twistForceLimit; }
    float getLinearForceLimit() const override { return m_linearForceLimit; }
    float getTimeDelay() const override { return m_timeDelay; }
    void setLinearStiffness(float value) override { m_linearStiffness = value; }
    void setLinearDamping(float value) override { m_linearDamping = value; }
    void setSwingStiffness(float value) override { m_swingStiffness = value; }
    void setTwistStiffness(float value) override { m_twistStiffness = value; }
    void setSwingDamping(float value) override { m_swingDamping = value; }
    void setTwistDamping(float value) override { m_twistDamping = value; }
    void setSwingForceLimit(float value) override { m_swingForceLimit = value; }
    void setTwistForceLimit(float value) override { m_twistForceLimit = value; }
    void setLinearForceLimit(float value) override { m_linearForceLimit = value; }

    // Each value from its exact companion when present, else its decimal
    // text, else 0.
    void load(const AdvXMLParser::Element& element) override;
    // Returns the element it appended, which belongs to the parent's tree and not to the caller.
    AdvXMLParser::Element& save(AdvXMLParser::Element& parent) const override;
    std::string getTypeName() const override;
    std::unique_ptr<CalibrationVariables> clone() const override;
    void compare(const CalibrationVariables& other, double tolerance) const override;

private:
    // Nested in the class so that its table may hold pointers to the private fields below.
    struct StoredValue;
    // The length comes from the definition, so loops over the table must stand after that
    // definition.
    static const StoredValue kStoredValues[];

    // A new record is all zeros until it is loaded or its setters are called.
    float m_linearStiffness = 0.0f;
    float m_linearDamping = 0.0f;
    float m_swingStiffness = 0.0f;
    float m_twistStiffness = 0.0f;
    float m_swingDamping = 0.0f;
    float m_twistDamping = 0.0f;
    float m_swingForceLimit = 0.0f;
    float m_twistForceLimit = 0.0f;
    float m_linearForceLimit = 0.0f;
    // Filled by load and clone; the other nine values can also be changed through setters.
    float m_timeDelay = 0.0f;
};

} // namespace QXData
