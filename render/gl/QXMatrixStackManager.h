#pragma once

#include "render/gl/MatrixStackManager.h"

#include <vector>

// A stack of its own, any depth, whose top it loads into OpenGL's current
// matrix after every change, so the two stay equal.
class QXMatrixStackManager : public MatrixStackManager {
public:
    // Room for this many matrices is made up front.
    static constexpr int kInitialCapacity = 64;

    // One identity matrix on the stack.
    QXMatrixStackManager();
    // Leaves OpenGL's current matrix the identity.
    ~QXMatrixStackManager() override;

    void syncFromGL() override;
    // Copies the top; OpenGL is not called.
    void push() override;
    // The bottom matrix is never popped: the stack always has a top.
    void pop() override;
    void multiply(const QX::Matrix4& matrix) override;
    void load(const QX::Matrix4& matrix) override;
    void loadIdentity() override;
    void translate(const QX::Vector3& offset) override;

private:
    void loadTopIntoGL() const;

    std::vector<QX::Matrix4> m_stack;
};
