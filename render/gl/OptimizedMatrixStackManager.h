#pragma once

#include "render/gl/GLMatrixStackManager.h"
#include "render/gl/QXMatrixStackManager.h"

// OpenGL's stack while it has room, a stack of its own beyond, OpenGL's
// current matrix always equal to the top. The first levels cost nothing
// more than OpenGL itself; deep nesting never overflows OpenGL's stack.
class OptimizedMatrixStackManager : public MatrixStackManager {
public:
    // OpenGL's stack is left this many entries short of its maximum.
    static constexpr int kReservedGlEntries = 3;

    // Reads OpenGL's modelview stack depth: needs a current context.
    OptimizedMatrixStackManager();

    // Nothing: below the limit OpenGL's matrix is the top, beyond it the
    // own stack took it from OpenGL when it began.
    void syncFromGL() override {}
    void push() override;
    void pop() override;
    void multiply(const QX::Matrix4& matrix) override;
    void load(const QX::Matrix4& matrix) override;
    void loadIdentity() override;
    void translate(const QX::Vector3& offset) override;

private:
    MatrixStackManager& active();

    int m_depth = 0;
    int m_limit;
    QXMatrixStackManager m_ownStack;
    GLMatrixStackManager m_glStack;
};
