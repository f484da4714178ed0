#pragma once

#include "physics/joints/Constraint.h"

namespace QXData {

// The drive reference orientation of a skeletal joint: twist-swing angles
// kept directly (not inverted) in the frame's rotation.
class DriveFrame : public Constraint {
public:
    DriveFrame() = default;
    DriveFrame(const DriveFrame& other) = default;

    void setInitialValue(int degree, float value) override { setInitialValueOf(degree, value); }
    void setInitialValues(const QX::Vector3& values) override;
    float getInitialValue(int degree) override { return getInitialValueOf(degree); }
    QX::Vector3 getInitialValues() override;
    int getNumDegrees() override { return TwistAndSwingLimit::kNumDegrees; }
    const QX::Vector3& getDriveFrameOffset() const { return m_driveFrameOffset; }

    std::unique_ptr<ObjectNode> clone() override;
    void reset() override;
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    void loadFromXMLElement(AdvXMLParser::Element& element) override;

private:
    // The last offset set; the offset itself is the frame's rotation.
    QX::Vector3 m_driveFrameOffset{0.0f, 0.0f, 0.0f};
};

} // namespace QXData
