#pragma once

#include "control/sensors/compound/CompoundSensor.h"

#include <array>

namespace Sensors {

// One of a character's body planes through its reference body, built from
// a vertical axis (input 0) and a horizontal axis (input 1), and the signed
// distance of a point from it. Scripts reach the plane through
// "checkDistance", "getVertAxis" and "getHorzAxis"; the plain sensor
// readings stay at their defaults.
class CompoundSensorPlanes : public CompoundSensor {
public:
    static constexpr std::size_t kInputCount = 2;

    void setReferenceBody(QXData::MetaBodyData* metaBody) override { m_referenceBody = metaBody; }
    // Recomputes the plane a*x + b*y + c*z + d = 0 and the axes. Without both
    // inputs or the reference body nothing changes.
    virtual void computePlane() = 0;

    // The signed distance of the point from the freshly computed plane,
    // positive on the side its normal points to; 0.0 when the plane cannot
    // be computed.
    float checkDistance(const QX::Vector3& point);
    // The axes as last computed; (0, 0, 0) before the first computation.
    const QX::Vector3& getVertAxis() const { return m_verticalAxis; }
    const QX::Vector3& getHorzAxis() const { return m_horizontalAxis; }
    const QX::Vector3& getNormal() const { return m_normal; }

    // "checkDistance", "getVertAxis" and "getHorzAxis".
    static void registerBindings();

protected:
    CompoundSensorPlanes() = default;
    CompoundSensorPlanes(const CompoundSensorPlanes&) = default;

    // What a kind builds its three points from: the reference point P0, the
    // vertical axis V and the part of H orthogonal to V, scaled by |V|^2
    // ((V x H) x V). Also stores both axes. False when an input or the
    // reference body is missing.
    struct Frame {
        QX::Vector3 origin;
        QX::Vector3 vertical;
        QX::Vector3 orthogonal;
    };
    bool readFrame(Frame& frame);
    // The plane through three points.
    void setPlaneThrough(const QX::Vector3& p1, const QX::Vector3& p2, const QX::Vector3& p3);

private:
    bool canComputePlane() const { return hasInputs(kInputCount) && m_referenceBody; }

    QXData::MetaBodyData* m_referenceBody = nullptr;
    double m_distance = 0.0;
    QX::Vector3 m_normal;
    std::array<double, 4> m_plane{};
    QX::Vector3 m_verticalAxis;
    QX::Vector3 m_horizontalAxis;
};

} // namespace Sensors
