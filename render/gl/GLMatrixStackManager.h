#pragma once

#include "render/gl/MatrixStackManager.h"

// OpenGL's own stack of the current matrix mode, call for call.
class GLMatrixStackManager : public MatrixStackManager {
public:
    // OpenGL's matrix is its own top already.
    void syncFromGL() override {}
    void push() override;
    void pop() override;
    void multiply(const QX::Matrix4& matrix) override;
    void load(const QX::Matrix4& matrix) override;
    void loadIdentity() override;
    void translate(const QX::Vector3& offset) override;
};
