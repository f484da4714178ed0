#pragma once

#include "tools/Camera.h"

namespace QXCamera {

// A camera with a perspective projection, standing zoom units from its
// look-at point.
class Perspective : public Camera {
public:
    static constexpr double kDefaultFieldOfView = 60.0;
    static constexpr float kHomePitch = -0.3f;
    static constexpr float kHomeZoom = 10.0f;
    static constexpr double kDefaultFrontCutPlane = 0.01;
    static constexpr double kDefaultBackCutPlane = 100.0;

    Perspective(const bool* yUpFlag, const bool* orthoLockFlag);

    void setFieldOfView(double degrees) override { m_fieldOfView = degrees; }
    double getFieldOfView() const override { return m_fieldOfView; }
    void applyProjection() const override;
    // The height of a 60-degree view at that depth, whatever the field of
    // view: the dolly step and the pixel scale follow it.
    float getViewSizeAtDepth(float depth) const override;
    bool isOrthogonal() const override { return false; }

private:
    double m_fieldOfView = kDefaultFieldOfView;
};

} // namespace QXCamera
