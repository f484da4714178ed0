#pragma once

#include "tools/cameras/Camera.h"

namespace QXCamera {

// A camera with a perspective projection, standing zoom units from its
// look-at point.
class CentralProjection : public Camera {
public:
    static constexpr double kDefaultFieldOfView = 60.0;
    static constexpr float kHomePitch = -0.3f;
    static constexpr float kHomeZoom = 10.0f;
    static constexpr double kDefaultFrontCutPlane = 0.01;
    static constexpr double kDefaultBackCutPlane = 100.0;
    // The narrowest and widest stored field of view, in degrees: a
    // perspective's angle lies strictly between 0 and 180.
    static constexpr double kNarrowestFieldOfView = 0.01;
    static constexpr double kWidestFieldOfView = 179.99;

    CentralProjection(const bool* yUpFlag, const bool* orthoLockFlag);
    // A camera read alone: the kind's defaults, then the element's values
    // and home orbit, where it then stands; the first refused number is
    // thrown (Camera::loadHome).
    CentralProjection(const AdvXMLParser::Element& element, const bool* yUpFlag, const bool* orthoLockFlag);

    // Also the field of view, from the attribute or, in viewport files
    // written before the attribute, the child element.
    void loadFromElement(const AdvXMLParser::Element& element, StoredNumbers& numbers) override;
    // "fieldOfView" and "type" first.
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) const override;
    void setFieldOfView(double degrees) override { m_fieldOfView = degrees; }
    // A scene camera's lens while one is shown.
    double getFieldOfView() const override;
    void applyProjection() const override;
    // The height a scene camera's film back sees at that depth; without
    // one, that of a 60-degree view whatever the field of view: the dolly
    // step and the pixel scale follow it.
    float getViewSizeAtDepth(float depth) const override;
    // At the point's depth along the viewing direction.
    float getViewSizeAt(const QX::Vector4& point) const override;
    bool isOrthogonal() const override { return false; }

private:
    double m_fieldOfView = kDefaultFieldOfView;
};

} // namespace QXCamera
