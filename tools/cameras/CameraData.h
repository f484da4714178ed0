#pragma once

#include "base/expr/values/ValuePtr.h"
#include "base/math/Matrix4.h"
#include "base/math/Vector4.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/tree/TransformNode.h"
#include "tools/cameras/VideoPlaneData.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <string_view>

class Camera;
class Input;
class Renderable;

namespace QXData {

// A film camera in the scene: a node whose transform places it (looking
// along its negative Z axis, Y up), with a film back and lens (the
// camera-frustum shape its view volume is drawn from), a centre of interest
// along its axis, a film-gate overlay and a video plane. It makes one
// viewport camera, registered with the viewport input under its own name, so
// a viewport can look through it; a viewport that does hands its navigation
// to it.
class CameraData : public TransformNode {
public:
    // How the viewport draws the film gate.
    enum FilmGateDrawMode { NONE = 0, LINE = 1, MASK = 2, LETTERBOX = 3 };
    // Aim modes: every mode but FREE keeps the camera upright when it
    // orbits.
    enum CameraMode { FREE = 0, LOOK_AT = 1, UP_VECTOR = 2, LOOK_AT_AND_UP_VECTOR = 3 };
    // The kind of viewport camera made for it.
    enum CameraType { PERSPECTIVE = 0, ORTHOGONAL = 1 };
    // The camera-frustum shape's parameters.
    enum FrustumParam { FOCAL_LENGTH = 0, APERTURE_X = 1, APERTURE_Y = 2, FRONT_CUT_PLANE = 3, BACK_CUT_PLANE = 4,
                        SQUEEZE_RATIO = 5 };

    // The words stored for the indices, in index order; the camera types
    // are the shared projection names.
    static constexpr std::array<std::string_view, 4> kCameraModeNames = {"free", "lookAt", "upVector",
                                                                         "lookAtAndUpVector"};
    static constexpr std::array<std::string_view, 4> kFilmGateNames = {"none", "line", "mask", "letterbox"};
    static constexpr std::array<std::string_view, 2> kAnimatableValueNames = {"focalLength", "fieldOfView"};
    // Older files stored the gate as a flag; "true" meant the line.
    static constexpr std::string_view kFilmGateLegacyOn = "true";

    static constexpr const char* kElementName = "Camera";
    // The views' cameras kind.
    static constexpr int kRenderableType = 13;
    static constexpr const char* kDefaultName = "cam";
    static constexpr const char* kBodyShapeName = "camera01";
    static constexpr float kBodyScale = 1.0f;
    static constexpr float kDefaultFocalLength = 35.0f;
    static constexpr float kDefaultApertureX = 1.417f;
    static constexpr float kDefaultApertureY = 0.945f;
    static constexpr float kDefaultFrontCutPlane = 0.01f;
    static constexpr float kDefaultBackCutPlane = 1000.0f;
    static constexpr float kDefaultSqueezeRatio = 1.0f;
    static constexpr float kDefaultCentreOfInterest = 5.0f;
    static constexpr float kDefaultFStop = 5.6f;
    static constexpr float kDefaultFocusDistance = 5.0f;
    static constexpr float kDefaultShutterAngle = 144.0f;
    static constexpr float kDefaultOverscanRatio = 1.0f;
    // What reset gives the gate before an element is read; a new camera has
    // none.
    static constexpr int kResetFilmGateDrawMode = MASK;
    static constexpr float kMinimumCentreOfInterest = 0.1f;
    // Millimetres per inch, and half of it as the single-precision value
    // the field of view is worked out with.
    static constexpr double kMillimetresPerInch = 25.4;
    static constexpr float kHalfInchInMillimetres = 12.7f;
    static constexpr double kDegreesPerRadian = 57.29577951308232;
    static constexpr double kRadiansPerDegree = 0.017453292519943295;
    // An orbit about the side axis that leaves the up axis less aligned
    // than this with its previous direction is refused.
    static constexpr float kMinimumUpAlignment = 0.01f;
    static constexpr float kViewMatrixOrthonormalTolerance = 1e-5f;
    static constexpr float kUprightOrthonormalTolerance = 1e-4f;
    // What the viewport camera of a scene camera is given whatever the
    // viewports say: a view through a film camera is never turned for a
    // Z-up scene, and orbits are never locked.
    static constexpr bool kViewportCameraYUp = true;
    static constexpr bool kViewportCameraOrthoLock = false;

    // Free-standing: no viewport input, no viewport camera, named "cam".
    CameraData();
    // The settings, shapes and video plane (without its movie) and the
    // viewport input; no viewport camera and no render objects yet.
    CameraData(const CameraData& other);
    CameraData& operator=(const CameraData&) = delete;
    // Unregisters the viewport camera.
    ~CameraData() override;

    // Publishes the fifteen properties under "CameraData" (parent
    // "TransformNode"); once per process.
    static void registerProperties();

    // The lens and film back, drawn as the view volume; the body mesh.
    Geometry& getFrustumGeometry() { return m_frustumGeometry; }
    Geometry& getBodyGeometry() { return m_bodyGeometry; }

    // The focal length as the "focalLength" value gives it at the frame
    // shown (it may be animated).
    float getFocalLength() const;
    float getApertureX() const { return m_frustumGeometry.getParam(APERTURE_X); }
    float getApertureY() const { return m_frustumGeometry.getParam(APERTURE_Y); }
    float getFrontCutPlane() const { return m_frustumGeometry.getParam(FRONT_CUT_PLANE); }
    float getBackCutPlane() const { return m_frustumGeometry.getParam(BACK_CUT_PLANE); }
    float getSqueezeRatio() const { return m_frustumGeometry.getParam(SQUEEZE_RATIO); }
    // apertureX / apertureY.
    float getPictureRatio() const { return getApertureX() / getApertureY(); }
    float getOverscanRatio() const { return m_overscanRatio; }
    float getCentreOfInterest() const { return m_centreOfInterest; }
    float getFStop() const { return m_fStop; }
    float getFocusDistance() const { return m_focusDistance; }
    float getShutterAngle() const { return m_shutterAngle; }
    int getFilmGateDrawMode() const { return m_filmGateDrawMode; }
    int getCameraMode() const { return m_cameraMode; }
    int getCameraType() const { return m_cameraType; }
    std::string getCameraTypeName() const;
    std::string getCameraModeName() const;
    std::string getFilmGateDrawModeName() const;
    bool isSettingsLocked() const { return m_isSettingsLocked; }

    // The value handles "focalLength" and "fieldOfView" read and write
    // these: no lock test, no renderer lock, no redraw.
    // The stored focal length, which the scene saves; setting it marks the
    // frustum changed. The frustum's parameter 0 is the renderer's copy,
    // which prepareRenderObject takes on the renderer's thread at the frame
    // shown, so no other thread reads or writes it.
    float getVPFocalLength() const { return m_focalLength.load(std::memory_order_relaxed); }
    void setVPFocalLength(float value);
    // The vertical field of view in degrees that the lens gives at the frame
    // shown; a perspective viewport narrower than the film back widens it so
    // that the film back's width fits.
    float getVPFieldOfView() const;
    // The focal length that gives the angle across the horizontal aperture.
    void setVPFieldOfView(float degrees);

    // Ignored while the settings are locked; each takes the renderer lock,
    // checks it is held, and is followed by a redraw request. The lens setters mark the shape
    // changed so the view volume is drawn anew.
    // Also puts the scene's simulation position on the frame shown.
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
    // Ignored while locked, no lock and no redraw; an unknown word is
    // "free".
    void setCameraMode(int mode);
    void setCameraModeName(const std::string& name);
    // Ignored while locked; an unknown word is "perspective".
    void setCameraTypeName(const std::string& name);
    // Not blocked by the settings lock: a new kind unregisters the viewport
    // camera and, with a viewport input, makes one of the new kind.
    void setCameraType(int type);
    // Ignored while locked; "true" is the line, an unknown word none.
    void setFilmGateDrawModeName(const std::string& name);
    // Under the renderer lock with a redraw request, whatever the settings
    // lock says.
    void setFilmGateDrawMode(int mode);
    // Never blocked.
    void setIsSettingsLocked(bool locked) { m_isSettingsLocked = locked; }

    VideoPlaneData& getVideoPlane() { return m_videoPlane; }
    bool isVideoPlaneEnabled() const { return m_isVideoPlaneEnabled; }
    // The viewport camera shows the video plane while it is enabled; not
    // blocked by the settings lock. Switching it on opens the movie with
    // the plane's own timing, switching it off closes the movie. Under the
    // renderer lock, checked, with a redraw request.
    void setIsVideoPlaneEnabled(bool enabled);

    // The frustum's own visibility once it is drawn, else the kept flag;
    // not blocked by the settings lock and taking no lock.
    bool isFrustumVisible() const;
    void setFrustumVisible(bool visible);
    Renderable* getFrustumRenderObject() const { return m_frustumRenderObject; }

    // The viewport camera made for this camera (owned by the viewport
    // manager), null while there is none.
    Camera* getViewportCamera() const { return m_viewportCamera; }
    void setViewportCamera(Camera* camera) { m_viewportCamera = camera; }
    Input* getViewportInput() const { return m_viewportInput; }
    // Only remembers the input, so the name is made unique against its
    // cameras while the camera is read; the viewport camera comes with
    // attachViewportCamera.
    void setViewportInput(Input* input) { m_viewportInput = input; }

    // With a viewport camera already, nothing: it stays with its input.
    // Otherwise remembers the input and makes the name
    // unique among the input's cameras, makes a viewport camera of the
    // camera's type and registers it under the name (DuplicateNameException
    // for a name in use, such as a built-in view's, which leaves the camera
    // without one), then hands it the video plane when that is enabled.
    void attachViewportCamera(Input* input);
    // The input unregisters and destroys the viewport camera.
    void detachViewportCamera();
    // Against the input's scene cameras' names; nothing without an input.
    void makeNameUnique(std::string& name);

    // ObjectNode: the name is made unique among the input's other scene
    // cameras and the viewport camera is held under it, so the viewports
    // showing it go on showing it. A built-in view's name is refused with
    // DuplicateNameException and nothing changes.
    void setName(const std::string& name) override;
    // Hiding or showing the camera hides or shows its frustum with it.
    void setVisibility(bool visible) override;
    int getRenderableType() override { return kRenderableType; }
    // Back to the values before an element is read (the gate as mask), the
    // viewport camera unregistered, named "cam".
    void reset() override;
    // The "Camera" element, appended to the parent.
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& parent) override;
    void loadFromXMLElement(AdvXMLParser::Element& element) override;
    std::unique_ptr<ObjectNode> clone() override;
    bool isCamera() override { return true; }

    // SymbolSource: "focalLength" and "fieldOfView" are the value handles,
    // before any published property.
    ExprParser::ValuePtr getSymbol(const std::string& name) override;
    // The two value handles besides the transform's channels.
    ExprParser::ValuePtr* getChannelValuePtr(const std::string& name) override;
    void resetAllChannelSources() override;
    // PropertySource: "VideoPlane" walks the video plane while it is
    // enabled; the schema describes the camera as "Camera".
    PropertyIterator getChildIterator(int token) override;
    int getTypeToken(int token) override;

    // The body (the node's buffered transform when it is in the frame
    // buffer, else its transform) and the frustum (in the camera's own
    // frame) in one compound, which is answered; the viewport camera is
    // attached to the renderer's input first.
    Renderable* createRenderObject(RendererHandle* handle) override;
    // Before each update of the body: the frustum takes the focal length
    // of the frame shown, so it follows an animated lens one update later.
    void prepareRenderObject() override;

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
    void resetBodyGeometry();
    void setFrustumDefaults();
    void bindValueHandles();
    // The value of a handle read at the frame shown.
    float readAtViewedFrame(const ExprParser::ValuePtr& handle) const;
    void unregisterViewportCamera();

    Camera* m_viewportCamera = nullptr;
    Input* m_viewportInput = nullptr;
    Geometry m_bodyGeometry;
    VideoPlaneData m_videoPlane;
    bool m_isVideoPlaneEnabled = false;
    bool m_isSettingsLocked = false;
    bool m_isFrustumVisible = false;
    float m_centreOfInterest = kDefaultCentreOfInterest;
    float m_fStop = kDefaultFStop;
    float m_focusDistance = kDefaultFocusDistance;
    float m_shutterAngle = kDefaultShutterAngle;
    float m_overscanRatio = kDefaultOverscanRatio;
    int m_filmGateDrawMode = NONE;
    Geometry m_frustumGeometry;
    // Written by the window's thread, read by the renderer's when it takes
    // its copy.
    std::atomic<float> m_focalLength{kDefaultFocalLength};
    int m_cameraMode = FREE;
    int m_cameraType = PERSPECTIVE;
    ExprParser::ValuePtr m_focalLengthValue;
    ExprParser::ValuePtr m_fieldOfViewValue;
    QX::Vector4 m_centreOfInterestPoint;
    QX::Matrix4 m_viewMatrix;
    Renderable* m_frustumRenderObject = nullptr;
};

} // namespace QXData
