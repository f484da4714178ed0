// Fuzz entry point of the BMP loader: any bytes are refused with a
// DIBException or give a block whose headers and rows lie inside it.
#include "render/materials/DIB.h"
#include "render/materials/DIBException.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (bool keepOrder : {true, false}) {
        std::uint8_t* image = nullptr;
        try {
            image = DIB::decodeBMP(bytes, "fuzz.bmp", keepOrder);
        } catch (const DIBException&) {
            continue;
        }
        const DIB::InfoHeader header = DIB::InfoHeader::read(image);
        // A converted 8-bit image is 24-bit; every other block is the file's.
        if (header.bitCount == 24 || header.bitCount == 32) {
            volatile std::uint8_t sink = 0;
            const std::int64_t row = DIB::rowSize(header.bitCount, header.width);
            const std::uint8_t* pixels = image + DIB::kInfoHeaderSize;
            for (std::int64_t i = 0; i < row * header.height; ++i)
                sink = sink ^ pixels[i]; // the sanitizers see every byte the rows claim
        }
        DIB::freeImage(image);
    }
    return 0;
}
