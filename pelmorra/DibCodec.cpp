/*
 * Turns black and white pictures into 24-bit bitmap bytes and back. Encode writes the info header
 * and the rows itself, and EncodeFile puts a file header in front. Decoding goes through the image
 * library's BMP loader and then fromImage: Decode first adds the file header the loader expects,
 * while ReadFile loads the bytes and hands them to DecodeFile. The loader's ImageError is rethrown
 * as an Error marked Malformed.
 */
#include "pelmorra/DibCodec.h"

#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"
#include "platform/os/RegularFile.h"
#include "platform/ui/Image.h"

#include <cstdint>

namespace {

using platform::os::ByteReader;
using platform::os::ByteWriter;

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr size_t kBitCountAt = 14;           // in the info header
constexpr uint32_t kPixelsPerMetre = 3780; // 96 dots per inch

// A BMP file's 14-byte header in front of a bitmap whose pixels start after
// its info header.
std::string withFileHeader(std::string_view dib, uint32_t infoHeaderSize)
{
    ByteWriter out;
    out.writeBytes(std::string_view("BM"));
    out.writeU32(static_cast<uint32_t>(kFileHeaderSize + dib.size()));
    out.writeU32(0);
    // The distance from the start of the file to the pixels, 14 + 40 = 54 for the smallest info
    // header.
    out.writeU32(kFileHeaderSize + infoHeaderSize);
    out.writeBytes(dib);
    return out.take();
}

size_t rowSize(int width)
{
    // Adding 3 and clearing the two low bits rounds up to a multiple of 4: width 5 needs 15 bytes
    // and gets 16, width 4 stays at 12.
    return (3 * static_cast<size_t>(width) + 3) & ~size_t{3};
}

CFrameBitmap fromImage(const platform::ui::Image& image)
{
    // The loop below steps 3 bytes a pixel, so any other depth has to be turned away before a row
    // is read.
    if (image.bitsPerPixel() != 24)
        throw DibCodec::Error(DibCodec::Failure::Not24Bit,
                              "the picture has " + std::to_string(image.bitsPerPixel()) + " bits per pixel, not 24");
    CFrameBitmap picture(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* line = image.scanLine(y);
        // Only black is written, which relies on a new CFrameBitmap being white. The OR is 0 only
        // when all three bytes are 0, so even 00 00 01 stays white.
        for (int x = 0; x < image.width(); ++x)
            if ((line[3 * x] | line[3 * x + 1] | line[3 * x + 2]) == 0)
                picture.SetPixel(x, y, false);
    }
    return picture;
}

} // namespace

std::string DibCodec::Encode(const CFrameBitmap& picture)
{
    const int width = picture.width();
    const int height = picture.height();
    const size_t row = rowSize(width);
    ByteWriter out;
    out.writeU32(kInfoHeaderSize);
    out.writeU32(static_cast<uint32_t>(width));
    // A positive height declares the rows bottom-up, which is why the loop below starts at the
    // last row.
    out.writeU32(static_cast<uint32_t>(height));
    out.writeU16(1);
    // Lands at byte 4 + 4 + 4 + 2 = 14, where Decode looks for it through kBitCountAt.
    out.writeU16(24);
    out.writeU32(0);
    out.writeU32(static_cast<uint32_t>(row * static_cast<size_t>(height)));
    out.writeU32(kPixelsPerMetre);
    out.writeU32(kPixelsPerMetre);
    out.writeU32(0);
    out.writeU32(0);
    // One buffer serves every row: the pixel bytes are overwritten each time and the padding keeps
    // its zeros.
    std::string line(row, '\0');
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const char value = picture.GetPixel(x, y) ? '\xFF' : '\0';
            line[3 * static_cast<size_t>(x)] = line[3 * static_cast<size_t>(x) + 1] =
                line[3 * static_cast<size_t>(x) + 2] = value;
        }
        out.writeBytes(line);
    }
    return out.take();
}

std::string DibCodec::EncodeFile(const CFrameBitmap& picture)
{
    return withFileHeader(Encode(picture), kInfoHeaderSize);
}

CFrameBitmap DibCodec::Decode(std::string_view dib)
{
    if (dib.size() < kInfoHeaderSize)
        throw Error(Failure::Malformed, "the bitmap is shorter than its header");
    ByteReader header(dib);
    const uint32_t headerSize = header.readU32();
    // A longer header is accepted, since its size only moves the pixel offset. One larger than the
    // data would put the pixels past the end.
    if (headerSize < kInfoHeaderSize || headerSize > dib.size())
        throw Error(Failure::Malformed, "the bitmap's header size " + std::to_string(headerSize) + " does not fit");
    header.seek(kBitCountAt);
    // Checked before the bytes are copied and loaded, so another depth is reported as Not24Bit
    // whatever the loader would make of it.
    const unsigned bits = header.readU16();
    if (bits != 24)
        throw Error(Failure::Not24Bit, "the bitmap has " + std::to_string(bits) + " bits per pixel, not 24");
    // The checked BMP reader does the rest: a file header in front, the
    // pixels right after the info header (a 24-bit bitmap has no table).
    const std::string file = withFileHeader(dib, headerSize);
    try {
        return fromImage(platform::ui::Image::loadBmp(file));
    } catch (const platform::ui::ImageError& e) {
        throw Error(Failure::Malformed, e.what());
    }
}

CFrameBitmap DibCodec::DecodeFile(std::string_view bytes)
{
    // The Not24Bit error of fromImage is not an ImageError, so it passes this handler unchanged.
    try {
        return fromImage(platform::ui::Image::loadBmp(bytes));
    } catch (const platform::ui::ImageError& e) {
        throw Error(Failure::Malformed, e.what());
    }
}

CFrameBitmap DibCodec::ReadFile(const std::filesystem::path& path)
{
    std::string bytes, problem;
    if (!platform::os::readRegularFile(path, bytes, problem))
        throw Error(Failure::Unopenable, path.string() + ": cannot open the file (" + problem + ")");
    try {
        return DecodeFile(bytes);
    } catch (const Error& e) {
        // Keeps the failure kind, so callers can still tell the cases apart, and puts the path in
        // front of the message.
        throw Error(e.failure(), path.string() + ": " + e.what());
    }
}
