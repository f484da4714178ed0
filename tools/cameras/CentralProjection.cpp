/*
 * Supplies the perspective side of a viewport camera: its home orbit, the stored field of view,
 * the GL projection and the scene height visible at a given depth. While m_sceneCamera is set,
 * that camera's lens replaces m_fieldOfView and its film back decides the visible height;
 * otherwise the stored angle and a fixed 60-degree height are used. A point is first turned into a
 * depth and then goes through the same depth formula.
 */
#include "tools/cameras/CentralProjection.h"

#include "base/core/persist/StoredNumbers.h"
#include "base/core/xml/Element.h"
#include "tools/cameras/CameraData.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace QXCamera {

namespace {

// tan(30 degrees): half the height of a 60-degree view at unit depth.
const double kTanHalfSixtyDegrees = std::tan(M_PI / 6.0);

} // namespace

CentralProjection::CentralProjection(const bool* yUpFlag, const bool* orthoLockFlag)
    : Camera(yUpFlag, orthoLockFlag)
{
    m_home.pitch = kHomePitch;
    m_home.zoom = kHomeZoom;
    m_home.direction = QX::Vector3(0.0f, 0.0f, -1.0f);
    startAtHome(kDefaultFrontCutPlane, kDefaultBackCutPlane);
}

CentralProjection::CentralProjection(const AdvXMLParser::Element& element, const bool* yUpFlag, const bool* orthoLockFlag)
    : CentralProjection(yUpFlag, orthoLockFlag)
{
    loadHome(element);
}

void CentralProjection::loadFromElement(const AdvXMLParser::Element& element, StoredNumbers& numbers)
{
    Camera::loadFromElement(element, numbers);
    const StoredNumbers::RealRange angle{kNarrowestFieldOfView, kWidestFieldOfView,
                                         "a perspective's angle lies between 0 and 180 degrees"};
    // An absent angle keeps the view's own: 0 would show nothing.
    if (AdvXMLParser::XMLNode::isNull(element.getAttribute("fieldOfView")))
        m_fieldOfView = numbers.real(element.getElement("FieldOfView"), nullptr, angle, m_fieldOfView, m_fieldOfView);
    else
        m_fieldOfView = numbers.real(element, "fieldOfView", angle, m_fieldOfView, m_fieldOfView);
}

AdvXMLParser::Element& CentralProjection::saveToElement(AdvXMLParser::Element& element) const
{
    // Writes the angle in effect, so the lens angle of a shown scene camera is stored in place of
    // m_fieldOfView.
    element.addAttribute("fieldOfView").setDoubleValue(getFieldOfView());
    element.addAttribute("type").setValue("perspective");
    return Camera::saveToElement(element);
}

double CentralProjection::getFieldOfView() const
{
    return m_sceneCamera ? m_sceneCamera->getVPFieldOfView() : m_fieldOfView;
}

void CentralProjection::applyProjection() const
{
    gluPerspective(getFieldOfView(), m_aspect, getFrontCutPlane(), getBackCutPlane());
}

float CentralProjection::getViewSizeAtDepth(float depth) const
{
    if (m_sceneCamera)
        return static_cast<float>(std::fabs(depth * m_sceneCamera->getApertureY()
                                            * QXData::CameraData::kMillimetresPerInch
                                            / m_sceneCamera->getFocalLength()));
    // Depth 10 gives 2 * 10 * 0.577, about 11.55; the absolute value keeps the size positive for
    // depths behind the eye.
    return static_cast<float>(std::fabs(2.0 * depth * kTanHalfSixtyDegrees));
}

float CentralProjection::getViewSizeAt(const QX::Vector4& point) const
{
    QX::Vector4 offset = point - getViewPosition();
    // Clears the w difference so that it adds nothing to the dot product.
    offset[3] = 0.0f;
    return getViewSizeAtDepth(offset.dot(getViewingDirection()));
}

} // namespace QXCamera
