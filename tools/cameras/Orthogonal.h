#pragma once

#include "tools/cameras/Camera.h"

namespace QXCamera {

// A camera with a parallel projection: the eye stands one unit from the
// look-at point and the zoom sizes the view instead.
class Orthogonal : public Camera {
public:
    static constexpr float kHomeZoom = 10.0f;
    static constexpr double kDefaultFrontCutPlane = -50.0;
    static constexpr double kDefaultBackCutPlane = 50.0;

    Orthogonal(const bool* yUpFlag, const bool* orthoLockFlag);
    // A camera read alone: the kind's defaults, then the element's values
    // and home orbit, where it then stands; the first refused number is
    // thrown (Camera::loadHome).
    Orthogonal(const AdvXMLParser::Element& element, const bool* yUpFlag, const bool* orthoLockFlag);

    // "type" first.
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) const override;
    // The cut planes are its own even while a scene camera is shown.
    void applyProjection() const override;
    float getViewSizeAtDepth(float depth) const override;
    float getViewSizeAt(const QX::Vector4& point) const override;
    // Turned away from home the camera no longer shows its own view, and
    // says so in its name.
    std::string getName() const override;
    // Orientation only: zoom and look-at point are not compared. Always
    // at home while a scene camera is shown.
    bool isAtHome() const override;
    bool isOrthogonal() const override { return true; }
    void update() override;
};

} // namespace QXCamera
