#pragma once

#include "control/EffectorBase.h"
#include "control/SkeletalEffectorSettings.h"

// The run-time effector of a skeletal joint: it hands the joint's linear
// and angular drives their modes, gains and targets. So far it carries its
// settings from the stored effector through calibrations and resets; the
// per-tick drive, desired poses and readings come with the skeletal drive.
class EffectorSkeletal : public EffectorBase {
public:
    // The stored record must be a QXData::EffectorSkeletalData (else
    // std::bad_cast); its settings become the starting and current ones.
    void initFromData(const QXData::EffectorBaseData& stored) override;
    bool isActive() const override { return m_settings.active; }
    void setActive(bool active) override { m_settings.active = active; }
    // The nine gains and the time delay of the calibration's entry; none
    // changes nothing.
    void setCalibration(const std::string& name) override;
    void setDesiredPose(const std::string&) override {}
    // Back to the starting settings.
    void reset() override;
    // The nine gains by the factor; the time delay stays.
    void scaleCalibration(float factor) override;
    void tick() override {}
    void getRawDesiredForTransform(QX::Vector4&, const QX::Matrix4&) override {}

    const SkeletalEffectorSettings& getInitialSettings() const { return m_initialSettings; }
    const SkeletalEffectorSettings& getSettings() const { return m_settings; }

private:
    SkeletalEffectorSettings m_initialSettings;
    SkeletalEffectorSettings m_settings;
};
