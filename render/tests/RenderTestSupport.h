#pragma once

#include "render/renderer/RenderObject.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "scene/nodes/renderer/RenderObjectOwner.h"

#include <GL/gl.h>

#include <cstdint>

namespace rendertest {

// A render object whose geometry is a square of the given half size at the
// origin; it counts the times its geometry is emitted and, through the
// counter it is given, its destruction.
class SquareObject : public RenderObject {
public:
    explicit SquareObject(int* destroyed = nullptr, float halfSize = 0.1f)
        : m_destroyed(destroyed), m_halfSize(halfSize)
    {
    }
    ~SquareObject() override
    {
        if (m_destroyed)
            ++*m_destroyed;
    }
    void drawGeometry(unsigned) override
    {
        ++geometryDraws;
        glBegin(GL_QUADS);
        glVertex2f(-m_halfSize, -m_halfSize);
        glVertex2f(m_halfSize, -m_halfSize);
        glVertex2f(m_halfSize, m_halfSize);
        glVertex2f(-m_halfSize, m_halfSize);
        glEnd();
    }

    int geometryDraws = 0;

private:
    int* m_destroyed;
    float m_halfSize;
};

// Replaces the object's draw-mode bits by exactly these.
inline void setBits(RenderObject& object, std::uint32_t bits)
{
    object.setDrawModeFlag(object.getDrawModes().getBits(), false);
    object.setDrawModeFlag(bits, true);
}

// A scene object of a given renderable type that shows itself for the
// views whose mask holds its type's bit.
class TestOwner : public RenderObjectOwner {
public:
    explicit TestOwner(int type = 0) : type(type) {}
    int getCategory() override { return 0; }
    void translate(const QX::Vector3&) override {}
    void rotateAbout(const QX::Vector3&, const QX::Vector3&, float) override {}
    void setDimensions(const QX::Vector4&) override {}
    void getDimensions(QX::Vector4&) override {}
    int getRenderableType() override { return type; }
    bool removeFromScene(NodeDeletionContext&, std::vector<ObjectNode*>&) override { return false; }
    void prepareRenderObject() override { ++prepared; }
    bool isShownFor(int, unsigned mask) override { return (RenderGlobals::renderableTypeToBit(type) & mask) != 0; }

    int type;
    int prepared = 0;
};

} // namespace rendertest
