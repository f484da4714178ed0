#pragma once

#include "scene/model/characters/CalibrationVariables.h"

namespace QXData {

// Calibration of a hinge-style effector: the gain from position error to
// desired velocity, the bound on that velocity and the largest force the
// drive may use. Stored as "EffectorParameters" with one child per value.
class HingeCalibrationVariables : public CalibrationVariables {
public:
    static constexpr const char* kElementName = "EffectorParameters";

    float getGradient() const override { return m_gradient; }
    float getGradientCap() const override { return m_gradientCap; }
    float getBaseForceCap() const override { return m_baseForceCap; }
    void setGradient(float value) override { m_gradient = value; }
    void setGradientCap(float value) override { m_gradientCap = value; }
    void setBaseForceCap(float value) override { m_baseForceCap = value; }

    void load(const AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& save(AdvXMLParser::Element& parent) const override;
    std::string getTypeName() const override;
    std::unique_ptr<CalibrationVariables> clone() const override;
    void compare(const CalibrationVariables& other, double tolerance) const override;

private:
    float m_gradient = 0.0f;
    float m_gradientCap = 0.0f;
    float m_baseForceCap = 0.0f;
};

} // namespace QXData
