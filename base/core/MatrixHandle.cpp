/*
 * Gives each handle its own block of floats from one shared pool. Construction takes a block,
 * destruction returns it, and copying copies the floats rather than the pointer.
 */
#include "MatrixHandle.h"

#include <algorithm>
#include <new>

namespace {

constexpr std::size_t kBlockBytes = MatrixHandle::kFloats * sizeof(float);
constexpr std::size_t kBlocksPerChunk = 256;

} // namespace

BlockPool& MatrixHandle::getPool()
{
    // Not deleted, so handles destroyed during program exit can still return their blocks.
    static BlockPool* const pool = new BlockPool(kBlockBytes, kBlocksPerChunk, 64);
    return *pool;
}

float* MatrixHandle::allocateMatrix(bool initialize, const float* source)
{
    auto* block = static_cast<float*>(getPool().allocate());
    if (!initialize)
        return block;
    if (source) {
        std::copy_n(source, kFloats, block);
    } else {
        std::fill_n(block, kFloats, 0.0f);
        // Steps of 5 hit the diagonal of a 4x4 matrix: indices 0, 5, 10 and 15.
        for (std::size_t i = 0; i < 4; ++i)
            block[i * 5] = 1.0f;
    }
    return block;
}

void MatrixHandle::freeMatrix(float* block)
{
    getPool().free(block);
}

MatrixHandle::MatrixHandle() : m_block(allocateMatrix(true, nullptr)) {}

MatrixHandle::MatrixHandle(const MatrixHandle& other) : m_block(allocateMatrix(true, other.m_block)) {}

MatrixHandle& MatrixHandle::operator=(const MatrixHandle& other)
{
    std::copy_n(other.m_block, kFloats, m_block);
    return *this;
}

MatrixHandle::~MatrixHandle()
{
    freeMatrix(m_block);
}
