#pragma once

#include "base/math/Matrix4.h"
#include "base/math/Vector4.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/tree/TransformNode.h"
#include "tools/cameras/VideoPlaneData.h"

class Camera;

namespace QXData {

// A film camera in the scene: a node whose transform places it (looking
// along its negative Z axis, Y up), with a film back and lens (the
// camera-frustum shape its view volume is drawn from), a centre of interest
// along its axis, a film-gate overlay and a video plane. A viewport that
// looks through it hands its navigation to it.
class CameraData : public TransformNode {
public:
    // How the viewport draws the film gate.
    enum FilmGateDrawMode { NONE = 0, LINE = 1, MASK = 2, LETTERBOX = 3 };
    // Aim modes: every mode but FREE keeps the camera upright when it
    // orbits.
    enum CameraMode { FREE = 0, LOOK_AT = 1, UP_VECTOR = 2, LOOK_AT_AND_UP_VECTOR = 3 };
    // The camera-frustum shape's parameters.
    enum FrustumParam { FOCAL_LENGTH = 0, APERTURE_X = 1, APERTURE_Y = 2, FRONT_CUT_PLANE = 3, BACK_CUT_PLANE = 4,
                        SQUEEZE_RATIO = 5 };

    static constexpr const char* kDefaultName = "cam";
    static constexpr float kDefaultFocalLength = 35.0f;
    static constexpr float kDefaultApertureX = 1.417f;
    static constexpr float kDefaultApertureY = 0.945f;
    static constexpr float kDefaultFrontCutPlane = 0.01f;
    static constexpr float kDefaultBackCutPlane = 1000.0f;
    static constexpr float kDefaultSqueezeRatio = 1.0f;
    static constexpr float kDefaultCentreOfInterest = 5.0f;
    static constexpr float kDefaultOverscanRatio = 1.0f;
    static constexpr float kMinimumCentreOfInterest = 0.1f;
    // Millimetres per inch, and half of it as the single-precision value
    // the field of view is worked out with.
    static constexpr double kMillimetresPerInch = 25.4;
    static constexpr float kHalfInchInMillimetres = 12.7f;
    // An orbit about the side axis that leaves the up axis less aligned
    // than this with its previous direction is refused.
    static constexpr float kMinimumUpAlignment = 0.01f;
    static constexpr float kViewMatrixOrthonormalTolerance = 1e-5f;
    static constexpr float kUprightOrthonormalTolerance = 1e-4f;

    CameraData();
    CameraData(const CameraData&) = delete;
    CameraData& operator=(const CameraData&) = delete;

    // The lens and film back, drawn as the view volume.
    Geometry& getFrustumGeometry() { return m_frustumGeometry; }

    float getFocalLength() const { return m_frustumGeometry.getParam(FOCAL_LENGTH); }
    float getApertureX() const { return m_frustumGeometry.getParam(APERTURE_X); }
    float getApertureY() const { return m_frustumGeometry.getParam(APERTURE_Y); }
    float getFrontCutPlane() const { return m_frustumGeometry.getParam(FRONT_CUT_PLANE); }
    float getBackCutPlane() const { return m_frustumGeometry.getParam(BACK_CUT_PLANE); }
    float getSqueezeRatio() const { return m_frustumGeometry.getParam(SQUEEZE_RATIO); }
    // apertureX / apertureY.
    float getPictureRatio() const { return getApertureX() / getApertureY(); }
    float getOverscanRatio() const { return m_overscanRatio; }
    float getCentreOfInterest() const { return m_centreOfInterest; }
    int getFilmGateDrawMode() const { return m_filmGateDrawMode; }
    int getCameraMode() const { return m_cameraMode; }
    bool isSettingsLocked() const { return m_isSettingsLocked; }
    // The vertical field of view in degrees that the lens gives; a
    // perspective viewport narrower than the film back widens it so that
    // the film back's width fits.
    float getFieldOfView() const;

    // Ignored while the settings are locked; each under the renderer lock
    // and followed by a redraw request. The lens setters mark the shape
    // changed so the view volume is drawn anew.
    void setFocalLength(float value);
    void setApertureX(float value);
    void setApertureY(float value);
    void setFrontCutPlane(float value);
    void setBackCutPlane(float value);
    void setSqueezeRatio(float value);
    // apertureX becomes apertureY times the ratio.
    void setPictureRatio(float ratio);
    void setOverscanRatio(float value);
    // Also has the viewport input refresh an idle current tool.
    void setCentreOfInterest(float value);
    void setCameraMode(int mode);
    // Under the renderer lock with a redraw request, whatever the settings
    // lock says.
    void setFilmGateDrawMode(int mode);
    // Never blocked.
    void setIsSettingsLocked(bool locked) { m_isSettingsLocked = locked; }

    VideoPlaneData& getVideoPlane() { return m_videoPlane; }
    bool isVideoPlaneEnabled() const { return m_isVideoPlaneEnabled; }
    // The viewport camera shows the video plane while it is enabled; not
    // blocked by the settings lock. Switching it on opens the movie with
    // the plane's own timing, switching it off closes the movie.
    void setIsVideoPlaneEnabled(bool enabled);

    // The viewport camera made for this camera (owned by the viewport
    // manager), null while there is none.
    Camera* getViewportCamera() const { return m_viewportCamera; }
    void setViewportCamera(Camera* camera) { m_viewportCamera = camera; }

    // Navigation through the viewport: all on the world transform at the
    // scene's viewed frame, and all but the getters ignored while the
    // settings are locked.
    // The world transform the navigation works on.
    QX::Matrix4 getViewedTransform();
    // Position minus Z times the centre of interest.
    const QX::Vector4& getCentreOfInterestPoint();
    // Moves the camera so that it looks at the point from its centre of
    // interest; the orientation stays.
    void setCentreOfInterestPoint(const QX::Vector4& point);
    QX::Vector4 getUpVector();
    // The rigid inverse of the transform.
    const QX::Matrix4& getViewMatrix();
    // The centre of interest grows by the view height at its distance
    // times the amount (never below kMinimumCentreOfInterest) and the
    // camera moves along its axis, the point it looks at staying.
    void dolly(float amount);
    // Both turn the camera by minus the angle about its own up or side axis
    // through the point it looks at.
    void orbitAroundUpAxis(float angle);
    void orbitAroundSideAxis(float angle);
    // Position minus the displacement.
    void track(const QX::Vector4& displacement);
    // To the origin looking along negative Z, at the default distance.
    void resetTransform();
    // Outside the free mode the X axis is made perpendicular to the
    // previous up vector again, so orbits never roll the camera.
    void keepUpright(const QX::Vector4& previousUp);

private:
    void setFrustumParam(FrustumParam param, float value);
    void setViewedTransform(const QX::Matrix4& transform);

    Camera* m_viewportCamera = nullptr;
    VideoPlaneData m_videoPlane;
    bool m_isVideoPlaneEnabled = false;
    bool m_isSettingsLocked = false;
    float m_centreOfInterest = kDefaultCentreOfInterest;
    float m_overscanRatio = kDefaultOverscanRatio;
    int m_filmGateDrawMode = NONE;
    Geometry m_frustumGeometry;
    int m_cameraMode = FREE;
    QX::Vector4 m_centreOfInterestPoint;
    QX::Matrix4 m_viewMatrix;
};

} // namespace QXData
