#pragma once

#include "base/math/Matrix4.h"
#include "base/math/Vector4.h"
#include "tools/CameraOrbit.h"

#include <string>

// What one viewport looks through: an orbit about a look-at point, the eye
// and view matrix made from it, the navigation the tools ask for, and the
// projection of its kind. Everything that touches OpenGL runs with the
// renderer's context current on the calling thread.
class Camera {
public:
    // The flags are the viewport manager's Y-up flag and its orthographic
    // rotation lock; the camera reads them whenever it draws or orbits.
    Camera(const bool* yUpFlag, const bool* orthoLockFlag);
    virtual ~Camera() = default;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    virtual void setFieldOfView(double) {}
    virtual double getFieldOfView() const { return 0.0; }
    // Multiplies the current OpenGL matrix by this camera's projection; the
    // caller chooses the projection matrix first.
    virtual void applyProjection() const = 0;
    // The world height the viewport shows at a view depth.
    virtual float getViewSizeAtDepth(float depth) const = 0;
    virtual std::string getName() const { return m_name; }
    virtual bool isAtHome() const { return true; }
    virtual bool isOrthogonal() const = 0;
    // What the camera draws over its viewport, in the overlay box (x from 0
    // to the aspect ratio, y from 0 to 1); the built-in views draw nothing.
    virtual void drawOverlay() const {}
    // Whether the viewport prints a time code for this camera, and that time
    // in milliseconds; only a scene camera showing a movie has one.
    virtual bool showsTime() const { return false; }
    virtual int getTimeMs() const { return 0; }
    // Recomputes the eye from the current orbit.
    virtual void update();

    // The key under which the viewport manager keeps the camera.
    const std::string& getBaseName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    const CameraOrbit& getHomeOrbit() const { return m_home; }
    const CameraOrbit& getCurrentOrbit() const { return m_current; }
    void setHomeOrbit(const CameraOrbit& orbit) { m_home = orbit; }
    // Takes all fourteen values and recomputes the eye.
    void setCurrentOrbit(const CameraOrbit& orbit);
    // Pitch, yaw and zoom of the current orbit.
    void setOrbit(float pitch, float yaw, float zoom);

    QX::Vector4 getLookAt() const { return m_current.lookAt; }
    float getZoomValue() const { return m_current.zoom; }
    const QX::Vector4& getEye() const { return m_eye; }
    double getFrontCutPlane() const { return m_frontCutPlane; }
    double getBackCutPlane() const { return m_backCutPlane; }
    void setCutPlanes(double front, double back);

    // A zero width or height counts as 1, so the aspect ratio stays finite.
    void setViewportSize(int width, int height);
    double getAspectRatio() const { return m_aspect; }
    double getViewportWidth() const { return m_width; }
    double getViewportHeight() const { return m_height; }

    // Navigation. Mode 0 moves the look-at point; on "Perspective View" mode
    // 1 turns the camera in place to face the point, and other modes do
    // nothing there.
    void setLookAt(const QX::Vector4& point, int mode);
    // Zoom grows by the view size at the zoom's depth times the amount, and
    // never drops below minimumZoom.
    void dolly(float amount);
    // Both subtract the angle; orthographic cameras ignore them while the
    // rotation lock is on. Pitch stays within +-pitchLimit.
    void yaw(float angle);
    void pitch(float angle);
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

    static constexpr float kMinimumZoom = 0.1f;
    static constexpr float kPitchLimit = 1.57f;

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

    std::string m_name;
    const bool* m_yUpFlag;
    const bool* m_orthoLockFlag;
    CameraOrbit m_home;
    CameraOrbit m_current;
    double m_width = 1.0;
    double m_height = 1.0;
    double m_aspect = 1.0;
    double m_backCutPlane = 0.0;
    double m_frontCutPlane = 0.0;
    QX::Vector4 m_eyeOffset;
    QX::Vector4 m_eye;
};
