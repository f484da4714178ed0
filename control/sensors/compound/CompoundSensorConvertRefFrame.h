#pragma once

#include "control/sensors/compound/CompoundSensor.h"

namespace Sensors {

// Input 0's vector expressed in the reference body's frame, or as it is
// without a reference body.
class CompoundSensorConvertRefFrame : public CompoundSensor {
public:
    static constexpr std::size_t kInputCount = 1;

    void setReferenceBody(QXData::MetaBodyData* metaBody) override { m_referenceBody = metaBody; }
    const QX::Vector3& getVector3() override;
    float getComponent(int index) override;

    void computeVector();

private:
    QX::Vector3 m_vector;
    QXData::MetaBodyData* m_referenceBody = nullptr;
};

} // namespace Sensors
