#pragma once

#include "platform/gl/Context.h"
#include "platform/gl/CurrentContext.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

namespace toolstest {

// An offscreen OpenGL context current on the test's thread, with identity
// projection and modelview matrices.
class GLContextFixture : public ::testing::Test {
protected:
    static constexpr int Width = 64;
    static constexpr int Height = 64;

    GLContextFixture()
        : m_context(Width, Height)
        , m_current(m_context)
    {
        glViewport(0, 0, Width, Height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

private:
    platform::gl::Context m_context;
    platform::gl::CurrentContext m_current;
};

} // namespace toolstest
