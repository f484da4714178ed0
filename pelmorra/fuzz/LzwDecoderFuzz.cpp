// Bytes in as a code stream: the first byte picks the row length (8 to 40),
// the second the number of rows (1 to 16); the rest is the stream. Decoding
// either succeeds or throws LzwStreamError, never leaving its buffers.
#include "pelmorra/CLzwDecoder.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int rowLength = 8 + data[0] % 33;
    const size_t rows = 1 + data[1] % 16;
    // Exactly the frame's bytes, so that AddressSanitizer sees any overrun.
    std::vector<uint8_t> output(rows * 2 * ((static_cast<size_t>(rowLength) + 15) / 16));
    CLzwDecoder decoder;
    try {
        decoder.decode({data + 2, size - 2}, rowLength, 2, output);
    } catch (const LzwStreamError&) {
    }
    return 0;
}
