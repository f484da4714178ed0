#pragma once

#include "render/gl/MatrixStackManager.h"

// Pushes the manager's stack for the guard's lifetime; a null manager (no
// OpenGL set up yet) is left alone.
class MatrixStackPush {
public:
    explicit MatrixStackPush(MatrixStackManager* stack) : m_stack(stack)
    {
        if (m_stack)
            m_stack->push();
    }
    ~MatrixStackPush()
    {
        if (m_stack)
            m_stack->pop();
    }
    MatrixStackPush(const MatrixStackPush&) = delete;
    MatrixStackPush& operator=(const MatrixStackPush&) = delete;

private:
    MatrixStackManager* m_stack;
};
