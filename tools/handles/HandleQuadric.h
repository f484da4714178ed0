#pragma once

#include <GL/glu.h>

// One GLU quadric, made with the draw style and smooth normals and deleted
// with its owner.
class HandleQuadric {
public:
    explicit HandleQuadric(GLenum drawStyle);
    ~HandleQuadric();
    HandleQuadric(const HandleQuadric&) = delete;
    HandleQuadric& operator=(const HandleQuadric&) = delete;

    GLUquadric* get() const { return m_quadric; }

private:
    GLUquadric* m_quadric;
};
