#pragma once

#include "render/renderer/RenderProperties.h"
#include "render/tests/Feedback.h"
#include "platform/gl/tests/GLContextTest.h"
#include "scene/nodes/tree/Geometry.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

// What the primitive tests share: an orthographic view, reading pixels and
// feedback positions back in scene units, and lights that show normals.
namespace rendertest {

// The orthographic camera of the tests: looking down -Z at the square of
// half size ViewExtent, depth -ViewExtent to ViewExtent.
inline constexpr float kViewExtent = 4.0f;

struct Point {
    float x, y, z;
};

inline Geometry makeGeometry(Geometry::Kind kind, std::initializer_list<float> params)
{
    Geometry geometry(kind);
    int i = 0;
    for (float p : params)
        *geometry.getParamPtr(i++) = p;
    return geometry;
}

// The orthographic camera on a cleared black picture, drawing in white.
class OrthographicViewTest : public GLContextTest {
protected:
    OrthographicViewTest()
    {
        glMatrixMode(GL_PROJECTION);
        glOrtho(-kViewExtent, kViewExtent, -kViewExtent, kViewExtent, -kViewExtent, kViewExtent);
        glMatrixMode(GL_MODELVIEW);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
    }

    // Eye position of a feedback vertex: the scene position while the
    // modelview is the identity.
    static Point eye(const FeedbackVertex& v)
    {
        return {(v.x / kWidth * 2 - 1) * kViewExtent, (v.y / kHeight * 2 - 1) * kViewExtent,
                -(v.z * 2 - 1) * kViewExtent};
    }

    // The pixel column or row of an eye coordinate.
    static int pixel(float coordinate) { return static_cast<int>((coordinate / kViewExtent + 1) * kWidth / 2); }
};

class PrimitivesTest : public OrthographicViewTest {
protected:
    bool lit(int x, int y)
    {
        unsigned char rgba[4];
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return rgba[0] > 0 || rgba[1] > 0 || rgba[2] > 0;
    }

    // The lit pixels' bounding box: x0, y0, x1, y1 (inclusive).
    std::array<int, 4> litBox()
    {
        std::vector<unsigned char> rgba(kWidth * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::array<int, 4> box{kWidth, kHeight, -1, -1};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (rgba[(y * kWidth + x) * 4] > 0) {
                    box[0] = std::min(box[0], x);
                    box[1] = std::min(box[1], y);
                    box[2] = std::max(box[2], x);
                    box[3] = std::max(box[3], y);
                }
        return box;
    }

    RenderProperties properties;
};

// The quads of a feedback capture: each quad reaches the rasteriser as the
// triangles (a, b, d) and (b, c, d).
inline std::vector<std::array<FeedbackVertex, 4>> quads(const std::vector<FeedbackItem>& items)
{
    std::vector<std::array<FeedbackVertex, 4>> out;
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
        const auto& first = items[i].vertices;
        const auto& second = items[i + 1].vertices;
        out.push_back({first[0], first[1], second[1], first[2]});
    }
    return out;
}

// Three directional lights of red, green and blue along the axes' positive
// (or negative) directions: the lit colour of a unit normal n shows
// max(0, n.x), max(0, n.y), max(0, n.z) (or of -n).
inline void lightAlongAxes(float sign)
{
    glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
    const float none[4] = {0, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    const float white[4] = {1, 1, 1, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, none);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
    for (int axis = 0; axis < 3; ++axis) {
        const GLenum light = GL_LIGHT0 + axis;
        float direction[4] = {0, 0, 0, 0};
        direction[axis] = sign;
        float colour[4] = {0, 0, 0, 1};
        colour[axis] = 1;
        glLightfv(light, GL_POSITION, direction);
        glLightfv(light, GL_DIFFUSE, colour);
        glLightfv(light, GL_AMBIENT, none);
        glLightfv(light, GL_SPECULAR, none);
        glEnable(light);
    }
}

} // namespace rendertest
