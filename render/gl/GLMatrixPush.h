#pragma once

#include <GL/gl.h>

// Pushes OpenGL's current matrix stack for a scope. Geometry recorded into
// display lists uses it; the bindings go through MatrixStackPush instead.
class GLMatrixPush {
public:
    GLMatrixPush() { glPushMatrix(); }
    ~GLMatrixPush() { glPopMatrix(); }
    GLMatrixPush(const GLMatrixPush&) = delete;
    GLMatrixPush& operator=(const GLMatrixPush&) = delete;
};
