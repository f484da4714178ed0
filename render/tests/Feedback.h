#pragma once

#include <GL/gl.h>

#include <functional>
#include <vector>

namespace rendertest {

// One vertex as OpenGL's feedback mode reports it: window position, colour
// and texture coordinate.
struct FeedbackVertex {
    float x, y, z;
    float colour[4];
    float texture[4];
};

// A point, a line segment or a polygon that reached the rasteriser.
struct FeedbackItem {
    GLfloat token;
    std::vector<FeedbackVertex> vertices;
};

// What the drawing sends to the rasteriser, captured in feedback mode
// (nothing is drawn).
inline std::vector<FeedbackItem> captureFeedback(const std::function<void()>& draw, int capacity = 1 << 18)
{
    std::vector<GLfloat> buffer(static_cast<std::size_t>(capacity));
    glFeedbackBuffer(capacity, GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint size = glRenderMode(GL_RENDER);
    std::vector<FeedbackItem> items;
    auto vertex = [&](GLint& i) {
        FeedbackVertex v{};
        v.x = buffer[i++];
        v.y = buffer[i++];
        v.z = buffer[i++];
        for (float& c : v.colour)
            c = buffer[i++];
        for (float& t : v.texture)
            t = buffer[i++];
        return v;
    };
    for (GLint i = 0; i < size;) {
        FeedbackItem item{buffer[i++], {}};
        int count = 0;
        if (item.token == GL_POLYGON_TOKEN)
            count = static_cast<int>(buffer[i++]);
        else if (item.token == GL_LINE_TOKEN || item.token == GL_LINE_RESET_TOKEN)
            count = 2;
        else if (item.token == GL_POINT_TOKEN || item.token == GL_BITMAP_TOKEN || item.token == GL_DRAW_PIXEL_TOKEN
                 || item.token == GL_COPY_PIXEL_TOKEN)
            count = 1;
        else if (item.token == GL_PASS_THROUGH_TOKEN) {
            ++i;
            continue;
        }
        for (int k = 0; k < count; ++k)
            item.vertices.push_back(vertex(i));
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace rendertest
