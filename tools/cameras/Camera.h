#pragma once

// The folder tools/cameras holds cameras (perspective, orthogonal, orbit) with
// their conversions, film gate and camera element, the scene camera
// (`QXData::CameraData`: film back, lens, gate, its viewport camera registered
// with the input under its unique name, its body and frustum render objects,
// its published properties and its element, and the navigation its viewport
// camera hands it: centre of interest, dolly, orbits kept upright by the aim
// mode, track, reset), its video plane (`QXData::VideoPlaneData`: the movie
// opened through the format factory by `MovieFrameSource`, its values and its
// element).

#include "base/math/Matrix4.h"
#include "base/math/Vector4.h"
#include "tools/cameras/CameraOrbit.h"
#include "tools/viewports/ViewportPixel.h"

#include <cstdint>
#include <string>

namespace AdvXMLParser {
class Element;
}

class StoredNumbers;

namespace QXData {
class CameraData;
class VideoPlaneData;
}

// What one viewport looks through: an orbit about a look-at point, the eye
// and view matrix made from it, the navigation the tools ask for, the
// conversions between the viewport's pixels, view space and world space,
// and the film gate. A camera either moves itself (the built-in views) or
// shows a scene camera, to which it then hands its navigation and view and
// from which it takes its cut planes, name, film back and video plane.
// Everything that touches OpenGL runs with the renderer's context current
// on the calling thread.
class Camera {
public:
    // Without a scene camera, the film back the gate would have.
    static constexpr float kDefaultPictureRatio = 1.3333334f;
    static constexpr float kMinimumZoom = 0.1f;
    static constexpr float kPitchLimit = 1.57f;
    // The nearest a stored perspective view's front cut plane, and a scene
    // camera's cut planes typed in the grid, may lie: at or behind the eye
    // the projection has no depth.
    static constexpr double kNearestFrontCutPlane = 1e-6;
    // The placeholder picture of the video plane: RGBA, in squares of
    // kPlaceholderSquare pixels.
    static constexpr int kPlaceholderSize = 256;
    static constexpr int kPlaceholderSquare = 8;
    static constexpr int kPlaceholderBytesPerPixel = 4;
    // Depth of the video picture in the overlay, behind everything else.
    static constexpr float kVideoPictureDepth = -1.999999f;
    // The line gate: width, stipple factor and pattern.
    static constexpr float kGateLineWidth = 1.5f;
    static constexpr int kGateStippleFactor = 2;
    static constexpr unsigned short kGateStipplePattern = 0xAAAA;
    static constexpr float kGateMaskGrey = 0.5f;
    static constexpr float kGateMaskAlpha = 0.5f;

    // The flags are the viewport manager's Y-up flag and its orthographic
    // rotation lock; the camera reads them whenever it draws or orbits.
    Camera(const bool* yUpFlag, const bool* orthoLockFlag);
    virtual ~Camera() = default;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // The camera element: name and cut planes (older viewport files hold the
    // cut planes as child elements); each kind adds its own. Every number
    // goes through the bounded reader: an absent one reads as 0 (but for a
    // perspective's lens and cut planes, which keep the view's own), and one
    // it refuses (no number, not finite, out of range) keeps what the camera
    // held and is named in `numbers`.
    virtual void loadFromElement(const AdvXMLParser::Element& element, StoredNumbers& numbers);
    virtual AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) const;
    // saveToElement followed by the home or the current orbit.
    AdvXMLParser::Element& saveHome(AdvXMLParser::Element& element) const;
    AdvXMLParser::Element& saveCurrent(AdvXMLParser::Element& element) const;
    // loadFromElement, then the home orbit, which the camera then stands
    // at; without "Direction" only the direction's z is set, to -1. An orbit
    // that shows nothing (QX::orbitViewProblem) is refused whole and the
    // camera keeps the one it held: false then.
    bool loadHome(const AdvXMLParser::Element& element, StoredNumbers& numbers);
    // loadFromElement, then the current orbit alone, refused as the home one.
    void loadCurrent(const AdvXMLParser::Element& element, StoredNumbers& numbers);
    // The same for a camera read alone: the first refusal is thrown
    // (InvalidXMLException) after the rest is read.
    void loadHome(const AdvXMLParser::Element& element);
    void loadCurrent(const AdvXMLParser::Element& element);

    virtual void setFieldOfView(double) {}
    virtual double getFieldOfView() const { return 0.0; }
    // Multiplies the current OpenGL matrix by this camera's projection; the
    // caller chooses the projection matrix first.
    virtual void applyProjection() const = 0;
    // The world height the viewport shows at a view depth.
    virtual float getViewSizeAtDepth(float depth) const = 0;
    // The same at a world point.
    virtual float getViewSizeAt(const QX::Vector4& point) const = 0;
    // The scene camera's name while one is shown.
    virtual std::string getName() const;
    virtual bool isAtHome() const { return true; }
    virtual bool isOrthogonal() const = 0;
    // What the camera draws over its viewport in the overlay pass: the film
    // gate and video picture.
    virtual void drawOverlay() const { drawFilmGate(); }
    // Whether the viewport prints the video plane's time code for this
    // camera, and that time in milliseconds.
    virtual bool showsTime() const;
    virtual int getTimeMs() const;
    // Recomputes the eye from the current orbit.
    virtual void update();

    // The key under which the viewport manager keeps the camera.
    const std::string& getBaseName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    // The scene camera shown (not owned); null detaches.
    void setSceneCamera(QXData::CameraData* sceneCamera);
    QXData::CameraData* getSceneCamera() const { return m_sceneCamera; }
    // The scene camera's video plane while it is switched on (not owned).
    void setVideoPlane(QXData::VideoPlaneData* videoPlane);
    QXData::VideoPlaneData* getVideoPlane() const { return m_videoPlane; }

    const CameraOrbit& getHomeOrbit() const { return m_home; }
    const CameraOrbit& getCurrentOrbit() const { return m_current; }
    void setHomeOrbit(const CameraOrbit& orbit) { m_home = orbit; }
    // Takes all fourteen values and recomputes the eye.
    void setCurrentOrbit(const CameraOrbit& orbit);
    // Pitch, yaw and zoom of the current orbit; nothing while a scene
    // camera is shown.
    void setOrbit(float pitch, float yaw, float zoom);
    // Pitch, yaw and zoom of the current orbit; all 0 while a scene camera
    // is shown.
    void getOrbit(float& pitch, float& yaw, float& zoom) const;

    // From the scene camera when one is shown: its centre-of-interest point
    // and distance, its cut planes.
    QX::Vector4 getLookAt() const;
    float getZoomValue() const;
    double getFrontCutPlane() const;
    double getBackCutPlane() const;
    const QX::Vector4& getEye() const { return m_eye; }
    void setCutPlanes(double front, double back);

    // The film gate and its film back: a scene camera's, else none and a
    // default film back.
    bool hasFilmGate() const;
    int getFilmGateDrawMode() const;
    float getPictureRatio() const;
    float getOverscanRatio() const;
    float getSqueezeRatio() const;

    // A zero width or height counts as 1, so the aspect ratio stays finite.
    void setViewportSize(int width, int height);
    double getAspectRatio() const { return m_aspect; }
    double getViewportWidth() const { return m_width; }
    double getViewportHeight() const { return m_height; }

    // Navigation; a camera showing a scene camera hands each step to it.
    // Mode 0 moves the look-at point; on "Perspective View" mode 1 turns
    // the camera in place to face the point, and other modes do nothing
    // there.
    void setLookAt(const QX::Vector4& point, int mode);
    // Zoom grows by the view size at the zoom's depth times the amount, and
    // never drops below kMinimumZoom.
    void dolly(float amount);
    // Both subtract the angle; orthographic cameras ignore them while the
    // rotation lock is on. Pitch stays within +-kPitchLimit.
    void yaw(float angle);
    void pitch(float angle);
    // Moves the look-at point against a drag of (dx, dy) pixels, so the
    // scene follows the mouse.
    void pan(float dx, float dy);
    // Back to the home orbit.
    void resetView();
    void turnToLookAt(const QX::Vector4& point);

    // Multiplies the current OpenGL matrix by the view transform.
    void applyView() const;
    // Turns a Z-up scene to stand Y up; nothing for a Y-up scene.
    void applyUpAxis() const;
    // The view transform with the up-axis turn, read back from OpenGL with
    // the modelview matrix left as it was.
    QX::Matrix4 getViewMatrix() const;
    // Points (w 1) and directions (w 0) between world and view space.
    QX::Vector4 worldToView(const QX::Vector4& point) const;
    QX::Vector4 viewToWorld(const QX::Vector4& point) const;

    // The view-space point under the pixel at the view depth (negative in
    // front of the eye), and back; the two are inverse for pixels inside
    // the viewport.
    QX::Vector4 pixelToView(const ViewportPixel& pixel, float depth) const;
    ViewportPixel viewToPixel(const QX::Vector4& point) const;

    // A drag of (dx, dy) pixels as a displacement in the frame's axes, at
    // the depth of the frame's origin. A frame whose turn into view space
    // cannot be inverted is taken as unturned.
    QX::Vector4 screenDeltaToLocal(int dx, int dy, const QX::Matrix4& frame) const;
    // The world point under the pixel at the depth of the reference point.
    QX::Vector4 screenToViewPlane(const ViewportPixel& pixel, const QX::Vector4& reference) const;
    // The point under the pixel on the half of the sphere that faces the
    // eye; outside its outline, in the plane through the centre parallel
    // to the view.
    QX::Vector4 screenToSphere(const ViewportPixel& pixel, float radius, const QX::Vector4& centre) const;
    // Where the ray under the pixel meets the plane between the cut
    // planes; false when it does not, or when the plane is seen edge-on
    // within the tolerance (out is then not to be used).
    bool screenToPlane(const ViewportPixel& pixel, const QX::Vector4& planePoint, const QX::Vector4& planeNormal,
                       QX::Vector4& out, float tolerance) const;
    // The pixel's point on the axis (of unit length) through the axis
    // point, projected onto the parallel line through the world origin;
    // false when the axis runs along the view within the tolerance or the
    // ray misses.
    bool screenToAxis(const ViewportPixel& pixel, const QX::Vector4& axisPoint, const QX::Vector4& axisDirection,
                      QX::Vector4& out, float tolerance) const;
    // The pixel's offset from the reference point in view space.
    QX::Vector4 screenToViewOffset(const ViewportPixel& pixel, const QX::Vector4& reference) const;

    // The gate and the video picture in the overlay box (x from 0 to the
    // aspect ratio, y from 0 to 1); nothing without either.
    void drawFilmGate() const;
    // The placeholder of a video plane without a movie: one process-wide
    // checkerboard of kPlaceholderSize squared RGBA pixels.
    static const std::uint8_t* getPlaceholderPicture();

protected:
    // Sets the eye from its offset to the look-at point before the turns by
    // pitch and yaw of the current orbit.
    void placeEye(QX::Vector3 offset);
    // How each kind's constructor ends once it has set its home orbit's
    // pitch, zoom and direction: the home orbit looks at the origin with y
    // up, the cut planes are the kind's, and the camera stands at home.
    void startAtHome(double frontCutPlane, double backCutPlane);
    bool isYUp() const { return *m_yUpFlag; }
    bool isRotationLocked() const;
    // The unit viewing direction and the eye, in the frame the look-at
    // point lives in (a scene camera's world transform when one is shown).
    QX::Vector4 getViewingDirection() const;
    QX::Vector4 getViewPosition() const;

    std::string m_name;
    const bool* m_yUpFlag;
    const bool* m_orthoLockFlag;
    CameraOrbit m_home;
    CameraOrbit m_current;
    QXData::CameraData* m_sceneCamera = nullptr;
    QXData::VideoPlaneData* m_videoPlane = nullptr;
    // The video picture's texture, made on first use in the context that
    // draws the overlay.
    mutable unsigned m_overlayTexture = 0;
    mutable bool m_overlayTextureDirty = true;
    double m_width = 1.0;
    double m_height = 1.0;
    double m_aspect = 1.0;
    double m_backCutPlane = 0.0;
    double m_frontCutPlane = 0.0;
    QX::Vector4 m_eyeOffset;
    QX::Vector4 m_eye;

private:
    bool loadOrbit(const AdvXMLParser::Element& element, CameraOrbit& held, bool home, StoredNumbers& numbers);
    AdvXMLParser::Element& saveOrbit(AdvXMLParser::Element& element, const CameraOrbit& orbit) const;
    void drawVideoPicture(double gateLeft, double gateBottom, double gateWidth, double gateHeight) const;
    void createOverlayTexture() const;
};
