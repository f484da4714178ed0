#pragma once

#include "platform/gl/Pixels.h"
#include "render/materials/Material.h"
#include "render/renderer/OglRenderer.h"
#include "render/renderer/PickNameTable.h"
#include "render/renderer/RenderObject.h"
#include "render/tests/RendererFixture.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rendertest {

// The colour the frame tests draw their objects in.
inline const QX::Color kMagenta(1.0f, 0.0f, 1.0f, 1.0f);

// A cube of the given half size at the origin, faces wound outwards.
class CubeObject : public RenderObject {
public:
    explicit CubeObject(float halfSize) : m_h(halfSize) {}
    void drawGeometry(unsigned) override
    {
        const float h = m_h;
        const float v[8][3] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                               {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
        static constexpr int kFaces[6][4] = {{4, 5, 6, 7}, {1, 0, 3, 2}, {0, 4, 7, 3},
                                            {5, 1, 2, 6}, {3, 7, 6, 2}, {0, 1, 5, 4}};
        glBegin(GL_QUADS);
        for (const auto& face : kFaces)
            for (int corner : face)
                glVertex3fv(v[corner]);
        glEnd();
    }

private:
    float m_h;
};

// Records each pass it is asked to draw and which viewport was being drawn.
class PassRecorder : public Renderable {
public:
    explicit PassRecorder(ViewportManager& viewports) : m_viewports(viewports) {}
    void draw(unsigned pass) override { passes.emplace_back(pass, m_viewports.getDrawingView()); }
    int count(unsigned pass, int viewport = -1) const
    {
        int n = 0;
        for (const auto& [p, v] : passes)
            n += p == pass && (viewport < 0 || v == viewport);
        return n;
    }

    std::vector<std::pair<unsigned, int>> passes;

private:
    ViewportManager& m_viewports;
};

// A started renderer drawing off screen at the fixture's size, unlit, so
// that colours read back are the materials' own, with the grid off unless a
// test turns it on.
class FrameTest : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        renderer->getRenderProperties().gridOn = false;
        renderer->initialiseIfNeeded();
        ASSERT_TRUE(renderer->isInitialised());
        renderer->getLights().setLightingEnabled(false);
    }

    void TearDown() override
    {
        renderer.reset();
        RendererTest::TearDown();
    }

    // The picture as the context holds it now.
    platform::gl::Pixels readBack()
    {
        platform::gl::Pixels pixels;
        renderer->withContext([&] {
            GLint view[4];
            glGetIntegerv(GL_VIEWPORT, view);
            const int width = renderer->getFrameWidth();
            const int height = renderer->getFrameHeight();
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
            pixels = platform::gl::Pixels(width, height, std::move(bytes));
        });
        return pixels;
    }

    // Draws a frame now and reads it back.
    platform::gl::Pixels drawAndRead()
    {
        renderer->redraw(true);
        return readBack();
    }

    // A cube in the opaque list, in a material of its own.
    CubeObject* addCube(const QX::Color& colour, float halfSize = 0.5f)
    {
        auto cube = std::make_unique<CubeObject>(halfSize);
        materials.push_back(std::make_unique<Material>(colour.red, colour.green, colour.blue, colour.alpha));
        cube->setMaterial(materials.back().get());
        CubeObject* raw = cube.release();
        const RendererLock held(*renderer);
        renderer->addToOpaqueList(raw);
        return raw;
    }

    static bool near(platform::gl::Pixels::Rgba pixel, const QX::Color& colour, int tolerance = 2)
    {
        return std::abs(pixel.red - static_cast<int>(colour.red * 255 + 0.5f)) <= tolerance &&
               std::abs(pixel.green - static_cast<int>(colour.green * 255 + 0.5f)) <= tolerance &&
               std::abs(pixel.blue - static_cast<int>(colour.blue * 255 + 0.5f)) <= tolerance;
    }

    // Pixels of the colour inside the rectangle (edges excluded).
    static int countNear(const platform::gl::Pixels& pixels, const ViewportRect& r, const QX::Color& colour,
                         int tolerance = 2)
    {
        int n = 0;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x)
                n += near(pixels.at(x, y), colour, tolerance);
        return n;
    }

    // A character map of the picture, top row first, for failure messages.
    static std::string sketch(const platform::gl::Pixels& pixels, const QX::Color& colour)
    {
        std::string text = "\n";
        for (int y = pixels.height() - 1; y >= 0; --y) {
            for (int x = 0; x < pixels.width(); ++x)
                text += near(pixels.at(x, y), colour) ? '#' : '.';
            text += '\n';
        }
        return text;
    }

    QX::Color background() { return renderer->getMaterials().getColour("background"); }

    std::vector<std::unique_ptr<Material>> materials;
};

} // namespace rendertest
