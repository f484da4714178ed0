#include "tools/cameras/CameraData.h"

#include "scene/nodes/tree/FrameBufferPositions.h"
#include "tools/cameras/Camera.h"
#include "tools/DisplayDataChange.h"

#include <cmath>

namespace QXData {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

QX::Vector4 matrixRow(const QX::Matrix4& m, int row)
{
    QX::Vector4 v;
    m.getRow(v, row);
    return v;
}

void setMatrixRow(QX::Matrix4& m, int row, const QX::Vector4& v)
{
    for (int c = 0; c < 3; ++c)
        m(row, c) = v[c];
}

} // namespace

CameraData::CameraData() : m_frustumGeometry(Geometry::CameraFrustum)
{
    *m_frustumGeometry.getParamPtr(FOCAL_LENGTH) = kDefaultFocalLength;
    *m_frustumGeometry.getParamPtr(APERTURE_X) = kDefaultApertureX;
    *m_frustumGeometry.getParamPtr(APERTURE_Y) = kDefaultApertureY;
    *m_frustumGeometry.getParamPtr(FRONT_CUT_PLANE) = kDefaultFrontCutPlane;
    *m_frustumGeometry.getParamPtr(BACK_CUT_PLANE) = kDefaultBackCutPlane;
    *m_frustumGeometry.getParamPtr(SQUEEZE_RATIO) = kDefaultSqueezeRatio;
    setName(kDefaultName);
}

float CameraData::getFieldOfView() const
{
    const double focalLength = getFocalLength();
    double h = static_cast<double>(getApertureY()) * m_overscanRatio * kHalfInchInMillimetres;
    if (m_viewportCamera && !m_viewportCamera->isOrthogonal()) {
        const float p = getPictureRatio() * m_overscanRatio;
        const double a = m_viewportCamera->getAspectRatio();
        if (p > a)
            h *= p / a;
    }
    return static_cast<float>(2.0 * std::atan(h / focalLength) * kDegreesPerRadian);
}

void CameraData::setFrustumParam(FrustumParam param, float value)
{
    if (m_isSettingsLocked)
        return;
    DisplayDataChange change;
    *m_frustumGeometry.getParamPtr(param) = value;
    m_frustumGeometry.setDirty();
}

void CameraData::setFocalLength(float value)
{
    setFrustumParam(FOCAL_LENGTH, value);
}

void CameraData::setApertureX(float value)
{
    setFrustumParam(APERTURE_X, value);
}

void CameraData::setApertureY(float value)
{
    setFrustumParam(APERTURE_Y, value);
}

void CameraData::setFrontCutPlane(float value)
{
    setFrustumParam(FRONT_CUT_PLANE, value);
}

void CameraData::setBackCutPlane(float value)
{
    setFrustumParam(BACK_CUT_PLANE, value);
}

void CameraData::setSqueezeRatio(float value)
{
    // The view volume is as wide as the squeeze makes it, so the shape is
    // marked changed like the other lens values.
    setFrustumParam(SQUEEZE_RATIO, value);
}

void CameraData::setPictureRatio(float ratio)
{
    if (m_isSettingsLocked)
        return;
    setApertureX(getApertureX() * ratio / getPictureRatio());
}

void CameraData::setOverscanRatio(float value)
{
    if (m_isSettingsLocked)
        return;
    DisplayDataChange change;
    m_overscanRatio = value;
}

void CameraData::setCentreOfInterest(float value)
{
    if (m_isSettingsLocked)
        return;
    DisplayDataChange change;
    m_centreOfInterest = value;
    if (change.getHandle())
        change.getHandle()->refreshCurrentTool();
}

void CameraData::setCameraMode(int mode)
{
    if (m_isSettingsLocked)
        return;
    m_cameraMode = mode;
}

void CameraData::setFilmGateDrawMode(int mode)
{
    DisplayDataChange change;
    m_filmGateDrawMode = mode;
}

void CameraData::setIsVideoPlaneEnabled(bool enabled)
{
    DisplayDataChange change;
    m_isVideoPlaneEnabled = enabled;
    if (enabled)
        m_videoPlane.openMovieWithOwnTiming();
    if (m_viewportCamera)
        m_viewportCamera->setVideoPlane(enabled ? &m_videoPlane : nullptr);
    if (!enabled)
        m_videoPlane.closeMovie();
}

QX::Matrix4 CameraData::getViewedTransform()
{
    QX::Matrix4 transform;
    getTM(transform, WorldFrame, FrameBufferPositions::getViewed());
    return transform;
}

void CameraData::setViewedTransform(const QX::Matrix4& transform)
{
    setWorldTransform(WorldFrame, transform, FrameBufferPositions::getViewed());
}

const QX::Vector4& CameraData::getCentreOfInterestPoint()
{
    const QX::Matrix4 transform = getViewedTransform();
    m_centreOfInterestPoint = matrixRow(transform, 3) - matrixRow(transform, 2) * m_centreOfInterest;
    return m_centreOfInterestPoint;
}

void CameraData::setCentreOfInterestPoint(const QX::Vector4& point)
{
    if (m_isSettingsLocked)
        return;
    QX::Matrix4 transform = getViewedTransform();
    setMatrixRow(transform, 3, point + matrixRow(transform, 2) * m_centreOfInterest);
    transform(3, 3) = 1.0f;
    setViewedTransform(transform);
}

QX::Vector4 CameraData::getUpVector()
{
    return matrixRow(getViewedTransform(), 1);
}

const QX::Matrix4& CameraData::getViewMatrix()
{
    m_viewMatrix = getViewedTransform();
    m_viewMatrix.invertRigid();
    return m_viewMatrix;
}

void CameraData::dolly(float amount)
{
    if (m_isSettingsLocked)
        return;
    const QX::Vector4 point = getCentreOfInterestPoint();
    const float step = m_viewportCamera
                           ? m_viewportCamera->getViewSizeAtDepth(m_centreOfInterest)
                           : static_cast<float>(std::fabs(m_centreOfInterest * getApertureY() * kMillimetresPerInch
                                                          / getFocalLength()));
    m_centreOfInterest += step * amount;
    if (m_centreOfInterest < kMinimumCentreOfInterest)
        m_centreOfInterest = kMinimumCentreOfInterest;
    setCentreOfInterestPoint(point);
}

void CameraData::orbitAroundUpAxis(float angle)
{
    if (m_isSettingsLocked)
        return;
    const QX::Vector4 up = getUpVector();
    QX::Matrix4 transform = getViewedTransform();
    transform.rotateAbout(up, getCentreOfInterestPoint(), -angle);
    setViewedTransform(transform);
    keepUpright(up);
}

void CameraData::orbitAroundSideAxis(float angle)
{
    if (m_isSettingsLocked)
        return;
    const QX::Vector4 up = getUpVector();
    QX::Matrix4 transform = getViewedTransform();
    transform.rotateAbout(matrixRow(transform, 0), getCentreOfInterestPoint(), -angle);
    // Over the pole the camera would stand on its head.
    if (matrixRow(transform, 1).dot(up) < kMinimumUpAlignment)
        return;
    setViewedTransform(transform);
    keepUpright(up);
}

void CameraData::track(const QX::Vector4& displacement)
{
    if (m_isSettingsLocked)
        return;
    QX::Matrix4 transform = getViewedTransform();
    for (int c = 0; c < 3; ++c)
        transform(3, c) -= displacement[c];
    setViewedTransform(transform);
}

void CameraData::resetTransform()
{
    if (m_isSettingsLocked)
        return;
    setViewedTransform(QX::Matrix4());
    m_centreOfInterest = kDefaultCentreOfInterest;
}

void CameraData::keepUpright(const QX::Vector4& previousUp)
{
    if (m_cameraMode == FREE)
        return;
    QX::Matrix4 transform = getViewedTransform();
    const QX::Vector4 z = matrixRow(transform, 2);
    const QX::Vector4 x = QX::Vector4::cross(previousUp, z);
    setMatrixRow(transform, 0, x);
    setMatrixRow(transform, 1, QX::Vector4::cross(z, x));
    transform.orthonormalizeIfNeeded(kUprightOrthonormalTolerance);
    setViewedTransform(transform);
}

} // namespace QXData
