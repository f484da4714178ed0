#include "pelmorra/DibCodec.h"

#include "platform/ui/Image.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

void put16(std::string& out, unsigned value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string& out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

uint32_t u32At(std::string_view b, size_t at)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8)
        | (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16)
        | (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}

size_t rowSize(int width)
{
    return (3 * static_cast<size_t>(width) + 3) & ~size_t{3};
}

CFrameBitmap fromImage(const platform::ui::Image& image)
{
    if (image.bitsPerPixel() != 24)
        throw DibCodec::Error(DibCodec::Failure::Not24Bit,
                              "the picture has " + std::to_string(image.bitsPerPixel()) + " bits per pixel, not 24");
    CFrameBitmap picture(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* line = image.scanLine(y);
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
    std::string out;
    out.reserve(40 + row * static_cast<size_t>(height));
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, static_cast<uint32_t>(row * static_cast<size_t>(height)));
    put32(out, 3780);
    put32(out, 3780);
    put32(out, 0);
    put32(out, 0);
    std::string line(row, '\0');
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const char value = picture.GetPixel(x, y) ? '\xFF' : '\0';
            line[3 * static_cast<size_t>(x)] = line[3 * static_cast<size_t>(x) + 1] =
                line[3 * static_cast<size_t>(x) + 2] = value;
        }
        out += line;
    }
    return out;
}

std::string DibCodec::EncodeFile(const CFrameBitmap& picture)
{
    const std::string dib = Encode(picture);
    std::string out = "BM";
    put32(out, static_cast<uint32_t>(14 + dib.size()));
    put32(out, 0);
    put32(out, 54);
    return out + dib;
}

CFrameBitmap DibCodec::Decode(std::string_view dib)
{
    if (dib.size() < 40)
        throw Error(Failure::Malformed, "the bitmap is shorter than its header");
    const uint32_t headerSize = u32At(dib, 0);
    if (headerSize < 40 || headerSize > dib.size())
        throw Error(Failure::Malformed, "the bitmap's header size " + std::to_string(headerSize) + " does not fit");
    const unsigned bits = static_cast<uint8_t>(dib[14]) | (static_cast<unsigned>(static_cast<uint8_t>(dib[15])) << 8);
    if (bits != 24)
        throw Error(Failure::Not24Bit, "the bitmap has " + std::to_string(bits) + " bits per pixel, not 24");
    // The checked BMP reader does the rest: a file header in front, the
    // pixels right after the info header (a 24-bit bitmap has no table).
    std::string file = "BM";
    put32(file, static_cast<uint32_t>(14 + dib.size()));
    put32(file, 0);
    put32(file, 14 + headerSize);
    file.append(dib);
    try {
        return fromImage(platform::ui::Image::loadBmp(file));
    } catch (const platform::ui::ImageError& e) {
        throw Error(Failure::Malformed, e.what());
    }
}

CFrameBitmap DibCodec::DecodeFile(std::string_view bytes)
{
    try {
        return fromImage(platform::ui::Image::loadBmp(bytes));
    } catch (const platform::ui::ImageError& e) {
        throw Error(Failure::Malformed, e.what());
    }
}

CFrameBitmap DibCodec::ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error(Failure::Malformed, path.string() + ": cannot open the file");
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw Error(Failure::Malformed, path.string() + ": cannot read the file");
    try {
        return DecodeFile(bytes);
    } catch (const Error& e) {
        throw Error(e.failure(), path.string() + ": " + e.what());
    }
}
