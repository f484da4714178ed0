/*
 * Builds a bottom-up 24-bit bitmap block from a window image and writes it out as a BMP file.
 * Saving goes through createDIB, whose empty result is the sign that there is nothing to write and
 * becomes an exception. Sizes come from imageSize, and no state is kept between calls.
 */
#include "app/shell/frame/WindowImageFile.h"

#include "platform/ui/Image.h"
#include "render/materials/DIB.h"

#include <stdexcept>

std::uint32_t WindowImageFile::imageSize(int width, int height, int bitCount, std::uint32_t compression)
{
    // Rounds the row up to whole 32-bit words: 3 pixels at 24 bits are 72 bits, 72 + 31 = 103,
    // masked to 96, so 12 bytes.
    const std::uint32_t rowBytes = ((static_cast<std::uint32_t>(width) * bitCount + 31) & ~31u) / 8;
    std::uint32_t size = rowBytes * static_cast<std::uint32_t>(height);
    if (compression != kUncompressed)
        size = size * 3 / 2;
    return size;
}

std::vector<std::uint8_t> WindowImageFile::createDIB(const platform::ui::Image& image, std::uint32_t compression)
{
    if (compression == kBitFields || image.empty())
        return {};
    DIB::InfoHeader header;
    header.width = image.width();
    header.height = image.height();
    header.planes = 1;
    header.bitCount = kBitCount;
    header.compression = compression;
    // Asked for as uncompressed, so dividing by the height below gives back the exact row length.
    header.imageSize = imageSize(image.width(), image.height(), kBitCount, kUncompressed);
    // At 24 bits there is no colour table (2^bits entries only up to 256).
    const std::size_t colourEntries = kBitCount <= kMaxColourTableBits ? (std::size_t{1} << kBitCount) : 0;
    const std::size_t tableBytes = colourEntries * DIB::kColourEntrySize;
    // The zero fill also supplies the padding bytes at each row's end, which the pixel loop leaves
    // untouched.
    std::vector<std::uint8_t> block(DIB::kInfoHeaderSize + tableBytes + header.imageSize, 0);
    header.write(block.data());
    const std::size_t rowBytes = header.imageSize / static_cast<std::uint32_t>(image.height());
    std::uint8_t* rows = block.data() + DIB::kInfoHeaderSize + tableBytes;
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* row = rows + static_cast<std::size_t>(image.height() - 1 - y) * rowBytes;
        for (int x = 0; x < image.width(); ++x) {
            const platform::ui::Color colour = image.pixel(x, y);
            row[3 * x] = colour.blue;
            row[3 * x + 1] = colour.green;
            row[3 * x + 2] = colour.red;
        }
    }
    return block;
}

void WindowImageFile::save(const platform::ui::Image& image, const std::string& path)
{
    const std::vector<std::uint8_t> block = createDIB(image, kUncompressed);
    if (block.empty())
        throw std::invalid_argument("no window image to write to " + path);
    DIB::saveBMP(block.data(), path, true);
}
