/*
 * Lays the flat 2D layer over the rendered scene. drawOverlayPass works per viewport in a box as
 * wide as the camera's aspect ratio and one unit high, while the frame and layout methods use
 * WindowOverlay's pixel coordinates for the whole window. Texts go through one set of glyph
 * display lists shared by the text and message fonts, so the order of deleting and building them
 * matters. The message texts have their own lock, m_messageLock, and drawing works on a copy taken
 * under it.
 */
#include "render/renderer/OglRenderer.h"

#include "render/gl/AttribScope.h"
#include "render/renderer/AxisIndicatorScope.h"
#include "tools/cameras/Camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

// The 2D overlays: each viewport's texts and axis tripod, the messages, and
// the frames and separators of the layouts.

namespace {

constexpr double kOverlayNear = -2.0;
constexpr double kOverlayFar = 2.0;
// Texts in the overlay box: the indent is a share of the box's width, the
// lines count in font heights from the top.
constexpr double kTextIndent = 0.01;
constexpr double kCameraNameLine = 0.5;
constexpr double kMessageLine = 3.0;
constexpr double kTimeCodeWidthInFonts = 12.0;
constexpr float kSimulationFrameLineWidth = 3.0f;
constexpr int kMillisecondsPerSecond = 1000;
constexpr int kSecondsPerMinute = 60;
constexpr int kMinutesPerHour = 60;
constexpr int kMillisecondsPerMinute = kSecondsPerMinute * kMillisecondsPerSecond;
constexpr int kMillisecondsPerHour = kMinutesPerHour * kMillisecondsPerMinute;

// Drawn over the whole window with the window's own pixel coordinates.
class WindowOverlay {
public:
    // Saves only the projection matrix. The modelview matrix and the viewport stay as set here, so
    // whatever is drawn next has to set its own.
    WindowOverlay(int width, int height)
    {
        glViewport(0, 0, width, height);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        gluOrtho2D(0.0, width, 0.0, height);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    ~WindowOverlay()
    {
        // The matrix mode is chosen again because the pop must hit the projection stack whatever
        // mode the drawing left current.
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    // A copy would pop the projection stack a second time.
    WindowOverlay(const WindowOverlay&) = delete;
    WindowOverlay& operator=(const WindowOverlay&) = delete;
};

// A null colour leaves the current GL colour in force.
void setColour(const QX::Color* colour)
{
    if (colour)
        glColor4f(colour->red, colour->green, colour->blue, colour->alpha);
}

// Gives an outline only while the polygon mode is GL_LINE. The corners run counter-clockwise, so
// the quad is front-facing: GL_FRONT applies to it and face culling keeps it.
void outline(float left, float bottom, float right, float top)
{
    glBegin(GL_QUADS);
    glVertex2f(left, bottom);
    glVertex2f(right, bottom);
    glVertex2f(right, top);
    glVertex2f(left, top);
    glEnd();
}

} // namespace

// Selection passes leave here early, so overlays never count as picked.
void OglRenderer::drawOverlayPass(ViewportRecord& record, GLenum renderMode)
{
    const Camera* camera = record.getCamera();
    if (renderMode == GL_SELECT || !camera)
        return;
    const double aspect = camera->getAspectRatio();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, aspect, 0.0, 1.0, kOverlayNear, kOverlayFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // At least one pixel each way, since both are divisors below and a collapsed viewport may have
    // none.
    const double h = std::max(record.getRect().height(), 1);
    const double w = std::max(record.getRect().width(), 1);
    const double f = m_textFont.getHeight();

    record.drawCameraOverlay();
    drawAxisIndicator(m_viewports.getDrawingView(), *camera);

    if (m_labelColour)
        glColor4f(m_labelColour->red, m_labelColour->green, m_labelColour->blue, m_labelColour->alpha);
    // In the labels' colour, which the raster position takes up.
    if (m_showOverlayImage)
        record.drawOverlayImage(aspect);
    // One and a half font heights below the top: with a font height of 16 in a viewport 400 high,
    // 1 - (8 + 16) / 400 = 0.94.
    glRasterPos2d(aspect * kTextIndent, 1.0 - (f * kCameraNameLine + f) / h);
    m_textFont.print("%s", camera->getName().c_str());

    const std::string shown = getShownMessage();
    // Without the text font's glyphs (set-up could not make them) no font
    // can be made here either.
    if (!shown.empty() && Font::getFirstList() != 0) {
        // The fonts share one set of lists, so the text glyphs are dropped, the message glyphs
        // built and used, and the text glyphs built again. Without that last step the time code
        // and the next viewport's name would have no glyphs.
        glRasterPos2d(aspect * kTextIndent, 1.0 - (f * kMessageLine + f) / h);
        Font::deleteLists();
        m_messageFont.build();
        m_messageFont.print("%s", shown.c_str());
        Font::deleteLists();
        m_textFont.build();
    }

    if (camera->showsTime()) {
        // Starts twelve font heights, taken as pixels, from the right edge: for a height of 16 and
        // a width of 800 that is 0.76 of the box's width. The baseline is one font height above
        // the bottom.
        glRasterPos2d(aspect * (1.0 - kTimeCodeWidthInFonts * f / w), f / h);
        m_textFont.print("%s", formatTimeCode(camera->getTimeMs()).c_str());
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void OglRenderer::drawAxisIndicator(int index, const Camera& camera)
{
    AxisIndicatorScope placed(camera);
    m_axisIndicators.at(index).draw(RenderGlobals::Opaque);
}

// Hours are not wrapped, the other fields are: 3723045 ms gives 1 hour, 62 % 60 = 2 minutes, 3723
// % 60 = 3 seconds and 45 ms, printed as "1:02:03:045".
std::string OglRenderer::formatTimeCode(int milliseconds)
{
    const int hours = milliseconds / kMillisecondsPerHour;
    const int minutes = (milliseconds / kMillisecondsPerMinute) % kMinutesPerHour;
    const int seconds = (milliseconds / kMillisecondsPerSecond) % kSecondsPerMinute;
    const int rest = milliseconds % kMillisecondsPerSecond;
    char text[64];
    std::snprintf(text, sizeof text, "%1i:%02i:%02i:%03i", hours, minutes, seconds, rest);
    return text;
}

// Needs no renderer lock. It asks for no redraw either, so the text appears with the next frame
// drawn.
void OglRenderer::setMessage(const std::string& message)
{
    std::lock_guard guard(m_messageLock);
    m_message = message;
}

// A status message hides the ordinary one while it is not empty; setting an empty text brings
// m_message back into view.
void OglRenderer::setStatusMessage(const std::string& message)
{
    std::lock_guard guard(m_messageLock);
    m_statusMessage = message;
}

std::string OglRenderer::getMessage() const
{
    std::lock_guard guard(m_messageLock);
    return m_message;
}

std::string OglRenderer::getStatusMessage() const
{
    std::lock_guard guard(m_messageLock);
    return m_statusMessage;
}

// Both texts are read under one lock, so the choice and the copy belong to the same moment.
std::string OglRenderer::getShownMessage() const
{
    std::lock_guard guard(m_messageLock);
    return m_statusMessage.empty() ? m_message : m_statusMessage;
}

void OglRenderer::drawViewportFrame(ViewportManager& viewports)
{
    const int width = viewports.getWidth();
    const int height = viewports.getHeight();
    if ((width == 0 && height == 0) || !viewports.isSimulationMode())
        return;
    WindowOverlay overlay(width, height);
    // These two groups hold the polygon mode and the line width, the state changed below.
    AttribScope attributes(GL_POLYGON_BIT | GL_LINE_BIT);
    glLineWidth(kSimulationFrameLineWidth);
    glPolygonMode(GL_FRONT, GL_LINE);
    setColour(viewports.getFrameColour());
    const ViewportRect& r = viewports.getActiveViewport().getRect();
    outline(r.x0, r.y0, r.x1, r.y1);
}

void OglRenderer::drawViewportLayout(ViewportManager& viewports)
{
    if (viewports.getMultiView() == ViewportManager::kSingleView)
        return;
    const int width = viewports.getWidth();
    const int height = viewports.getHeight();
    WindowOverlay overlay(width, height);
    AttribScope attributes(GL_POLYGON_BIT | GL_LINE_BIT);
    const QX::Color& frame = viewports.getActiveFrameColour();
    glColor4f(frame.red, frame.green, frame.blue, frame.alpha);
    glLineWidth(1.0f);
    glPolygonMode(GL_FRONT, GL_LINE);
    // One pixel left of the centre: a centre of 400 puts the line at 399.
    const float splitX = static_cast<float>(viewports.getCentreX() - 1);
    const float splitY = static_cast<float>(viewports.getCentreY());
    glBegin(GL_LINES);
    glVertex2f(splitX, 0.0f);
    glVertex2f(splitX, static_cast<float>(height));
    glVertex2f(0.0f, splitY);
    glVertex2f(static_cast<float>(width), splitY);
    glEnd();

    const int active = viewports.getActiveView();
    // If the chosen colour is null, the outline keeps the separators' colour set above.
    setColour(viewports.isSimulationMode() ? viewports.getFrameColour() : viewports.getSeparatorColour());
    // The outline keeps inside the viewport, off the separators.
    const int dx = (active == 0 || active == 2) ? -1 : 0;
    // For view 0 and a rect from (400, 300) to (800, 600), both shifts are -1 and the quad runs
    // from (399, 300) to (799, 599). View 3 has no shifts and runs from (400, 300) to (799, 600).
    const int dy = (active == 0 || active == 1) ? -1 : 0;
    const ViewportRect& r = viewports.getActiveViewport().getRect();
    glBegin(GL_QUADS);
    glVertex2i(r.x0 + dx, r.y0);
    glVertex2i(r.x1 - 1, r.y0);
    glVertex2i(r.x1 - 1, r.y1 + dy);
    glVertex2i(r.x0 + dx, r.y1 + dy);
    glEnd();
}
