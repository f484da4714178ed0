#pragma once

#include <GL/glu.h>

// An owned GLU quadric; the quadric itself holds no OpenGL objects, so it
// may be made and deleted without a current context.
class Quadric {
public:
    // Fill style, smooth normals.
    Quadric();
    ~Quadric();
    Quadric(const Quadric&) = delete;
    Quadric& operator=(const Quadric&) = delete;

    GLUquadric* get() const { return m_quadric; }

private:
    GLUquadric* m_quadric;
};
