#pragma once

#include "base/math/Matrix4.h"

#include <GL/gl.h>

// The model-view matrix pushed and multiplied by a tool's handle frame for
// the scope, so that a handle graphic draws in the frame's axes at its
// origin; popped also when drawing throws.
class HandleFrameScope {
public:
    explicit HandleFrameScope(const QX::Matrix4& frame)
    {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMultMatrixf(frame.data());
    }
    ~HandleFrameScope()
    {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    HandleFrameScope(const HandleFrameScope&) = delete;
    HandleFrameScope& operator=(const HandleFrameScope&) = delete;
};
