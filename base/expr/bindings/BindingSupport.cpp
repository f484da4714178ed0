/*
 * Hands out sixteen four-float blocks per thread in turn; the seventeenth call reuses the first.
 */
#include "base/expr/bindings/BindingSupport.h"

#include <array>

namespace ExprParser::BindingSupport {

const float* keepFloats(const float* source, int count)
{
    constexpr int kBlocks = 16;
    thread_local std::array<std::array<float, 4>, kBlocks> blocks{};
    thread_local int next = 0;
    float* block = blocks[next].data();
    next = (next + 1) % kBlocks;
    // With count 3, block[3] keeps whatever it held before.
    for (int i = 0; i < count && i < 4; ++i)
        block[i] = source[i];
    return block;
}

} // namespace ExprParser::BindingSupport
