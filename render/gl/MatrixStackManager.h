#pragma once

#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"

#include <memory>

// The matrix stack every renderable nests its transform on. Nesting may go
// deeper than the OpenGL modelview stack, so drawing code never pushes or
// multiplies OpenGL's matrix itself but goes through the program's current
// manager. Used only on the thread whose OpenGL context is current.
class MatrixStackManager {
public:
    virtual ~MatrixStackManager();

    // Makes the top equal to OpenGL's modelview matrix.
    virtual void syncFromGL() = 0;
    virtual void push() = 0;
    virtual void pop() = 0;
    // The top combined with the matrix as OpenGL multiplies its current
    // matrix: the matrix applies first.
    virtual void multiply(const QX::Matrix4& matrix) = 0;
    virtual void load(const QX::Matrix4& matrix) = 0;
    virtual void loadIdentity() = 0;
    virtual void translate(const QX::Vector3& offset) = 0;

    // The program's current manager; null until the renderer sets up
    // OpenGL.
    static MatrixStackManager* getCurrent();
    // Takes the manager; the previous one is deleted when it differs.
    static void setCurrent(std::unique_ptr<MatrixStackManager> manager);
};
