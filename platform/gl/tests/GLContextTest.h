#pragma once

#include "platform/gl/Context.h"
#include "platform/gl/CurrentContext.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

// Gives each test an OpenGL context of its own, current on the test's
// thread, with the viewport covering its pixel buffer and identity
// projection and modelview matrices.
class GLContextTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;

    GLContextTest()
        : m_context(kWidth, kHeight)
        , m_current(m_context)
    {
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    platform::gl::Context& context() { return m_context; }

private:
    platform::gl::Context m_context;
    platform::gl::CurrentContext m_current;
};
