/*
 * Passes a viewport's size on to its camera and issues the OpenGL calls for its polygon mode and
 * corner mark. Whether the camera or the rectangle is set last, the camera receives the current
 * width and height. The mark is computed as a bitmap on first use and then shared by all
 * viewports.
 */
#include "tools/viewports/ViewportRecord.h"

#include "tools/cameras/Camera.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kSize = ViewportRecord::kOverlayImageSize;
constexpr int kRowBytes = kSize / 8;
// The ring around the mark, as squared radii about the image's centre.
constexpr int kRingOuter = 15 * 15;
constexpr int kRingInner = 13 * 13;
// The letter inside: a stem and two arms meeting at its middle.
constexpr int kStemLeft = 10;
constexpr int kStemRight = 13;
constexpr int kLetterBottom = 8;
constexpr int kLetterTop = 23;
constexpr int kArmHalfWidth = 1;

using Bitmap = std::array<std::uint8_t, kRowBytes * kSize>;

bool isMarked(int x, int y)
{
    // Doubled coordinates keep the centre, which falls between pixels, in whole numbers; dividing
    // by 4 undoes the doubling. At x 30, y 16 this gives (29 * 29 + 1) / 4 = 210, inside the
    // ring's 169 to 225.
    const int dx = 2 * x + 1 - kSize;
    const int dy = 2 * y + 1 - kSize;
    const int distance = (dx * dx + dy * dy) / 4;
    if (distance <= kRingOuter && distance >= kRingInner)
        return true;
    if (y < kLetterBottom || y > kLetterTop)
        return false;
    if (x >= kStemLeft && x <= kStemRight)
        return true;
    // Each arm rises (or falls) one pixel per column from the stem's middle.
    const int middle = (kLetterBottom + kLetterTop) / 2;
    // Column 18 gives along 5, so with middle 15 the rows 9 to 11 and 19 to 21 are marked.
    const int along = x - kStemRight;
    return along > 0 && std::abs(std::abs(y - middle) - along) <= kArmHalfWidth;
}

// Rows from the bottom, most significant bit leftmost, as glBitmap reads
// them.
Bitmap makeMark()
{
    Bitmap bits{};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (isMarked(x, y))
                bits[static_cast<std::size_t>(y * kRowBytes + x / 8)] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
    return bits;
}

} // namespace

void ViewportRecord::setCamera(Camera* camera)
{
    m_camera = camera;
    if (m_camera)
        m_camera->setViewportSize(m_rect.width(), m_rect.height());
}

void ViewportRecord::setRect(const ViewportRect& rect)
{
    m_rect = rect.normalised();
    if (m_camera)
        m_camera->setViewportSize(m_rect.width(), m_rect.height());
}

void ViewportRecord::applyRenderMode(int renderMode) const
{
    if (!m_wireframe) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
        glEnable(GL_CULL_FACE);
    } else if (renderMode == GL_SELECT) {
        // With front faces culled, a pick hits the polygons facing away.
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glCullFace(GL_FRONT);
        glEnable(GL_CULL_FACE);
    } else {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glCullFace(GL_BACK);
        // Without culling, the edges of far sides show too.
        glDisable(GL_CULL_FACE);
    }
}

void ViewportRecord::drawCameraOverlay() const
{
    if (m_camera)
        m_camera->drawOverlay();
}

void ViewportRecord::drawOverlayImage(double aspect) const
{
    static const Bitmap mark = makeMark();
    const double h = std::max(m_rect.height(), 1);
    // At a height of 600 this is 40 / 600, placing the mark's lower left corner 40 pixels from the
    // right and top edges.
    const double offset = (kOverlayImageSize + kOverlayImageMargin) / h;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glRasterPos2d(aspect - offset, 1.0 - offset);
    glBitmap(kSize, kSize, 0.0f, 0.0f, 0.0f, 0.0f, mark.data());
}
