/*
 * Converts between BMP files and images held in one heap block, an information header followed by
 * the pixel data, without the file header. Loading reads the whole file, checks that the header,
 * colour table and rows fit the block, and turns 8-bit images into 24-bit ones. Saving builds the
 * complete file in memory and hands it over in one call. A block returned by loading belongs to
 * the caller, who gives it back through freeImage.
 */
#include "render/materials/DIB.h"

#include "base/core/util/FileUtils.h"
#include "render/materials/DIBException.h"

#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"
#include "platform/os/EndOfBytes.h"
#include "platform/os/FileReplace.h"
#include "platform/os/RegularFile.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace {

constexpr int kPaletteBitCount = 8;
constexpr int kTrueColourBitCount = 24;
constexpr int kQuadBitCount = 32;
constexpr std::uint32_t kFullPaletteEntries = 1u << kPaletteBitCount;
constexpr int kBytesPerTriple = 3;
constexpr int kBytesPerQuad = 4;

// Lets a Block free itself when decoding throws; release() then passes ownership to the caller on
// success.
struct BlockDeleter {
    void operator()(std::uint8_t* block) const { DIB::freeImage(block); }
};
using Block = std::unique_ptr<std::uint8_t[], BlockDeleter>;

// A block of `size` bytes set to zero, or null when memory runs out.
Block allocateBlock(std::uint64_t size)
{
    // Matters where size_t is narrower than 64 bits: the cast below would otherwise cut the size
    // and allocate too little.
    if (size > SIZE_MAX)
        return Block();
    std::uint8_t* bytes = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]();
    return Block(bytes);
}

// Writes 2 + 4 + 2 + 2 + 4 = 14 bytes. The pixel offset is fixed because the files written here
// carry no colour table.
void writeFileHeader(platform::os::ByteWriter& out, std::uint32_t fileSize)
{
    out.writeU16(DIB::kSignature);
    out.writeU32(fileSize);
    out.writeU16(0);
    out.writeU16(0);
    out.writeU32(DIB::kPixelOffset);
}

// Exchanges the first and third byte of every pixel of every row.
void swapRedAndBlue(std::uint8_t* pixels, std::int64_t rowBytes, std::int32_t width, std::int32_t height,
                    int pixelBytes)
{
    // The row start is computed from rowBytes each time, so padding at the end of a row is skipped
    // and left unchanged.
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* row = pixels + y * rowBytes;
        for (std::int32_t x = 0; x < width; ++x)
            std::swap(row[x * pixelBytes], row[x * pixelBytes + 2]);
    }
}

} // namespace

// Needs kInfoHeaderSize readable bytes at image. The fields are read in the order in which write
// puts them; the two must change together.
DIB::InfoHeader DIB::InfoHeader::read(const std::uint8_t* image)
{
    platform::os::ByteReader in(std::span<const std::uint8_t>(image, kInfoHeaderSize));
    InfoHeader header;
    header.size = in.readU32();
    header.width = in.readI32();
    header.height = in.readI32();
    header.planes = in.readU16();
    header.bitCount = in.readU16();
    header.compression = in.readU32();
    header.imageSize = in.readU32();
    header.xPelsPerMeter = in.readI32();
    header.yPelsPerMeter = in.readI32();
    header.colorsUsed = in.readU32();
    header.colorsImportant = in.readU32();
    return header;
}

void DIB::InfoHeader::write(std::uint8_t* image) const
{
    platform::os::ByteWriter out;
    out.writeU32(size);
    out.writeI32(width);
    out.writeI32(height);
    out.writeU16(planes);
    out.writeU16(bitCount);
    out.writeU32(compression);
    out.writeU32(imageSize);
    out.writeI32(xPelsPerMeter);
    out.writeI32(yPelsPerMeter);
    out.writeU32(colorsUsed);
    out.writeU32(colorsImportant);
    // The fields above add up to 40 bytes, and image must have room for kInfoHeaderSize of them.
    std::memcpy(image, out.bytes().data(), kInfoHeaderSize);
}

// Bytes from one row to the next, padding included. With an alignment of 4, a width of 5 takes 8
// bytes at 8 bits and 16 at 24 bits (15 rounded up). Rows of 32-bit pixels are multiples of 4
// already.
std::int64_t DIB::rowSize(int bitCount, std::int64_t width)
{
    const std::int64_t round = kRowAlignment - 1;
    switch (bitCount) {
    case kPaletteBitCount:
        return (width + round) / kRowAlignment * kRowAlignment;
    case kTrueColourBitCount:
        return (kBytesPerTriple * width + round) / kRowAlignment * kRowAlignment;
    case kQuadBitCount:
        return kBytesPerQuad * width;
    default:
        throw DIBException("Error - bits per pixel of " + std::to_string(bitCount) + " not supported");
    }
}

void DIB::saveBMP(const std::uint8_t* image, const std::string& path, bool keepOrder)
{
    const std::string base = "DIB Exception: Cannot save " + path;
    createDirectoryPath(path);
    const InfoHeader header = InfoHeader::read(image);
    const std::int64_t row = rowSize(header.bitCount, header.width);
    // The file header and the pixel copy are those of 24-bit rows; other
    // depths would give a file that contradicts its own header.
    if (header.bitCount != kTrueColourBitCount)
        throw DIBException(base + " - only 24-bit images can be saved");
    // The unused bytes at the end of a row: for a width of 5 and an alignment of 4, 16 - 15 = 1.
    const std::int64_t padding = row - kBytesPerTriple * std::int64_t{header.width};

    platform::os::ByteWriter out;
    writeFileHeader(out, static_cast<std::uint32_t>(row * header.height + kPixelOffset));
    // The image's own header goes out as it stands, which is why its bit count had to be 24.
    out.writeBytes(std::span<const std::uint8_t>(image, kInfoHeaderSize));
    const std::uint8_t* pixels = image + kInfoHeaderSize;
    for (std::int32_t y = 0; y < header.height; ++y) {
        const std::uint8_t* source = pixels + y * row;
        for (std::int32_t x = 0; x < header.width; ++x, source += kBytesPerTriple) {
            // Without keepOrder the first and third bytes trade places, the same exchange that
            // loading makes, so using one flag value for both restores the file's order.
            out.writeU8(source[keepOrder ? 0 : 2]);
            out.writeU8(source[1]);
            out.writeU8(source[keepOrder ? 2 : 0]);
        }
        out.writeZeros(static_cast<std::size_t>(padding));
    }
    std::string error;
    if (!platform::os::replaceFileContents(path, out.bytes(), error))
        throw DIBException(base + " - Cannot open file ", error);
}

// Writes bare 24-bit pixels without an image block. The three unnamed parameters are ignored, and
// the first and third bytes of each pixel are always exchanged.
void DIB::writeFrameBMP(const std::string& path, int width, int height, int, int, int,
                        std::span<const std::uint8_t> pixels)
{
    const std::string base = "Error in DIB construction: " + path;
    createDirectoryPath(path);
    const std::int64_t row = rowSize(kTrueColourBitCount, width);
    // The source rows must be padded like those of the file: with an alignment of 4, a 5 x 2 frame
    // needs 2 * 16 = 32 bytes, not 30.
    if (width < 0 || height < 0 || static_cast<std::uint64_t>(row * height) > pixels.size())
        throw DIBException(base + " - the pixels do not fill a frame of that size.");
    const std::int64_t padding = row - kBytesPerTriple * std::int64_t{width};

    platform::os::ByteWriter out;
    writeFileHeader(out, static_cast<std::uint32_t>(row * height + kPixelOffset));
    InfoHeader header;
    header.width = width;
    header.height = height;
    header.bitCount = kTrueColourBitCount;
    std::uint8_t headerBytes[kInfoHeaderSize];
    header.write(headerBytes);
    out.writeBytes(std::span<const std::uint8_t>(headerBytes));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = pixels.data() + y * row;
        for (int x = 0; x < width; ++x, source += kBytesPerTriple) {
            out.writeU8(source[2]);
            out.writeU8(source[1]);
            out.writeU8(source[0]);
        }
        out.writeZeros(static_cast<std::size_t>(padding));
    }
    std::string error;
    if (!platform::os::replaceFileContents(path, out.bytes(), error))
        throw DIBException(base + " - can't open file", error);
}

std::uint8_t* DIB::loadBMP(const std::string& path, bool keepOrder)
{
    std::string bytes;
    std::string problem;
    if (!platform::os::readRegularFile(path, bytes, problem))
        throw DIBException("DIB Exception: Cannot load " + path + " for reading");
    return decodeBMP(bytes, path, keepOrder);
}

// The path serves only the error messages; the image comes from fileBytes alone.
std::uint8_t* DIB::decodeBMP(std::string_view fileBytes, const std::string& path, bool keepOrder)
{
    const std::string base = "DIB Exception: Cannot load " + path;
    auto refuse = [&base](const char* problem) { return DIBException(base + " - " + problem); };

    platform::os::ByteReader in(fileBytes);
    std::uint32_t fileSize = 0;
    try {
        in.readU16(); // the signature is not checked
        fileSize = in.readU32();
        in.readU16();
        in.readU16();
        in.readU32(); // nor is the pixel offset: the pixels follow the headers
    } catch (const platform::os::EndOfBytes&) {
        throw refuse("can't read file properly");
    }
    // A size field smaller than the file header wraps round to a value near 4 billion, which the
    // comparison with the remaining bytes then refuses. Bytes beyond the stated size are ignored.
    const std::uint32_t blockSize = fileSize - kFileHeaderSize;
    if (blockSize == 0)
        throw DIBException(base);
    if (blockSize > in.remaining())
        throw refuse("can't read file properly");
    Block block = allocateBlock(blockSize);
    if (!block)
        throw refuse("out of memory.");
    std::memcpy(block.get(), fileBytes.data() + kFileHeaderSize, blockSize);
    // InfoHeader::read takes a fixed number of bytes, so a shorter block must be turned away
    // first.
    if (blockSize < kInfoHeaderSize)
        throw refuse("the information header is incomplete");

    const InfoHeader header = InfoHeader::read(block.get());
    // An image of another depth is returned as read, before its dimensions are examined or its
    // colours reordered.
    if (header.bitCount != kPaletteBitCount && header.bitCount != kTrueColourBitCount &&
        header.bitCount != kQuadBitCount)
        return block.release();
    if (header.width < 0 || header.height < 0)
        throw refuse("the width or height is negative");
    // A side of 0 gives rows of no bytes, which any file holds, so a header
    // could otherwise claim a billion of them to be walked.
    if (header.width == 0 || header.height == 0)
        throw refuse("the width or height is zero");

    // A count of 0 in an 8-bit image means the full 256 entries. The sum is kept in 64 bits so
    // that a huge count cannot wrap and pass the check below.
    const std::uint64_t tableEntries =
        header.bitCount == kPaletteBitCount ? (header.colorsUsed ? header.colorsUsed : kFullPaletteEntries) : 0;
    const std::uint64_t tableBytes = tableEntries * kColourEntrySize;
    if (kInfoHeaderSize + tableBytes > blockSize)
        throw refuse("the colour table does not fit the file");
    const std::int64_t row = rowSize(header.bitCount, header.width);
    // The subtraction cannot go below zero after the table check. Nor can the product wrap: a row
    // is under 2^33 bytes and the height under 2^31.
    if (static_cast<std::uint64_t>(row) * static_cast<std::uint64_t>(header.height) >
        blockSize - kInfoHeaderSize - tableBytes)
        throw refuse("the pixel rows do not fit the file");
    std::uint8_t* pixels = block.get() + kInfoHeaderSize + tableBytes;

    // These depths are reordered in place, and the block read from the file becomes the result.
    if (header.bitCount == kTrueColourBitCount || header.bitCount == kQuadBitCount) {
        if (!keepOrder)
            swapRedAndBlue(pixels, row, header.width, header.height,
                           header.bitCount == kQuadBitCount ? kBytesPerQuad : kBytesPerTriple);
        return block.release();
    }

    const std::uint8_t* table = block.get() + kInfoHeaderSize;
    // Checked before the conversion so that no lookup leaves the table: with 16 entries, a pixel
    // of 16 is refused. With 256 or more, every byte value passes.
    for (std::int32_t y = 0; y < header.height; ++y)
        for (std::int32_t x = 0; x < header.width; ++x)
            if (pixels[y * row + x] >= tableEntries)
                throw refuse("a pixel names no entry of the colour table");
    const std::int64_t newRow = rowSize(kTrueColourBitCount, header.width);
    // The new block starts zeroed, so the row padding that the loop never writes is 0.
    Block converted = allocateBlock(kInfoHeaderSize + static_cast<std::uint64_t>(newRow) * header.height);
    if (!converted)
        throw refuse("cannot allocate bitmap data");
    // A fresh header rather than a copy, so the old colour counts and image size do not carry
    // over.
    InfoHeader newHeader;
    newHeader.width = header.width;
    newHeader.height = header.height;
    newHeader.bitCount = kTrueColourBitCount;
    newHeader.write(converted.get());
    std::uint8_t* target = converted.get() + kInfoHeaderSize;
    for (std::int32_t y = 0; y < header.height; ++y) {
        for (std::int32_t x = 0; x < header.width; ++x) {
            const std::uint8_t* entry = table + pixels[y * row + x] * kColourEntrySize;
            std::uint8_t* out = target + y * newRow + x * kBytesPerTriple;
            // The table's entries follow the same keepOrder rule as direct pixels; bytes after an
            // entry's third are dropped.
            out[0] = entry[keepOrder ? 0 : 2];
            out[1] = entry[1];
            out[2] = entry[keepOrder ? 2 : 0];
        }
    }
    return converted.release();
}

// Pairs with the new[] in allocateBlock; null is accepted and does nothing.
void DIB::freeImage(std::uint8_t* image)
{
    delete[] image;
}
