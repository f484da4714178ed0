/*
 * Ties each handle to one pool block for its whole life: constructors take a block and build a
 * matrix in it, assignment copies only the contents, and the destructor returns the block.
 */
#include "base/core/containers/MatrixHandle.h"

#include <new>
#include <type_traits>

static_assert(sizeof(QX::Matrix4) == MatrixHandle::kFloats * sizeof(float));
static_assert(alignof(QX::Matrix4) <= 64);
// Trivially copyable implies a trivial destructor, which lets freeMatrix return a block without
// destroying the matrix first.
static_assert(std::is_standard_layout_v<QX::Matrix4> && std::is_trivially_copyable_v<QX::Matrix4>);

namespace {

constexpr std::size_t kBlockBytes = MatrixHandle::kFloats * sizeof(float);
constexpr std::size_t kBlocksPerChunk = 256;

} // namespace

BlockPool& MatrixHandle::getPool()
{
    static BlockPool* const kPool = new BlockPool(kBlockBytes, kBlocksPerChunk, 64);
    return *kPool;
}

float* MatrixHandle::allocateMatrix(bool initialize, const QX::Matrix4* source)
{
    void* block = getPool().allocate();
    // No matrix is built on this path, so the caller must write the floats before reading them.
    if (!initialize)
        return static_cast<float*>(block);
    QX::Matrix4* matrix = source ? new (block) QX::Matrix4(*source) : new (block) QX::Matrix4();
    return matrix->data();
}

void MatrixHandle::freeMatrix(float* block)
{
    getPool().free(block);
}

MatrixHandle::MatrixHandle() : m_block(allocateMatrix(true, nullptr)) {}

MatrixHandle::MatrixHandle(const MatrixHandle& other) : m_block(allocateMatrix(true, &other.matrix())) {}

MatrixHandle& MatrixHandle::operator=(const MatrixHandle& other)
{
    matrix() = other.matrix();
    return *this;
}

MatrixHandle::~MatrixHandle()
{
    freeMatrix(m_block);
}
