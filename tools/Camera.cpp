/*
 * Turns an orbit (look-at point, direction, zoom, pitch, yaw) into an eye position and hands it to
 * OpenGL as a view transform. Navigation changes the current orbit and then calls update, which
 * recomputes the eye through placeEye. The view methods read that stored eye, so an orbit changed
 * without update would still be drawn from the old position.
 */
#include "tools/Camera.h"

#include "tools/ViewNames.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace {

// Keeps the caller's matrix mode and modelview matrix across a read-back.
class ModelviewScope {
public:
    ModelviewScope()
    {
        glGetIntegerv(GL_MATRIX_MODE, &m_mode);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
    }
    ~ModelviewScope()
    {
        // glPopMatrix acts on the stack of the current mode, so the modelview mode is selected
        // again before the pop.
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glMatrixMode(static_cast<GLenum>(m_mode));
    }
    ModelviewScope(const ModelviewScope&) = delete;
    ModelviewScope& operator=(const ModelviewScope&) = delete;

private:
    GLint m_mode = GL_MODELVIEW;
};

QX::Vector3 xyz(const QX::Vector4& v)
{
    return QX::Vector3(v[0], v[1], v[2]);
}

} // namespace

Camera::Camera(const bool* yUpFlag, const bool* orthoLockFlag)
    : m_yUpFlag(yUpFlag)
    , m_orthoLockFlag(orthoLockFlag)
{
}

void Camera::update()
{
    placeEye(m_current.direction * m_current.zoom);
}

void Camera::startAtHome(double frontCutPlane, double backCutPlane)
{
    m_home.lookAt = QX::Vector4(0.0f, 0.0f, 0.0f, 1.0f);
    m_home.up = QX::Vector4(0.0f, 1.0f, 0.0f, 0.0f);
    m_backCutPlane = backCutPlane;
    m_frontCutPlane = frontCutPlane;
    m_current = m_home;
    update();
}

void Camera::placeEye(QX::Vector3 offset)
{
    const QX::Vector3 up = xyz(m_current.up);
    QX::Vector3 axis = offset.cross(up);
    // Looking along the up axis leaves no side axis to pitch about; a turn
    // about a zero axis is no turn.
    if (axis.calcNorm() != 0.0f)
        offset.rotateAroundAxis(axis.normalize(), m_current.pitch);
    // Yaw comes after pitch because the side axis was taken from the unturned offset.
    offset.rotateAroundAxis(up, m_current.yaw);
    m_eyeOffset = QX::Vector4(offset[0], offset[1], offset[2], 0.0f);
    // The offset points from the eye to the look-at point, hence the subtraction: direction (0, 0,
    // -1), zoom 10 and no turns put the eye at z = 10 when looking at the origin.
    m_eye = m_current.lookAt - m_eyeOffset;
}

void Camera::setCurrentOrbit(const CameraOrbit& orbit)
{
    m_current = orbit;
    update();
}

void Camera::setOrbit(float pitch, float yaw, float zoom)
{
    m_current.pitch = pitch;
    m_current.yaw = yaw;
    m_current.zoom = zoom;
    update();
}

void Camera::setCutPlanes(double front, double back)
{
    m_frontCutPlane = front;
    m_backCutPlane = back;
}

void Camera::setViewportSize(int width, int height)
{
    m_width = width == 0 ? 1 : width;
    m_height = height == 0 ? 1 : height;
    m_aspect = m_width / m_height;
}

void Camera::setLookAt(const QX::Vector4& point, int mode)
{
    if (mode != 0 && getName() == ViewNames::kPerspective) {
        if (mode == 1)
            turnToLookAt(point);
        return;
    }
    m_current.lookAt = point;
    update();
}

void Camera::dolly(float amount)
{
    // With zoom 10 and a view size of 8 there, an amount of 0.5 gives 14, while -2 gives -6, which
    // is raised to the minimum.
    const float zoom = m_current.zoom + getViewSizeAtDepth(m_current.zoom) * amount;
    m_current.zoom = std::max(zoom, kMinimumZoom);
    update();
}

bool Camera::isRotationLocked() const
{
    return isOrthogonal() && *m_orthoLockFlag;
}

void Camera::yaw(float angle)
{
    if (isRotationLocked())
        return;
    m_current.yaw -= angle;
    update();
}

void Camera::pitch(float angle)
{
    if (isRotationLocked())
        return;
    // The limit is just under a quarter turn, so pitching from a level direction stops short of
    // the up axis, where gluLookAt has no sideways direction.
    m_current.pitch = std::clamp(m_current.pitch - angle, -kPitchLimit, kPitchLimit);
    update();
}

void Camera::resetView()
{
    m_current = m_home;
    update();
}

void Camera::turnToLookAt(const QX::Vector4& point)
{
    if (point == m_current.lookAt)
        return;
    const QX::Vector3 a = xyz(m_current.lookAt) - xyz(m_eye);
    const QX::Vector3 b = xyz(point) - xyz(m_eye);
    // Zoom follows the distance from the eye, so a point twice as far doubles it; the test avoids
    // a division by zero.
    if (a.calcNorm() > 0.0f)
        m_current.zoom *= b.calcNorm() / a.calcNorm();
    // The angles are measured from the orbit's unturned direction, not the present view, because
    // placeEye applies them to that direction.
    const QX::Vector3& d = m_current.direction;
    m_current.yaw = d.getPolarAngleXZ() - b.getPolarAngleXZ();
    m_current.pitch = static_cast<float>(std::atan2(b[1], std::sqrt(b[0] * b[0] + b[2] * b[2]))
                                         - std::atan2(d[1], std::sqrt(d[0] * d[0] + d[2] * d[2])));
    m_current.lookAt = point;
    update();
}

void Camera::applyView() const
{
    const QX::Vector4& at = m_current.lookAt;
    const QX::Vector4& up = m_current.up;
    gluLookAt(m_eye[0], m_eye[1], m_eye[2], at[0], at[1], at[2], up[0], up[1], up[2]);
}

void Camera::applyUpAxis() const
{
    // This carries (0, 0, 1) to (0, 1, 0).
    if (!isYUp())
        glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
}

QX::Matrix4 Camera::getViewMatrix() const
{
    QX::Matrix4 view;
    ModelviewScope scope;
    glLoadIdentity();
    applyView();
    // OpenGL multiplies on the right, so the turn issued last acts on points first, before the
    // view transform.
    applyUpAxis();
    glGetFloatv(GL_MODELVIEW_MATRIX, view.data());
    return view;
}
