/*
 * Gives the base camera a home view along negative z and multiplies a perspective matrix onto the
 * current GL matrix.
 */
#include "tools/Perspective.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace QXCamera {

namespace {

// tan(30 degrees): half the height of a 60-degree view at unit depth.
const double kTanHalfSixtyDegrees = std::tan(M_PI / 6.0);

} // namespace

Perspective::Perspective(const bool* yUpFlag, const bool* orthoLockFlag)
    : Camera(yUpFlag, orthoLockFlag)
{
    m_home.pitch = kHomePitch;
    m_home.zoom = kHomeZoom;
    m_home.direction = QX::Vector3(0.0f, 0.0f, -1.0f);
    startAtHome(kDefaultFrontCutPlane, kDefaultBackCutPlane);
}

void Perspective::applyProjection() const
{
    gluPerspective(getFieldOfView(), m_aspect, getFrontCutPlane(), getBackCutPlane());
}

float Perspective::getViewSizeAtDepth(float depth) const
{
    // The sign of the depth is dropped. A depth of 10 gives 2 * 10 * 0.5774, about 11.55 units.
    return static_cast<float>(std::fabs(2.0 * depth * kTanHalfSixtyDegrees));
}

} // namespace QXCamera
