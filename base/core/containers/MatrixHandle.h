#pragma once

#include "base/core/containers/BlockPool.h"
#include "base/math/Matrix4.h"

#include <cstddef>
#include <new>

// Owns one 4x4 single-precision matrix (sixteen floats, row-major) in a
// block of the process-wide matrix pool: 64-byte blocks, 64-byte aligned,
// 256 to a chunk. The block holds a QX::Matrix4, reached through matrix().
class MatrixHandle {
public:
    static constexpr std::size_t kFloats = 16;

    // The identity matrix.
    MatrixHandle();
    // A block of its own holding a copy of the other's sixteen floats.
    MatrixHandle(const MatrixHandle& other);
    // Copies the sixteen floats; each handle keeps its own block.
    MatrixHandle& operator=(const MatrixHandle& other);
    ~MatrixHandle();

    float* data() { return m_block; }
    const float* data() const { return m_block; }
    QX::Matrix4& matrix() { return *std::launder(reinterpret_cast<QX::Matrix4*>(m_block)); }
    const QX::Matrix4& matrix() const { return *std::launder(reinterpret_cast<const QX::Matrix4*>(m_block)); }

    // The matrix pool, made on first use and never destroyed, so handles
    // held by static objects can still give their blocks back at exit.
    static BlockPool& getPool();

    // A block of the matrix pool. With initialize set it receives the
    // sixteen floats of source, or the identity when source is null.
    static float* allocateMatrix(bool initialize, const QX::Matrix4* source);
    static void freeMatrix(float* block);

private:
    float* m_block;
};
