/*
 * Holds a picture as rows of 24-bit pixels and converts it to and from the bytes of a BMP file.
 * Loading reads the headers into a BmpLayout, then the colour table, checks masks and extents
 * against the bytes at hand, and only then creates the image and decodes rows or run-length codes
 * into it. Saving fills a BmpLayout from the image's members and writes headers, table and rows
 * from that. The bit depth, colour table and masks kept beside the pixels do not change how these
 * are stored; they decide how saving encodes them.
 */
#include "platform/ui/Image.h"

#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"
#include "platform/os/FileReplace.h"
#include "platform/os/RegularFile.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <unordered_map>

namespace platform::ui {

namespace {

using platform::os::ByteReader;
using platform::os::ByteWriter;

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitFields = 3;

// The escapes that follow a zero count in run-length coded pixels.
constexpr std::uint8_t kRleEndOfLine = 0;
constexpr std::uint8_t kRleEndOfBitmap = 1;
constexpr std::uint8_t kRleDelta = 2;

// Bytes per row, rounded up to whole 32-bit words. Ten 1-bit pixels need (10 + 31) / 32 = 1 word,
// 4 bytes; five 24-bit pixels need (120 + 31) / 32 = 4 words, 16 bytes, of which the last is
// padding. The image's own rows follow the same rule at 24 bits.
std::size_t strideFor(int width, int bitsPerPixel)
{
    return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel) + 31) / 32) * 4;
}

// A masked channel scaled to 0..255.
std::uint8_t channel(std::uint32_t value, std::uint32_t mask)
{
    // An empty mask has to leave here: its count of trailing zeros is 32, and shifting a 32-bit
    // value that far is undefined.
    if (mask == 0)
        return 0;
    int shift = std::countr_zero(mask);
    std::uint64_t max = mask >> shift;
    std::uint64_t v = (value & mask) >> shift;
    // Adding half of max rounds to the nearest level: 16 in a 5-bit mask becomes (16 * 255 + 15) /
    // 31 = 132. The sum is 64-bit because a wide mask times 255 does not fit in 32 bits.
    return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
}

std::string maskText(const std::uint32_t (&masks)[3])
{
    std::string text;
    for (std::uint32_t mask : masks) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%s%08X", text.empty() ? "" : ", ", mask);
        text += hex;
    }
    return text;
}

// The reverse of channel(), also rounding to the nearest step. 132 under the mask 0x7C00 gives
// (132 * 31 + 127) / 255 = 16, the value channel() made 132 from, so channels of up to eight bits
// survive loading and saving unchanged.
std::uint32_t toChannel(std::uint8_t value, std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    int shift = std::countr_zero(mask);
    std::uint64_t max = mask >> shift;
    return static_cast<std::uint32_t>(((value * max + 127) / 255) << shift) & mask;
}

// What a BMP file's headers say about its pixels.
struct BmpLayout {
    std::uint32_t pixelOffset = 0;
    std::uint32_t headerSize = 0;
    // Both sides are 64-bit so that negating the lowest 32-bit height cannot overflow.
    std::int64_t width = 0;
    std::int64_t height = 0; // positive once read; topDown keeps the sign
    bool topDown = false;
    int bits = 0;
    std::uint32_t compression = kBiRgb;
    // Zero stands for the full table of the bit depth.
    std::uint32_t colorsUsed = 0;
    std::int32_t ppmX = 0;
    std::int32_t ppmY = 0;
    std::uint32_t masks[3] = {0, 0, 0}; // red, green, blue
    // Counted from the start of the file, not from the end of the headers.
    std::size_t tableAt = 0;
    // Bytes per colour table entry: 3 after the 12-byte header, otherwise 4, of which the last is
    // not read.
    std::size_t entrySize = 4;
};

ImageError bmpReadError(const std::string& what)
{
    return ImageError("not a readable BMP file: " + what);
}

// The implied masks of uncompressed 16-bit pixels: 5 bits per channel.
void setRgb555Masks(std::uint32_t (&masks)[3])
{
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
}

// The fields of the 12-byte core header or of the 40-byte (and larger) info
// header, which the reader stands at the start of.
void readBmpInfoHeader(std::string_view b, ByteReader& header, BmpLayout& layout)
{
    // This header has unsigned 16-bit sides and no compression, resolution or colour count. Those
    // fields keep their defaults, and the height cannot be negative, so such a file is never
    // top-down.
    if (layout.headerSize == 12) {
        layout.width = header.readU16();
        layout.height = header.readU16();
        header.readU16(); // planes
        layout.bits = header.readU16();
        layout.entrySize = 3;
        return;
    }
    layout.width = header.readI32();
    layout.height = header.readI32();
    header.readU16(); // planes
    layout.bits = header.readU16();
    layout.compression = header.readU32();
    header.readU32(); // image size
    layout.ppmX = header.readI32();
    layout.ppmY = header.readI32();
    layout.colorsUsed = header.readU32();
    if (layout.compression == kBiBitFields) {
        // The masks follow the 40-byte header, inside the larger ones.
        std::size_t masksAt = 54;
        // The masks occupy bytes 54 to 65. A 40-byte header ends at 54, so the check of the
        // header's own extent does not cover them.
        if (b.size() < 66)
            throw bmpReadError("the colour masks run past the end of the file");
        if (layout.headerSize == 40)
            layout.tableAt += 12;
        header.seek(masksAt);
        for (std::uint32_t& mask : layout.masks)
            mask = header.readU32();
    }
}

void checkBmpPixelFormat(BmpLayout& layout)
{
    const int bits = layout.bits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        throw bmpReadError(std::to_string(bits) + " bits per pixel are not supported");
    const std::uint32_t compression = layout.compression;
    if (!(compression == kBiRgb || (compression == kBiBitFields && (bits == 16 || bits == 32)) ||
          (compression == kBiRle8 && bits == 8) || (compression == kBiRle4 && bits == 4)))
        throw bmpReadError("compression " + std::to_string(compression) + " is not supported");
    // The sign has to be taken before the height is made positive: a stored height of -600 becomes
    // 600 with topDown set. Run-length codes are refused in that case because their decoder counts
    // rows from the bottom.
    layout.topDown = layout.height < 0;
    if (layout.topDown && (compression == kBiRle8 || compression == kBiRle4))
        throw bmpReadError("run-length coded pixels cannot be stored top-down");
    if (layout.topDown)
        layout.height = -layout.height;
    // The limits must hold before loadBmp() casts both sides to int and computes the extent of the
    // pixels from them.
    if (layout.width <= 0 || layout.height <= 0 || layout.width > Image::kMaxSide || layout.height > Image::kMaxSide)
        throw bmpReadError("the size " + std::to_string(layout.width) + " x " + std::to_string(layout.height) +
                           " is not supported");
}

BmpLayout readBmpHeaders(std::string_view b)
{
    // 18 bytes cover the 14-byte file header and the size field of the header after it. They also
    // keep b.size() - 14 below from wrapping.
    if (b.size() < 18 || b[0] != 'B' || b[1] != 'M')
        throw bmpReadError("no BMP signature");
    // Every read below stays inside the extents checked before it.
    ByteReader header(b);
    // Jumps to the pixel offset. The file size stored before it is not consulted; extents are
    // checked against the bytes actually given.
    header.seek(10);
    BmpLayout layout;
    layout.pixelOffset = header.readU32();
    layout.headerSize = header.readU32();
    if (layout.headerSize != 12 && layout.headerSize < 40)
        throw bmpReadError("unknown header size " + std::to_string(layout.headerSize));
    if (layout.headerSize > b.size() - 14)
        throw bmpReadError("the header runs past the end of the file");
    // Has to be set before the next call, which may add the length of the masks to it.
    layout.tableAt = 14 + layout.headerSize;
    readBmpInfoHeader(b, header, layout);
    checkBmpPixelFormat(layout);
    return layout;
}

std::vector<Color> readBmpColorTable(std::string_view b, const BmpLayout& layout)
{
    std::vector<Color> table;
    if (layout.bits > 8)
        return table;
    // A table may be shorter than the bit depth allows but not longer: 4-bit pixels take at most
    // 16 entries. Deeper pixels have left above with an empty table, whatever colour count the
    // header gives.
    std::size_t count = layout.colorsUsed ? layout.colorsUsed : (std::size_t{1} << layout.bits);
    if (count > (std::size_t{1} << layout.bits))
        throw bmpReadError("the colour table has " + std::to_string(count) + " entries");
    // The first test must come first, since the subtraction in the second would wrap if the table
    // started past the end.
    if (layout.tableAt > b.size() || count * layout.entrySize > b.size() - layout.tableAt)
        throw bmpReadError("the colour table runs past the end of the file");
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t at = layout.tableAt + i * layout.entrySize;
        // Entries are stored blue, green, red.
        table.push_back({static_cast<std::uint8_t>(b[at + 2]), static_cast<std::uint8_t>(b[at + 1]),
                         static_cast<std::uint8_t>(b[at])});
    }
    return table;
}

// Colours are scaled from each mask's run of bits; a mask with gaps, masks
// sharing bits or bits beyond the pixel cannot be read that way nor written
// back unchanged.
void checkBmpMasks(const BmpLayout& layout)
{
    // Built from a 64-bit 1 because 32-bit pixels shift it by 32.
    const std::uint64_t pixelBits = (std::uint64_t{1} << layout.bits) - 1;
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t mask = layout.masks[i];
        const std::uint32_t run = mask == 0 ? 0 : mask >> std::countr_zero(mask);
        // An unbroken run plus one shares no bit with the run: 0x7C00 shifts down to 0x1F, and
        // 0x1F & 0x20 is 0, while 0x0500 gives 5 & 6 = 4 and is refused. Comparing each mask with
        // the next, wrapping round, covers all three pairs.
        if ((run & (run + 1)) != 0 || (mask & ~pixelBits) != 0 || (mask & layout.masks[(i + 1) % 3]) != 0)
            throw bmpReadError("the colour masks " + maskText(layout.masks) + " are not separate runs of bits within " +
                               std::to_string(layout.bits) + "-bit pixels");
    }
}

// One row of the file's pixels into row y of the image.
void readBmpRow(std::string_view rowBytes, const BmpLayout& layout, const std::vector<Color>& table, Image& image,
                int y)
{
    const auto lookup = [&](unsigned index) {
        // An index past the colour table reads as black instead of past it.
        return index < table.size() ? table[index] : Color::black();
    };
    const std::uint32_t (&masks)[3] = layout.masks;
    const auto* src = reinterpret_cast<const std::uint8_t*>(rowBytes.data());
    ByteReader words(rowBytes); // 16- and 32-bit pixel values, in order
    for (int x = 0; x < layout.width; ++x) {
        Color c;
        switch (layout.bits) {
        // The leftmost pixel sits in the highest bits. At 1 bit, x = 10 is bit 5 of byte 1; at 4
        // bits, an even x is the upper half of its byte.
        case 1: c = lookup((src[x / 8] >> (7 - x % 8)) & 1); break;
        case 4: c = lookup((src[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F); break;
        case 8: c = lookup(src[x]); break;
        case 16: {
            const std::uint32_t v = words.readU16();
            c = {channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2])};
            break;
        }
        case 24: c = {src[3 * x + 2], src[3 * x + 1], src[3 * x]}; break;
        case 32: {
            if (layout.compression == kBiBitFields) {
                const std::uint32_t v = words.readU32();
                c = {channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2])};
            } else {
                // Blue, green, red and a fourth byte that is ignored.
                const std::uint8_t* p = src + 4 * x;
                c = {p[2], p[1], p[0]};
            }
            break;
        }
        }
        image.setPixel(x, y, c);
    }
}

void readBmpPixels(std::string_view b, const BmpLayout& layout, const std::vector<Color>& table, std::size_t stride,
                   Image& image)
{
    for (std::int64_t row = 0; row < layout.height; ++row) {
        // In a bottom-up file of height 3, the first stored row becomes y = 2.
        const int y = layout.topDown ? static_cast<int>(row) : static_cast<int>(layout.height - 1 - row);
        // loadBmp() has already checked that stride * height bytes follow the pixel offset, so
        // each row gets its full stride. readBmpRow() relies on that, as it indexes the 1-, 4-, 8-
        // and 24-bit pixels without a check.
        readBmpRow(b.substr(layout.pixelOffset + stride * static_cast<std::size_t>(row), stride), layout, table,
                   image, y);
    }
}

// Run-length coded 4- or 8-bit pixels (bottom row first) into the image.
// Pixels the codes skip keep the first colour of the table; runs past the
// right edge are cut there.
void readBmpRlePixels(std::string_view b, const BmpLayout& layout, const std::vector<Color>& table, Image& image)
{
    if (layout.pixelOffset > b.size())
        throw bmpReadError("the pixels run past the end of the file");
    const std::string_view codes = b.substr(layout.pixelOffset);
    const bool four = layout.compression == kBiRle4;
    const int width = static_cast<int>(layout.width);
    const int height = static_cast<int>(layout.height);
    const auto lookup = [&](unsigned index) { return index < table.size() ? table[index] : Color::black(); };
    image.fill(lookup(0));
    std::size_t at = 0;
    // Every code byte is taken through here, so data that breaks off raises an error instead of
    // being read past its end.
    const auto next = [&]() -> std::uint8_t {
        if (at >= codes.size())
            throw bmpReadError("the run-length coded pixels end before the end-of-bitmap code");
        return static_cast<std::uint8_t>(codes[at++]);
    };
    int x = 0, row = 0;
    // x moves on even when nothing is drawn, so an overlong run is cut at the right edge and does
    // not wrap into the next row. row counts from the bottom, hence the flip.
    const auto put = [&](unsigned index) {
        if (x < width && row < height)
            image.setPixel(x, height - 1 - row, lookup(index));
        ++x;
    };
    // Codes come in pairs. A count above zero repeats the value; a zero count turns the value into
    // an escape or, from 3 up, into the number of literal pixels that follow. The loop ends only
    // at the end-of-bitmap code or with an error.
    for (;;) {
        const std::uint8_t count = next();
        const std::uint8_t value = next();
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(four ? (i % 2 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        switch (value) {
        case kRleEndOfLine:
            x = 0;
            ++row;
            break;
        case kRleEndOfBitmap:
            return;
        case kRleDelta: {
            // The delta moves the position without drawing, so the pixels passed over keep the
            // fill colour.
            const std::uint8_t right = next();
            const std::uint8_t up = next();
            x += right;
            row += up;
            break;
        }
        default: {
            // Literal pixels, padded to a whole number of 16-bit words.
            const std::size_t bytes = four ? (value + 1u) / 2 : value;
            std::uint8_t byte = 0;
            for (int i = 0; i < value; ++i) {
                // Two 4-bit pixels share a byte, so a new one is fetched only for every even i.
                if (!four || i % 2 == 0)
                    byte = next();
                put(four ? (i % 2 ? byte & 0x0F : byte >> 4) : byte);
            }
            // Five 4-bit pixels take 3 bytes, so one more has to be skipped; otherwise the next
            // pair would be read one byte off.
            if (bytes % 2)
                next();
            break;
        }
        }
        // row may equal height, because an end-of-line code can follow the last row before the
        // end-of-bitmap code. put() draws nothing there.
        if (row > height)
            throw bmpReadError("the run-length coded pixels run past the last row");
    }
}

// The grey ramp a picture without a colour table is saved with.
std::vector<Color> bmpGreyTable(int bits)
{
    std::vector<Color> table;
    for (std::size_t i = 0, n = std::size_t{1} << bits; i < n; ++i) {
        // Spreads the levels evenly from 0 to 255: 4-bit entries are 17 apart, so entry 3 is 51.
        auto level = static_cast<std::uint8_t>(i * 255 / (n - 1));
        table.push_back({level, level, level});
    }
    return table;
}

// The file header, the 40-byte info header, the masks and the colour table.
void writeBmpHeaders(ByteWriter& out, const BmpLayout& layout, const std::vector<Color>& table, std::size_t stride)
{
    const bool bitFields = layout.compression == kBiBitFields;
    const std::size_t imageSize = stride * static_cast<std::size_t>(layout.height);
    // Where the pixels start: 14 + 40 + 1024 = 1078 with a table of 256 colours, 66 with masks and
    // no table.
    const std::size_t offset = 14 + 40 + (bitFields ? 12 : 0) + 4 * table.size();
    out.writeBytes(std::string_view("BM"));
    out.writeU32(static_cast<std::uint32_t>(offset + imageSize));
    out.writeU32(0);
    out.writeU32(static_cast<std::uint32_t>(offset));
    out.writeU32(40);
    out.writeI32(static_cast<std::int32_t>(layout.width));
    // A positive height declares the rows bottom-up, which is the order both pixel writers use.
    out.writeI32(static_cast<std::int32_t>(layout.height));
    out.writeU16(1);
    out.writeU16(static_cast<std::uint16_t>(layout.bits));
    out.writeU32(layout.compression);
    out.writeU32(static_cast<std::uint32_t>(imageSize));
    out.writeI32(layout.ppmX);
    out.writeI32(layout.ppmY);
    // The table's real length is written, so a shortened table is read back at the same length. It
    // is 0 for pixels without a table.
    out.writeU32(static_cast<std::uint32_t>(table.size()));
    out.writeU32(0);
    // The masks land at byte 54, where readBmpInfoHeader() looks for them.
    if (bitFields)
        for (std::uint32_t mask : layout.masks)
            out.writeU32(mask);
    for (const Color& c : table) {
        out.writeU8(c.blue);
        out.writeU8(c.green);
        out.writeU8(c.red);
        out.writeU8(0);
    }
}

// The colour table index of each colour saved: its own entry, or else the
// nearest one.
class BmpPaletteIndex {
public:
    explicit BmpPaletteIndex(const std::vector<Color>& table) : m_table(table)
    {
        // Runs backwards so that the lowest index is stored last and stays: with black at entries
        // 0 and 2, black maps to 0.
        for (std::size_t i = table.size(); i-- > 0;)
            m_indexOf[table[i].toBgr()] = static_cast<unsigned>(i); // first entry wins
    }

    unsigned nearest(Color c)
    {
        // A colour not met before gets a slot, which the search below then fills. The slot stays
        // in the map, so each distinct colour is searched for only once.
        auto [it, added] = m_indexOf.try_emplace(c.toBgr(), 0u);
        if (added) {
            long best = std::numeric_limits<long>::max();
            for (std::size_t i = 0; i < m_table.size(); ++i) {
                long dr = c.red - m_table[i].red, dg = c.green - m_table[i].green, db = c.blue - m_table[i].blue;
                long d = dr * dr + dg * dg + db * db;
                // Strictly smaller, so that among equally near entries the lowest index is taken.
                if (d < best) {
                    best = d;
                    it->second = static_cast<unsigned>(i);
                }
            }
        }
        return it->second;
    }

private:
    // Held by reference, so the table must outlive this object.
    const std::vector<Color>& m_table;
    std::unordered_map<std::uint32_t, unsigned> m_indexOf;
};

// Rows of 1, 4 or 8-bit colour table indices, bottom row first.
void writeBmpIndexedPixels(ByteWriter& out, const Image& image, const std::vector<Color>& table, std::size_t stride)
{
    BmpPaletteIndex palette(table);
    const int bits = image.bitsPerPixel();
    for (int y = image.height() - 1; y >= 0; --y) {
        // A new zeroed buffer for each row: the 1- and 4-bit cases only OR bits in, and the
        // padding at the end has to be zero.
        std::string packed(stride, '\0');
        auto* dst = reinterpret_cast<std::uint8_t*>(packed.data());
        for (int x = 0; x < image.width(); ++x) {
            const unsigned index = palette.nearest(image.pixel(x, y));
            switch (bits) {
            case 1: dst[x / 8] |= static_cast<std::uint8_t>((index & 1) << (7 - x % 8)); break;
            case 4: dst[x / 2] |= static_cast<std::uint8_t>((index & 0x0F) << (x % 2 ? 0 : 4)); break;
            case 8: dst[x] = static_cast<std::uint8_t>(index); break;
            }
        }
        out.writeBytes(packed);
    }
}

// Rows of 16, 24 or 32-bit pixels, bottom row first.
void writeBmpDirectPixels(ByteWriter& out, const Image& image, const BmpLayout& layout, std::size_t stride)
{
    const std::uint32_t (&masks)[3] = layout.masks;
    for (int y = image.height() - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        for (int x = 0; x < image.width(); ++x) {
            const Color c = image.pixel(x, y);
            // Joins the three channels into one pixel value. A channel whose mask is 0 adds
            // nothing and is lost in the file.
            const auto masked = [&] {
                return toChannel(c.red, masks[0]) | toChannel(c.green, masks[1]) | toChannel(c.blue, masks[2]);
            };
            switch (layout.bits) {
            case 16: out.writeU16(static_cast<std::uint16_t>(masked())); break;
            case 24:
                out.writeU8(c.blue);
                out.writeU8(c.green);
                out.writeU8(c.red);
                break;
            case 32:
                if (layout.compression == kBiBitFields) {
                    out.writeU32(masked());
                } else {
                    out.writeU8(c.blue);
                    out.writeU8(c.green);
                    out.writeU8(c.red);
                    out.writeU8(0);
                }
                break;
            }
        }
        // Fills the row up to its stride: five 24-bit pixels write 15 bytes, and one zero makes
        // 16.
        out.writeZeros(stride - (out.size() - rowStart));
    }
}

} // namespace

Image::Image(int width, int height)
{
    setSize(width, height);
}

// Drops the old pixels and leaves the picture black; the pixel format is not touched. A refused
// size throws before any member changes. The product is taken in 64 bits so that two large sides
// cannot overflow before they are compared.
void Image::setSize(int width, int height)
{
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide ||
        static_cast<std::int64_t>(width) * height > kMaxPixels)
        throw ImageError("an image of " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels is beyond the supported size");
    m_width = width;
    m_height = height;
    m_stride = strideFor(width, 24);
    m_pixels.assign(m_stride * static_cast<std::size_t>(height), 0);
}

// Row 0 is the top one. A row is m_stride bytes long, with blue, green and red for each pixel and
// then the padding.
std::uint8_t* Image::scanLine(int y)
{
    checkPoint(0, y);
    return m_pixels.data() + m_stride * static_cast<std::size_t>(y);
}

const std::uint8_t* Image::scanLine(int y) const
{
    checkPoint(0, y);
    return m_pixels.data() + m_stride * static_cast<std::size_t>(y);
}

void Image::checkPoint(int x, int y) const
{
    if (y < 0 || y >= m_height || x < 0 || (x >= m_width && !(x == 0 && m_width == 0)))
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the image");
}

Color Image::pixel(int x, int y) const
{
    checkPoint(x, y);
    const std::uint8_t* p = m_pixels.data() + m_stride * static_cast<std::size_t>(y) + 3 * static_cast<std::size_t>(x);
    return {p[2], p[1], p[0]};
}

void Image::setPixel(int x, int y, Color color)
{
    checkPoint(x, y);
    std::uint8_t* p = m_pixels.data() + m_stride * static_cast<std::size_t>(y) + 3 * static_cast<std::size_t>(x);
    p[0] = color.blue;
    p[1] = color.green;
    p[2] = color.red;
}

void Image::fill(Color color)
{
    if (empty())
        return;
    std::uint8_t* first = m_pixels.data();
    // Only the first row is coloured pixel by pixel; the others are copied from it whole, padding
    // included.
    for (int x = 0; x < m_width; ++x) {
        first[3 * x] = color.blue;
        first[3 * x + 1] = color.green;
        first[3 * x + 2] = color.red;
    }
    for (int y = 1; y < m_height; ++y)
        std::memcpy(first + m_stride * static_cast<std::size_t>(y), first, m_stride);
}

// Changes how the picture will be saved, not its pixels: colours missing from the table stay as
// they are here and are matched to the nearest entry by saveBmp(). An empty table for up to 8 bits
// becomes a grey ramp, and a table given for deeper pixels is dropped. Both checks run before any
// member changes.
void Image::setPixelFormat(int bitsPerPixel, std::vector<Color> colorTable)
{
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 &&
        bitsPerPixel != 32)
        throw ImageError("unsupported pixel format of " + std::to_string(bitsPerPixel) + " bits per pixel");
    if (bitsPerPixel <= 8) {
        std::size_t limit = std::size_t{1} << bitsPerPixel;
        if (colorTable.size() > limit)
            throw ImageError("a colour table of " + std::to_string(colorTable.size()) + " entries is too large for " +
                             std::to_string(bitsPerPixel) + " bits per pixel");
        if (colorTable.empty())
            for (std::size_t i = 0; i < limit; ++i) {
                auto level = static_cast<std::uint8_t>(i * 255 / (limit - 1));
                colorTable.push_back({level, level, level});
            }
    } else {
        colorTable.clear();
    }
    m_bitsPerPixel = bitsPerPixel;
    m_colorTable = std::move(colorTable);
    // Masks from an earlier load no longer apply. With zeros, saveBmp() writes 16-bit pixels at 5
    // bits per channel and 32-bit pixels as plain bytes.
    m_bitFields[0] = m_bitFields[1] = m_bitFields[2] = 0;
}

bool Image::samePixels(const Image& other) const
{
    if (m_width != other.m_width || m_height != other.m_height)
        return false;
    // Leaves out the padding, which callers can write to through scanLine() and which is no part
    // of the picture. Bit depth, colour table and resolution are not compared either.
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(m_width);
    for (int y = 0; y < m_height; ++y)
        if (std::memcmp(scanLine(y), other.scanLine(y), rowBytes) != 0)
            return false;
    return true;
}

Image Image::loadBmp(std::string_view b)
{
    BmpLayout layout = readBmpHeaders(b);
    const std::vector<Color> table = readBmpColorTable(b, layout);
    if (layout.compression == kBiBitFields)
        checkBmpMasks(layout);
    // These files carry no masks, yet readBmpRow() decodes all 16-bit pixels through masks; left
    // at zero, they would turn every pixel black.
    if (layout.compression == kBiRgb && layout.bits == 16)
        setRgb555Masks(layout.masks);

    const bool runLength = layout.compression == kBiRle8 || layout.compression == kBiRle4;
    const std::size_t stride = strideFor(static_cast<int>(layout.width), layout.bits);
    // The length of run-length codes is known only by decoding them, so just their start is
    // checked here and readBmpRlePixels() watches for the end. The offset is tested first so that
    // the subtraction cannot wrap.
    if (layout.pixelOffset > b.size() ||
        (!runLength && stride * static_cast<std::size_t>(layout.height) > b.size() - layout.pixelOffset))
        throw bmpReadError("the pixels run past the end of the file");

    Image image(static_cast<int>(layout.width), static_cast<int>(layout.height));
    image.m_bitsPerPixel = layout.bits;
    image.m_colorTable = table;
    // Only masks that came from the file are kept for saving; the implied 5-bit ones serve the
    // decoding alone.
    if (layout.compression == kBiBitFields)
        std::copy(std::begin(layout.masks), std::end(layout.masks), image.m_bitFields);
    image.m_pixelsPerMeterX = layout.ppmX;
    image.m_pixelsPerMeterY = layout.ppmY;
    if (runLength)
        readBmpRlePixels(b, layout, table, image);
    else
        readBmpPixels(b, layout, table, stride, image);
    return image;
}

Image Image::loadBmpFile(const std::filesystem::path& file)
{
    std::string bytes, problem;
    if (!platform::os::readRegularFile(file, bytes, problem))
        throw ImageError("cannot open " + file.string() + " (" + problem + ")");
    try {
        return loadBmp(bytes);
    } catch (const ImageError& e) {
        // Puts the path before the reason, since loadBmp() sees only bytes. Other exceptions pass
        // through unchanged.
        throw ImageError(file.string() + ": " + e.what());
    }
}

// Writes uncompressed or masked rows, bottom row first. A picture loaded from run-length codes or
// from a top-down file therefore keeps its pixels but not that layout.
std::string Image::saveBmp() const
{
    BmpLayout layout;
    layout.width = m_width;
    layout.height = m_height;
    layout.bits = m_bitsPerPixel;
    // Masks count only at 16 and 32 bits, and three zeros stand for having none.
    const bool bitFields =
        (layout.bits == 16 || layout.bits == 32) && (m_bitFields[0] | m_bitFields[1] | m_bitFields[2]) != 0;
    layout.compression = bitFields ? kBiBitFields : kBiRgb;
    std::copy(std::begin(m_bitFields), std::end(m_bitFields), layout.masks);
    if (layout.bits == 16 && !bitFields)
        setRgb555Masks(layout.masks);
    layout.ppmX = m_pixelsPerMeterX;
    layout.ppmY = m_pixelsPerMeterY;
    std::vector<Color> table = m_colorTable;
    // The pixel writer needs at least one entry to choose from, so a missing table is replaced in
    // the local copy and the image stays unchanged.
    if (layout.bits <= 8 && table.empty())
        table = bmpGreyTable(layout.bits);

    const std::size_t stride = strideFor(m_width, layout.bits);
    ByteWriter out;
    writeBmpHeaders(out, layout, table, stride);
    if (layout.bits <= 8)
        writeBmpIndexedPixels(out, *this, table, stride);
    else
        writeBmpDirectPixels(out, *this, layout, stride);
    return out.take();
}

void Image::saveBmpFile(const std::filesystem::path& file) const
{
    // Through the one safe write, so a full disk keeps the picture that was there.
    std::string error;
    if (!platform::os::replaceFileContents(file, saveBmp(), error))
        throw ImageError(error);
}

} // namespace platform::ui
