/*
 * Renders the scene at a requested size and reads the pixels back, either into a memory block that
 * starts with a DIB header or into a bitmap file. Both entry points settle the size inside
 * withContext and hand drawCapture a buffer, which must have room for the padded rows. drawCapture
 * borrows the window's own viewports and context, so a local guard puts them back on leaving.
 */
#include "render/renderer/OglRenderer.h"

#include "base/core/util/ConsoleLine.h"
#include "platform/gl/Context.h"
#include "render/materials/DIB.h"
#include "render/materials/DIBException.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

// A capture size of -1 stands for the picture's.
constexpr int kCurrentSize = -1;
constexpr const char* kWrittenPrefix = "DIB - ";
constexpr const char* kWrittenSuffix = " - written...... ";

} // namespace

// Frame capture

void OglRenderer::drawCapture(int width, int height, GLenum format, std::uint8_t* rows)
{
    const int viewWidth = m_frameWidth;
    const int viewHeight = m_frameHeight;
    const int layout = m_viewports.getMultiView();
    // A capture larger than the view draws into a picture of its size.
    const bool enlarged = width > m_context->width() || height > m_context->height();
    // The window's layout and picture come back also when the capture fails.
    class Restore {
    public:
        Restore(OglRenderer& renderer, int layout, int width, int height, bool enlarged)
            : m_renderer(renderer), m_layout(layout), m_width(width), m_height(height), m_enlarged(enlarged)
        {
        }
        ~Restore()
        {
            m_renderer.m_viewports.setMultiView(m_layout);
            m_renderer.m_viewports.resize(m_width, m_height);
            if (m_enlarged)
                m_renderer.m_context->resize(m_width, m_height);
            // drawViewport left the GL viewport on a rectangle laid out for the capture, so it
            // goes back to the whole frame.
            glViewport(0, 0, m_width, m_height);
        }
        // A copy would run the restoring twice.
        Restore(const Restore&) = delete;
        Restore& operator=(const Restore&) = delete;

    private:
        OglRenderer& m_renderer;
        int m_layout, m_width, m_height;
        bool m_enlarged;
    } restore(*this, layout, viewWidth, viewHeight, enlarged);

    // Neither side shrinks: an 800 x 600 context asked for 1000 x 400 becomes 1000 x 600.
    if (enlarged)
        m_context->resize(std::max(width, m_context->width()), std::max(height, m_context->height()));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // drawViewport takes its GL viewport from these rectangles, so they must fit the capture
    // before drawViewports runs.
    m_viewports.resize(width, height);
    m_viewports.setDrawingView(m_viewports.getActiveView());
    drawViewports();
    drawViewportLayout(m_viewports);
    // Makes glReadPixels pad the rows as the callers' buffers expect.
    glPixelStorei(GL_PACK_ALIGNMENT, DIB::kRowAlignment);
    glReadPixels(0, 0, width, height, format, GL_UNSIGNED_BYTE, rows);
}

std::vector<std::uint8_t> OglRenderer::grabFrame(int width, int height)
{
    std::vector<std::uint8_t> block;
    CriticalSection::Scope scope(lock);
    // A pending frame goes first because it also applies the waiting mouse move, which drawCapture
    // does not.
    drawFrame();
    withContext([&] {
        if (!m_context)
            return;
        // A request above the frame is cut to it: 5000 on a 1200 wide frame gives 1200. writeFrame
        // keeps the 5000 and enlarges the picture.
        if (width == kCurrentSize || width > m_frameWidth)
            width = m_frameWidth;
        if (height == kCurrentSize || height > m_frameHeight)
            height = m_frameHeight;
        // The block stays empty here, as it does without a context.
        if (width <= 0 || height <= 0)
            return;
        DIB::InfoHeader header;
        header.width = width;
        header.height = height;
        header.bitCount = DIB::kFrameBitCount;
        // Four bytes a pixel always hold the padded rows of three.
        block.assign(DIB::kInfoHeaderSize + static_cast<std::size_t>(width) * height * 4, 0);
        header.write(block.data());
        drawCapture(width, height, GL_BGR, block.data() + DIB::kInfoHeaderSize);
    });
    // The capture drew over the window's picture, so a fresh frame is requested.
    redraw(true);
    return block;
}

void OglRenderer::writeFrame(int width, int height, const std::string& path)
{
    withContext([&] {
        if (!m_context)
            throw DIBException("Error - no picture to write to file '" + path + "': the renderer is not set up");
        if (width == kCurrentSize)
            width = m_frameWidth;
        if (height == kCurrentSize)
            height = m_frameHeight;
        if (width <= 0 || height <= 0)
            throw DIBException("Error - cannot write a frame of " + std::to_string(width) + " x " +
                               std::to_string(height) + " pixels to file '" + path + "'");
        // Widened before multiplying, so a large capture does not overflow int.
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(DIB::rowSize(DIB::kFrameBitCount, width)) * height);
        drawCapture(width, height, GL_RGB, rows.data());
        DIB::writeFrameBMP(path, width, height, DIB::kFrameBitCount, 0, 0, rows);
        printConsoleLine(kWrittenPrefix + path + kWrittenSuffix);
    });
}
