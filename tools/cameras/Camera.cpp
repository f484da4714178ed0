/*
 * Computes what a viewport sees, either from its own orbit (look-at point, up, direction, pitch,
 * yaw, zoom) or from an attached scene camera, which takes precedence. Navigation changes the
 * orbit and then calls update(), which derives the eye; without that call the eye is stale.
 * Conversions between pixels, view space and scene space rest on getViewMatrix(), which builds the
 * matrix in OpenGL and reads it back, so they need a current context. The film gate and the video
 * picture are drawn as an overlay, and the home and current orbits are stored as XML.
 */
#include "tools/cameras/Camera.h"

#include "base/core/persist/StoredNumbers.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/math/OrbitEye.h"
#include "tools/cameras/CameraData.h"
#include "tools/cameras/VideoPicture.h"
#include "tools/cameras/VideoPlaneData.h"
#include "tools/viewports/ViewNames.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The components of a stored Vector3, in order.
constexpr std::array<const char*, 3> kVectorComponents{"x", "y", "z"};
// A cut plane is any distance a float holds.
constexpr StoredNumbers::RealRange kAnyCutPlane{-FLT_MAX, FLT_MAX};

// Keeps the caller's matrix mode and modelview matrix across a read-back.
class ModelviewScope {
public:
    ModelviewScope()
    {
        // The mode is read before it is changed, since the destructor has to put it back. The push
        // needs a free level on the modelview stack.
        glGetIntegerv(GL_MATRIX_MODE, &m_mode);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
    }
    ~ModelviewScope()
    {
        // Code inside the scope may have chosen another matrix mode, and glPopMatrix pops the
        // stack of the current one, so modelview is selected again before the pop.
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glMatrixMode(static_cast<GLenum>(m_mode));
    }
    ModelviewScope(const ModelviewScope&) = delete;
    ModelviewScope& operator=(const ModelviewScope&) = delete;

private:
    GLint m_mode = GL_MODELVIEW;
};

// Server attributes pushed for a scope.
class CameraAttribScope {
public:
    explicit CameraAttribScope(GLbitfield mask) { glPushAttrib(mask); }
    ~CameraAttribScope() { glPopAttrib(); }
    CameraAttribScope(const CameraAttribScope&) = delete;
    CameraAttribScope& operator=(const CameraAttribScope&) = delete;
};

// The caller's pixel unpacking, kept across an upload.
class CameraUnpackScope {
public:
    CameraUnpackScope() { glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT); }
    ~CameraUnpackScope() { glPopClientAttrib(); }
    CameraUnpackScope(const CameraUnpackScope&) = delete;
    CameraUnpackScope& operator=(const CameraUnpackScope&) = delete;
};

// Drops w, so it serves points and directions alike.
QX::Vector3 xyz(const QX::Vector4& v)
{
    return QX::Vector3(v[0], v[1], v[2]);
}

// Row 3 of a frame is its origin and row 2 its z axis, which is how the scene camera's transform
// is read below.
QX::Vector4 cameraMatrixRow(const QX::Matrix4& m, int row)
{
    QX::Vector4 v;
    m.getRow(v, row);
    return v;
}

// x, y and z divided by their length; w and a zero vector stay.
QX::Vector4 normalisedXYZ(QX::Vector4 v)
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length != 0.0f) {
        for (int i = 0; i < 3; ++i)
            v[i] /= length;
    }
    return v;
}

float lengthXYZ(const QX::Vector4& v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

std::vector<std::uint8_t> makePlaceholderPicture()
{
    const int size = Camera::kPlaceholderSize;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * Camera::kPlaceholderBytesPerPixel);
    std::size_t i = 0;
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            // The square size is used as a bit mask, so it must be a power of two. If it were 8,
            // rows and columns 0 to 7 would both give 0 and be black, while column 8 in row 0
            // would differ and be white.
            const bool black = (row & Camera::kPlaceholderSquare) == (column & Camera::kPlaceholderSquare);
            const std::uint8_t grey = black ? 0 : 255;
            pixels[i++] = grey;
            pixels[i++] = grey;
            pixels[i++] = grey;
            pixels[i++] = 255;
        }
    }
    return pixels;
}

} // namespace

// Keeps the pointers, not the values, so a later change of a flag takes effect at once. Both flags
// must outlive the camera.
Camera::Camera(const bool* yUpFlag, const bool* orthoLockFlag)
    : m_yUpFlag(yUpFlag)
    , m_orthoLockFlag(orthoLockFlag)
{
}

// ------------------------------------------------------------ the orbit

void Camera::update()
{
    placeEye(m_current.direction * m_current.zoom);
}

void Camera::startAtHome(double frontCutPlane, double backCutPlane)
{
    // Sets the look-at point and up alone; the home's direction, zoom, pitch and yaw stay as they
    // were before the call.
    m_home.lookAt = QX::Vector4(0.0f, 0.0f, 0.0f, 1.0f);
    m_home.up = QX::Vector4(0.0f, 1.0f, 0.0f, 0.0f);
    m_backCutPlane = backCutPlane;
    m_frontCutPlane = frontCutPlane;
    m_current = m_home;
    update();
}

void Camera::placeEye(QX::Vector3 offset)
{
    // The offset runs from the eye to the look-at point, hence the subtraction below. Looking at
    // the origin along (0, 0, -1) with zoom 10 and no turn, the offset is (0, 0, -10) and the eye
    // lands at (0, 0, 10). Its w is 0, so the eye keeps the look-at point's w.
    offset = QX::orbitEyeOffset(offset, xyz(m_current.up), m_current.pitch, m_current.yaw);
    m_eyeOffset = QX::Vector4(offset[0], offset[1], offset[2], 0.0f);
    m_eye = m_current.lookAt - m_eyeOffset;
}

void Camera::setCurrentOrbit(const CameraOrbit& orbit)
{
    m_current = orbit;
    update();
}

void Camera::setOrbit(float pitch, float yaw, float zoom)
{
    // An attached scene camera has its own transform, so the orbit is left alone; getOrbit()
    // likewise answers zeros then.
    if (m_sceneCamera)
        return;
    m_current.pitch = pitch;
    m_current.yaw = yaw;
    m_current.zoom = zoom;
    update();
}

void Camera::getOrbit(float& pitch, float& yaw, float& zoom) const
{
    if (m_sceneCamera) {
        pitch = yaw = zoom = 0.0f;
        return;
    }
    pitch = m_current.pitch;
    yaw = m_current.yaw;
    zoom = m_current.zoom;
}

// ------------------------------------------------ the scene camera's values

std::string Camera::getName() const
{
    return m_sceneCamera ? m_sceneCamera->getName() : m_name;
}

void Camera::setSceneCamera(QXData::CameraData* sceneCamera)
{
    // The pointer is not owned here. Null returns the view to its own orbit, which was kept
    // unchanged while navigation went to the scene camera.
    m_sceneCamera = sceneCamera;
}

void Camera::setVideoPlane(QXData::VideoPlaneData* videoPlane)
{
    m_videoPlane = videoPlane;
    // A plane without a movie shows the placeholder, not what an earlier
    // movie left in the texture.
    m_overlayTextureDirty = true;
}

bool Camera::showsTime() const
{
    return m_videoPlane && m_videoPlane->mustDrawTimeCode();
}

int Camera::getTimeMs() const
{
    return m_videoPlane ? m_videoPlane->getTimeMilliseconds() : 0;
}

QX::Vector4 Camera::getLookAt() const
{
    return m_sceneCamera ? m_sceneCamera->getCentreOfInterestPoint() : m_current.lookAt;
}

float Camera::getZoomValue() const
{
    return m_sceneCamera ? m_sceneCamera->getCentreOfInterest() : m_current.zoom;
}

double Camera::getFrontCutPlane() const
{
    return m_sceneCamera ? m_sceneCamera->getFrontCutPlane() : m_frontCutPlane;
}

double Camera::getBackCutPlane() const
{
    return m_sceneCamera ? m_sceneCamera->getBackCutPlane() : m_backCutPlane;
}

void Camera::setCutPlanes(double front, double back)
{
    // Stored even while a scene camera is attached, but the getters answer with that camera's
    // planes until it is detached.
    m_frontCutPlane = front;
    m_backCutPlane = back;
}

bool Camera::hasFilmGate() const
{
    return getFilmGateDrawMode() != QXData::CameraData::NONE;
}

int Camera::getFilmGateDrawMode() const
{
    return m_sceneCamera ? m_sceneCamera->getFilmGateDrawMode() : QXData::CameraData::NONE;
}

float Camera::getPictureRatio() const
{
    return m_sceneCamera ? m_sceneCamera->getPictureRatio() : kDefaultPictureRatio;
}

float Camera::getOverscanRatio() const
{
    return m_sceneCamera ? m_sceneCamera->getOverscanRatio() : QXData::CameraData::kDefaultOverscanRatio;
}

float Camera::getSqueezeRatio() const
{
    return m_sceneCamera ? m_sceneCamera->getSqueezeRatio() : QXData::CameraData::kDefaultSqueezeRatio;
}

void Camera::setViewportSize(int width, int height)
{
    // A size of zero becomes 1, because the aspect and the pixel conversions divide by these
    // values.
    m_width = width == 0 ? 1 : width;
    m_height = height == 0 ? 1 : height;
    m_aspect = m_width / m_height;
}

// ---------------------------------------------------------------- navigation

void Camera::setLookAt(const QX::Vector4& point, int mode)
{
    if (m_sceneCamera) {
        m_sceneCamera->setCentreOfInterestPoint(point);
        return;
    }
    // The perspective view is recognised by its name. For it, mode 1 turns the view towards the
    // point and any other mode but 0 changes nothing; mode 0, or another view, moves the look-at
    // point and takes the eye along.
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
    if (m_sceneCamera) {
        m_sceneCamera->dolly(amount);
        return;
    }
    // The step is a share of the view size at the current zoom, so it shrinks as the camera gets
    // close. With a view size of 8, an amount of -0.25 takes 2 off the zoom. The minimum keeps the
    // eye from reaching or passing the look-at point.
    const float zoom = m_current.zoom + getViewSizeAtDepth(m_current.zoom) * amount;
    m_current.zoom = std::max(zoom, kMinimumZoom);
    update();
}

bool Camera::isRotationLocked() const
{
    // The flag is read for orthogonal views alone. The lock is tested before the scene camera in
    // yaw() and pitch(), so it holds for both kinds of camera.
    return isOrthogonal() && *m_orthoLockFlag;
}

void Camera::yaw(float angle)
{
    if (isRotationLocked())
        return;
    if (m_sceneCamera) {
        m_sceneCamera->orbitAroundUpAxis(angle);
        return;
    }
    m_current.yaw -= angle;
    update();
}

void Camera::pitch(float angle)
{
    if (isRotationLocked())
        return;
    if (m_sceneCamera) {
        m_sceneCamera->orbitAroundSideAxis(angle);
        return;
    }
    // The limit applies to the accumulated pitch, not to the step, so a large drag stops at the
    // limit. Yaw has no such bound and may run on past a full turn.
    m_current.pitch = std::clamp(m_current.pitch - angle, -kPitchLimit, kPitchLimit);
    update();
}

void Camera::pan(float dx, float dy)
{
    QX::Matrix4 frame;
    const QX::Vector4 lookAt = getLookAt();
    // The frame needs just the look-at point as its origin: that sets the depth at which a pixel
    // is measured, so the point under view follows the cursor at its own distance.
    for (int c = 0; c < 3; ++c)
        frame(3, c) = lookAt[c];
    // The casts drop fractions, so a move of less than one pixel pans nothing.
    const QX::Vector4 d = screenDeltaToLocal(static_cast<int>(dx), static_cast<int>(dy), frame);
    if (m_sceneCamera) {
        m_sceneCamera->track(d);
        return;
    }
    QX::Vector4& at = m_current.lookAt;
    at[0] -= d[0];
    if (isYUp()) {
        at[1] -= d[1];
        at[2] -= d[2];
    } else {
        // The look-at point lives in the turned-up frame of a Z-up scene.
        at[1] -= d[2];
        // The up-axis turn takes scene (x, y, z) to (x, z, -y). A scene move of 2 along z
        // therefore takes 2 off at[1], and a move of 2 along y adds 2 to at[2].
        at[2] += d[1];
    }
    update();
}

void Camera::resetView()
{
    if (m_sceneCamera) {
        m_sceneCamera->resetTransform();
        return;
    }
    m_current = m_home;
    update();
}

void Camera::turnToLookAt(const QX::Vector4& point)
{
    if (point == m_current.lookAt)
        return;
    // Both vectors start at the present eye, so they must be taken before the look-at point
    // changes and update() moves the eye.
    const QX::Vector3 a = xyz(m_current.lookAt) - xyz(m_eye);
    const QX::Vector3 b = xyz(point) - xyz(m_eye);
    // Scales the zoom by the ratio of the distances: zoom 10 at distance 10 becomes 25 for a point
    // 25 away. With the eye on the old look-at point there is no ratio, and the zoom stays.
    if (a.calcNorm() > 0.0f)
        m_current.zoom *= b.calcNorm() / a.calcNorm();
    const QX::Vector3& d = m_current.direction;
    // Pitch and yaw turn the orbit's rest direction, so they are set to the angles between that
    // direction and the new line of sight, not added to the old values.
    m_current.yaw = d.getPolarAngleXZ() - b.getPolarAngleXZ();
    m_current.pitch = static_cast<float>(std::atan2(b[1], std::sqrt(b[0] * b[0] + b[2] * b[2]))
                                         - std::atan2(d[1], std::sqrt(d[0] * d[0] + d[2] * d[2])));
    m_current.lookAt = point;
    update();
}

// ---------------------------------------------------------------------- view

void Camera::applyView() const
{
    if (m_sceneCamera) {
        // Multiplies onto the current matrix, as gluLookAt does below, so the caller has to load
        // the identity first if it wants the view alone.
        glMultMatrixf(m_sceneCamera->getViewMatrix().data());
        return;
    }
    const QX::Vector4& at = m_current.lookAt;
    const QX::Vector4& up = m_current.up;
    gluLookAt(m_eye[0], m_eye[1], m_eye[2], at[0], at[1], at[2], up[0], up[1], up[2]);
}

void Camera::applyUpAxis() const
{
    // Takes the scene's z axis to y, so that (0, 0, 1) becomes (0, 1, 0). It must follow
    // applyView(): OpenGL applies the last multiplied matrix to a point first.
    if (!isYUp())
        glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
}

QX::Matrix4 Camera::getViewMatrix() const
{
    QX::Matrix4 view;
    // The scope restores the caller's matrix after the read-back. The matrix is rebuilt by each
    // call, so a loop over many points does better to fetch it once.
    ModelviewScope scope;
    glLoadIdentity();
    applyView();
    applyUpAxis();
    glGetFloatv(GL_MODELVIEW_MATRIX, view.data());
    return view;
}

QX::Vector4 Camera::worldToView(const QX::Vector4& point) const
{
    return point.transform(getViewMatrix());
}

QX::Vector4 Camera::viewToWorld(const QX::Vector4& point) const
{
    QX::Matrix4 inverse = getViewMatrix();
    // A rigid inverse holds because the view is made of turns and a shift, without scale.
    inverse.invertRigid();
    return point.transform(inverse);
}

QX::Vector4 Camera::getViewingDirection() const
{
    // A camera looks along its negative z axis, hence row 2 times -1.
    if (m_sceneCamera)
        return normalisedXYZ(cameraMatrixRow(m_sceneCamera->getViewedTransform(), 2) * -1.0f);
    QX::Vector4 direction = m_current.lookAt - m_eye;
    direction[3] = 0.0f;
    return normalisedXYZ(direction);
}

QX::Vector4 Camera::getViewPosition() const
{
    return m_sceneCamera ? cameraMatrixRow(m_sceneCamera->getViewedTransform(), 3) : m_eye;
}

// ---------------------------------------------------------------- conversions

QX::Vector4 Camera::pixelToView(const ViewportPixel& pixel, float depth) const
{
    // Pixel y grows downwards and view y upwards, so y is flipped. In a 200 by 100 viewport with a
    // view size of 10 at this depth, pixel (150, 25) gives x = 0.5 * 5 * 2 = 5 and y = 0.5 * 5 =
    // 2.5.
    const double halfHeight = getViewSizeAtDepth(depth) / 2.0;
    return QX::Vector4(static_cast<float>((2.0 * pixel.x / m_width - 1.0) * halfHeight * m_aspect),
                       static_cast<float>((1.0 - 2.0 * pixel.y / m_height) * halfHeight), depth, 1.0f);
}

ViewportPixel Camera::viewToPixel(const QX::Vector4& point) const
{
    // The inverse of pixelToView(), with scale as view units per pixel. In the same 200 by 100
    // viewport the scale is 0.1, so (5, 2.5) returns to pixel (150, 25). Adding 0.5 before
    // truncating rounds to the nearest pixel where the result is not negative.
    const double scale = getViewSizeAtDepth(point[2]) / m_height;
    return ViewportPixel{static_cast<int>(std::trunc(m_width * 0.5 + point[0] / scale + 0.5)),
                         static_cast<int>(std::trunc(m_height * 0.5 - point[1] / scale + 0.5))};
}

QX::Vector4 Camera::screenDeltaToLocal(int dx, int dy, const QX::Matrix4& frame) const
{
    const QX::Vector4 origin(frame(3, 0), frame(3, 1), frame(3, 2), 1.0f);
    // View units per pixel at the depth of the frame's origin, so the result is exact for that
    // depth and approximate for points nearer or farther in perspective.
    const float scale = static_cast<float>(getViewSizeAt(origin) / m_height);
    const QX::Vector3 inView(static_cast<float>(dx) * scale, static_cast<float>(-dy) * scale, 0.0f);
    // The frame's turn into view space, undone; a singular one stays the
    // identity.
    QX::Matrix3 turn = (frame * getViewMatrix()).getRotation();
    turn.invert();
    const QX::Vector3 local = inView.transform(turn);
    return QX::Vector4(local[0], local[1], local[2], 0.0f);
}

QX::Vector4 Camera::screenToViewPlane(const ViewportPixel& pixel, const QX::Vector4& reference) const
{
    // Takes the depth from the reference, so the answer lies in the plane through it parallel to
    // the screen.
    const QX::Vector4 r = worldToView(reference);
    return viewToWorld(pixelToView(pixel, r[2]));
}

QX::Vector4 Camera::screenToSphere(const ViewportPixel& pixel, float radius, const QX::Vector4& centre) const
{
    const QX::Vector4 c = worldToView(centre);
    QX::Vector4 d = pixelToView(pixel, c[2]) - c;
    const float squared = d.dot(d);
    // Lifts the point from the plane through the centre onto the half of the sphere facing the
    // viewer. With radius 5, a pixel 3 units off centre gets z = 4. A pixel outside the outline
    // stays in the plane, beyond the sphere.
    if (radius * radius >= squared)
        d[2] = std::sqrt(radius * radius - squared);
    return viewToWorld(c + d);
}

bool Camera::screenToPlane(const ViewportPixel& pixel, const QX::Vector4& planePoint,
                           const QX::Vector4& planeNormal, QX::Vector4& out, float tolerance) const
{
    // The pixel's ray is cut to the stretch between the cut planes. View space looks along -z, so
    // the distances are negated to become depths.
    const QX::Vector4 p0 = viewToWorld(pixelToView(pixel, static_cast<float>(-getFrontCutPlane())));
    const QX::Vector4 p1 = viewToWorld(pixelToView(pixel, static_cast<float>(-getBackCutPlane())));
    const QX::Vector4 direction = p1 - p0;
    // Refuses a plane seen nearly edge-on, where a small cursor move would shift the hit far. The
    // test needs a unit normal; a tolerance of 0.01 then refuses rays within about 0.57 degrees of
    // the plane.
    if (std::fabs(planeNormal.dot(normalisedXYZ(direction))) < tolerance)
        return false;
    const float denominator = planeNormal.dot(direction);
    // With a tolerance of 0 a parallel ray passes the test above, and this one prevents the
    // division by zero.
    if (denominator == 0.0f)
        return false;
    // t is the share of the way from front to back cut plane. With planes at 1 and 101 and a
    // facing plane 26 away, t is 25 / 100 = 0.25. A hit outside 0 to 1 is clipped from view, and
    // out is left unchanged.
    const float t = -(planeNormal.dot(p0) - planePoint.dot(planeNormal)) / denominator;
    if (t < 0.0f || t > 1.0f)
        return false;
    out = p0 + direction * t;
    return true;
}

bool Camera::screenToAxis(const ViewportPixel& pixel, const QX::Vector4& axisPoint,
                          const QX::Vector4& axisDirection, QX::Vector4& out, float tolerance) const
{
    // With a unit axis this length is the sine of the angle between the line of sight and the
    // axis, so an axis pointing nearly at the viewer is refused.
    const QX::Vector4 across = QX::Vector4::cross(getViewingDirection(), axisDirection);
    if (lengthXYZ(across) < tolerance)
        return false;
    // An axis alone rarely meets the pixel's ray, so the ray is cut with a plane instead. This
    // normal gives the plane that contains the axis and faces the viewer as squarely as it can.
    const QX::Vector4 normal = normalisedXYZ(QX::Vector4::cross(across, axisDirection));
    if (!screenToPlane(pixel, axisPoint, normal, out, tolerance))
        return false;
    const float t = axisDirection.dot(out);
    out = axisDirection * t;
    out[3] = 1.0f;
    return true;
}

QX::Vector4 Camera::screenToViewOffset(const ViewportPixel& pixel, const QX::Vector4& reference) const
{
    const QX::Vector4 r = worldToView(reference);
    // Both points have the same depth, so the offset lies in the view plane, with z = 0. Unlike
    // screenToViewPlane(), the answer stays in view space.
    return pixelToView(pixel, r[2]) - r;
}

// ----------------------------------------------------------------- film gate

const std::uint8_t* Camera::getPlaceholderPicture()
{
    // Built on the first call and kept, so the pointer stays valid between calls and must not be
    // freed.
    static const std::vector<std::uint8_t> kPicture = makePlaceholderPicture();
    return kPicture.data();
}

void Camera::createOverlayTexture() const
{
    // The texture name is made once and reused; later calls just load the placeholder over the old
    // contents.
    if (m_overlayTexture == 0) {
        GLuint name = 0;
        glGenTextures(1, &name);
        m_overlayTexture = name;
    }
    glBindTexture(GL_TEXTURE_2D, m_overlayTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default minifying filter expects mipmaps, which are not uploaded here; without this
    // setting the texture would be incomplete and not drawn.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    CameraUnpackScope unpack;
    // Rows are packed without gaps, so a row length or alignment left by the caller would shift
    // the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, kPlaceholderBytesPerPixel);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kPlaceholderSize, kPlaceholderSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 getPlaceholderPicture());
    m_overlayTextureDirty = false;
}

void Camera::drawVideoPicture(double gateLeft, double gateBottom, double gateWidth, double gateHeight) const
{
    if (m_overlayTextureDirty)
        createOverlayTexture();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    // The picture lies at the far end of the overlay's depth range, which a
    // 16-bit depth buffer stores as the cleared depth itself.
    glDepthFunc(GL_LEQUAL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // The texel replaces the current colour, so whatever glColor was set last does not tint the
    // picture.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBindTexture(GL_TEXTURE_2D, m_overlayTexture);
    // A reader with no picture for the frame leaves the last one shown.
    const std::uint8_t* picture = m_videoPlane->hasMovie() ? m_videoPlane->getFramePixels() : nullptr;
    if (picture) {
        // The plane hands out three-byte pixels in blue, green, red order
        // with rows padded to four bytes: uploaded as exactly that, so no
        // byte past the picture is read.
        CameraUnpackScope unpack;
        glPixelStorei(GL_UNPACK_ALIGNMENT, VideoPicture::kRowAlignment);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // Overwrites part of the storage that createOverlayTexture() allocated, so the picture
        // must not be larger than kPlaceholderSize either way.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, VideoPicture::kWidth, VideoPicture::kHeight, GL_BGR,
                        GL_UNSIGNED_BYTE, picture);
    }
    const double width = m_videoPlane->getXScale() * gateWidth;
    const double height = m_videoPlane->getYScale() * gateHeight;
    // Scaling works about the gate's centre, and the offset is added afterwards in overlay units.
    // A gate at 0.25 of width 1 with scale 2 gives width 2 and left = 0.25 - 0.5 = -0.25.
    const double left = gateLeft - (width - gateWidth) / 2.0 + m_videoPlane->getXOffset();
    const double bottom = gateBottom - (height - gateHeight) / 2.0 + m_videoPlane->getYOffset();
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3d(left, bottom, kVideoPictureDepth);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3d(left + width, bottom, kVideoPictureDepth);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3d(left + width, bottom + height, kVideoPictureDepth);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3d(left, bottom + height, kVideoPictureDepth);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    // The depth function and the enables are set to fixed values, not to what the caller had. The
    // polygon mode is restored by the scope in drawFilmGate().
    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
}

void Camera::drawFilmGate() const
{
    const bool gate = hasFilmGate();
    if (!gate && !m_videoPlane)
        return;
    // The picture fitted into the viewport and centred.
    const double a = m_aspect;
    // Overlay units run from 0 to the aspect across and from 0 to 1 upwards, and the projection
    // has to match them.
    double h = a / (getOverscanRatio() * getPictureRatio());
    double w = getSqueezeRatio() * a / getOverscanRatio();
    // Too tall a gate is shrunk with its shape kept. For an aspect of 2 and ratios of 1, w and h
    // are both 2; they become 1, and the gate spans 0.5 to 1.5 across and the full height.
    if (h > 1.0) {
        w /= h;
        h = 1.0;
    }
    const double x0 = (a - w) / 2.0;
    const double x1 = x0 + w;
    const double y0 = (1.0 - h) / 2.0;
    const double y1 = y0 + h;

    // The scopes undo their changes at every return below, in reverse order. The polygon scope
    // covers both the picture's and the gate's polygon modes.
    ModelviewScope matrix;
    glLoadIdentity();
    CameraAttribScope polygon(GL_POLYGON_BIT);
    if (m_videoPlane)
        drawVideoPicture(x0, y0, w, h);
    if (!gate)
        return;
    if (getFilmGateDrawMode() == QXData::CameraData::LINE) {
        glColor3f(1.0f, 1.0f, 1.0f);
        // GL_LINE_BIT saves the width, the stipple pattern and the stipple enable together.
        CameraAttribScope line(GL_LINE_BIT);
        glLineWidth(kGateLineWidth);
        glLineStipple(kGateStippleFactor, kGateStipplePattern);
        glEnable(GL_LINE_STIPPLE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glBegin(GL_QUADS);
        glVertex2d(x0, y0);
        glVertex2d(x1, y0);
        glVertex2d(x1, y1);
        glVertex2d(x0, y1);
        glEnd();
        return;
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColor4f(kGateMaskGrey, kGateMaskGrey, kGateMaskGrey, kGateMaskAlpha);
    // GL_COLOR_BUFFER_BIT includes the blend enable, which is switched either way below. The blend
    // function is not set here, so the mask uses the one in force.
    CameraAttribScope colour(GL_COLOR_BUFFER_BIT);
    // The mask lets the scene show through; the letterbox covers it.
    if (getFilmGateDrawMode() == QXData::CameraData::MASK)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    // Pairs an outer viewport corner with the matching gate corner: lower left, upper left, upper
    // right, lower right. The first pair is repeated to close the ring, so ten vertices give the
    // left, top, right and bottom bars.
    glBegin(GL_QUAD_STRIP);
    glVertex2d(0.0, 0.0);
    glVertex2d(x0, y0);
    glVertex2d(0.0, 1.0);
    glVertex2d(x0, y1);
    glVertex2d(a, 1.0);
    glVertex2d(x1, y1);
    glVertex2d(a, 0.0);
    glVertex2d(x1, y0);
    glVertex2d(0.0, 0.0);
    glVertex2d(x0, y0);
    glEnd();
}

// ---------------------------------------------------------------- the element

void Camera::loadFromElement(const AdvXMLParser::Element& element, StoredNumbers& numbers)
{
    m_name = element.getAttribute("name").getStringValue();
    // A perspective view's front cut plane lies in front of the eye, and
    // one absent keeps the view's own (0 would leave it no depth); an
    // orthogonal one may lie behind it, and absent reads as 0.
    const bool orthogonal = isOrthogonal();
    const StoredNumbers::RealRange front =
        orthogonal ? kAnyCutPlane
                   : StoredNumbers::RealRange{kNearestFrontCutPlane, FLT_MAX,
                                              "a perspective view's front cut plane lies in front of the eye"};
    const double absentFront = orthogonal ? 0.0 : m_frontCutPlane;
    const double absentBack = orthogonal ? 0.0 : m_backCutPlane;
    // Cut planes come either as attributes or as child elements. The front attribute decides for
    // both, so the two planes are read from the same form.
    if (!AdvXMLParser::XMLNode::isNull(element.getAttribute("frontCutPlane"))) {
        m_frontCutPlane = numbers.real(element, "frontCutPlane", front, m_frontCutPlane, absentFront);
        m_backCutPlane = numbers.real(element, "backCutPlane", kAnyCutPlane, m_backCutPlane, absentBack);
    } else {
        m_frontCutPlane =
            numbers.real(element.getElement("FrontCutPlane"), nullptr, front, m_frontCutPlane, absentFront);
        m_backCutPlane =
            numbers.real(element.getElement("BackCutPlane"), nullptr, kAnyCutPlane, m_backCutPlane, absentBack);
    }
}

AdvXMLParser::Element& Camera::saveToElement(AdvXMLParser::Element& element) const
{
    // Writes the camera's own name, but the cut planes come through the getters and are the scene
    // camera's while one is attached.
    element.addAttribute("name").setValue(m_name);
    element.addAttribute("frontCutPlane").setDoubleValue(getFrontCutPlane());
    element.addAttribute("backCutPlane").setDoubleValue(getBackCutPlane());
    return element;
}

AdvXMLParser::Element& Camera::saveOrbit(AdvXMLParser::Element& element, const CameraOrbit& orbit) const
{
    saveToElement(element);
    AdvXMLParser::Element& position = element.addElement("Position");
    position.addAttribute("type").setValue("pitch_yaw_zoom");
    // Pitch, yaw and zoom travel as the x, y and z of a vector. loadOrbit() reads them back in
    // this order, so the two must change together. The w components are not stored; loading sets 1
    // for the look-at point and 0 for up.
    QX::Vector3(orbit.pitch, orbit.yaw, orbit.zoom).writeElement(position);
    xyz(orbit.lookAt).writeElement(element.addElement("Lookat"));
    xyz(orbit.up).writeElement(element.addElement("UpVector"));
    orbit.direction.writeElement(element.addElement("Direction"));
    return element;
}

AdvXMLParser::Element& Camera::saveHome(AdvXMLParser::Element& element) const
{
    return saveOrbit(element, m_home);
}

AdvXMLParser::Element& Camera::saveCurrent(AdvXMLParser::Element& element) const
{
    return saveOrbit(element, m_current);
}

bool Camera::loadOrbit(const AdvXMLParser::Element& element, CameraOrbit& held, bool home, StoredNumbers& numbers)
{
    // Name and cut planes are taken at once, so they change even when the orbit below is refused.
    // The name has to be read first for the message to carry it.
    loadFromElement(element, numbers);
    // Read whole, then taken only when it gives a view: a stored orbit with
    // no up, no distance or a view along up keeps what the camera held.
    CameraOrbit orbit = held;
    // Takes pointers to the three targets, so that the same reader fills separate floats such as
    // pitch and yaw as well as the parts of a vector.
    const auto vector = [&](const char* name, std::array<float*, 3> held) {
        const AdvXMLParser::Element& values = element.getElement(name).getElement("Vector3");
        for (std::size_t i = 0; i < held.size(); ++i)
            *held[i] = numbers.realFloat(values, kVectorComponents[i], StoredNumbers::kAnyFloat, *held[i], 0.0f);
    };
    vector("Position", {&orbit.pitch, &orbit.yaw, &orbit.zoom});
    vector("Lookat", {&orbit.lookAt[0], &orbit.lookAt[1], &orbit.lookAt[2]});
    orbit.lookAt[3] = 1.0f;
    vector("UpVector", {&orbit.up[0], &orbit.up[1], &orbit.up[2]});
    QX::Vector3 up(orbit.up[0], orbit.up[1], orbit.up[2]);
    up.normalize();
    orbit.up = QX::Vector4(up[0], up[1], up[2], 0.0f);
    const AdvXMLParser::Element& direction = element.getElement("Direction");
    // Documents older than the direction looked along -z.
    if (home && AdvXMLParser::XMLNode::isNull(direction))
        orbit.direction[2] = -1.0f;
    else
        vector("Direction", {&orbit.direction[0], &orbit.direction[1], &orbit.direction[2]});
    // The zoom counts as distance in perspective, where 0 leaves the eye on the look-at point. An
    // orthogonal view is judged by its direction alone, so its zoom cannot cause a refusal here.
    const QX::Vector3 offset = isOrthogonal() ? orbit.direction : orbit.direction * orbit.zoom;
    const std::string_view problem = QX::orbitViewProblem(offset, xyz(orbit.up), orbit.pitch, orbit.yaw);
    if (!problem.empty()) {
        // The problem is collected in numbers and loading goes on; the callers decide whether it
        // ends in an exception.
        numbers.refuse(InvalidXMLException(element, InvalidXMLException::UNEXPECTED_ELEMENT,
                                           ": the camera " + m_name + " shows nothing: " + std::string(problem)));
        return false;
    }
    held = orbit;
    return true;
}

bool Camera::loadHome(const AdvXMLParser::Element& element, StoredNumbers& numbers)
{
    const bool taken = loadOrbit(element, m_home, true, numbers);
    // The current orbit starts from the home one, even when the stored home was refused and the
    // old one stays. loadCurrent() therefore has to come after this, or its result is overwritten.
    m_current = m_home;
    update();
    return taken;
}

void Camera::loadCurrent(const AdvXMLParser::Element& element, StoredNumbers& numbers)
{
    // The answer can be dropped: a refused orbit leaves m_current as it was, and update() then
    // derives the eye from that.
    loadOrbit(element, m_current, false, numbers);
    update();
}

void Camera::loadHome(const AdvXMLParser::Element& element)
{
    StoredNumbers numbers;
    loadHome(element, numbers);
    // Thrown after the load has finished, so the camera already holds what was accepted when the
    // exception leaves. Further refusals are dropped; a caller that wants them passes its own
    // StoredNumbers.
    if (!numbers.refused().empty())
        throw numbers.refused().front();
}

void Camera::loadCurrent(const AdvXMLParser::Element& element)
{
    StoredNumbers numbers;
    loadCurrent(element, numbers);
    if (!numbers.refused().empty())
        throw numbers.refused().front();
}
