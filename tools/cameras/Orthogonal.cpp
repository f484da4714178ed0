/*
 * Implements the parallel view, in which the zoom value is the visible height at whatever depth,
 * so both size queries return it and ignore their argument. The current orientation is compared
 * with the home orbit to choose between the plain name and the marked one.
 */
#include "tools/cameras/Orthogonal.h"

#include "base/core/xml/Element.h"
#include "tools/viewports/ViewNames.h"

#include <GL/gl.h>

namespace QXCamera {

Orthogonal::Orthogonal(const bool* yUpFlag, const bool* orthoLockFlag)
    : Camera(yUpFlag, orthoLockFlag)
{
    m_home.zoom = kHomeZoom;
    startAtHome(kDefaultFrontCutPlane, kDefaultBackCutPlane);
}

Orthogonal::Orthogonal(const AdvXMLParser::Element& element, const bool* yUpFlag, const bool* orthoLockFlag)
    : Orthogonal(yUpFlag, orthoLockFlag)
{
    loadHome(element);
}

AdvXMLParser::Element& Orthogonal::saveToElement(AdvXMLParser::Element& element) const
{
    element.addAttribute("type").setValue("orthogonal");
    return Camera::saveToElement(element);
}

void Orthogonal::applyProjection() const
{
    // Zoom is the full height: with zoom 10 and aspect 2, h is 5 and the view spans -10 to 10
    // across and -5 to 5 up.
    const double h = getZoomValue() * 0.5;
    glOrtho(-h * m_aspect, h * m_aspect, -h, h, m_frontCutPlane, m_backCutPlane);
}

float Orthogonal::getViewSizeAtDepth(float) const
{
    return getZoomValue();
}

float Orthogonal::getViewSizeAt(const QX::Vector4&) const
{
    return getZoomValue();
}

std::string Orthogonal::getName() const
{
    if (isAtHome())
        return Camera::getName();
    return ViewNames::kTurnedPrefix + m_name + ViewNames::kTurnedSuffix;
}

bool Orthogonal::isAtHome() const
{
    if (m_sceneCamera)
        return true;
    // Compared exactly, so even a yaw one full turn from home counts as turned away.
    return m_current.up == m_home.up && m_current.direction == m_home.direction && m_current.pitch == m_home.pitch
        && m_current.yaw == m_home.yaw;
}

void Orthogonal::update()
{
    placeEye(m_current.direction);
}

} // namespace QXCamera
